/*
 * Tests the rating of registry search hits as history, in use, leftover, better left alone or to
 * be checked by the user, together with the exact reason shown. Tests that need a machine build a
 * fake one from a registry, a file system and system facts, add hits as a search would leave them,
 * and run either the whole RateHits pass or one of its helpers. In the pass, hits inside a COM
 * class are merged, the results are rated, and related COM classes and device entries are added.
 * Only leftovers that are not protected end up ticked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "work/uWorker.h"
#include "model/uErrors.h"
#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "regfind/uHitRater.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;

const std::string kHklmClasses = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";
const std::string kClsid = kHklmClasses + "\\CLSID";
const std::string kHklmUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kFirewallRules =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\FirewallRules";
// The Instance key of this class lists device categories by class id. The devices of a category
// then lie under that category's own CLSID key, again below Instance.
const std::string kAudioVideoCategories = kClsid + "\\{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}\\Instance";
const std::string kFooFolder = "C:\\Program Files\\FooCorp";
// Only a name: a test has to add the file to the fake file system for the path to exist. Without
// that its folder is missing too, and both count as gone.
const std::string kFooExe = kFooFolder + "\\foo.exe";
const std::string kFooDll = kFooFolder + "\\shell.dll";
// The reason a hit carries until it is rated. The cancellation test expects to find it untouched.
const std::string kInitialReason = "Not checked (the search was stopped).";

// The reasons are whole texts because the tests compare them for equality; a word changed in the
// rater has to be changed here as well.
const std::string kHistoryReason =
    "Windows' own record of a program you ran or opened (Explorer, Start menu, tray icons, usage tracking). "
    "Removing it is harmless but gains nothing.";
const std::string kNothingReason =
    "Nothing in it shows which program it belongs to or whether that program is still here.";
const std::string kSettingsReason = "Settings key for a program that is no longer installed.";
// Starts with a space because it is appended to a finished reason.
const std::string kProtected = " Protected: Regedit will probably not be allowed to remove it.";

// One machine: C:\ with Windows and Program Files, C: known as \Device\HarddiskVolume3, and no
// other drive.
struct TMachine {
  TMemRegistry Reg;
  TMemFileSystem Fs;
  TMemSystemFacts Sys;
  // The override is given the addresses of the three fakes and is declared after them, so it is
  // built last and destroyed first. Moved to the top, it would outlive the objects it points to.
  TPlatformOverride Platform{&Reg, &Fs, &Sys};

  TMachine() {
    Fs.AddDrive("C:\\");
    Fs.AddFolder("C:\\Windows\\System32");
    Fs.AddFolder("C:\\Program Files");
    Sys.WindowsDir = "C:\\Windows";
    // Paths such as %ProgramFiles%\Foo\foo.dll are expanded from this table. A name that is not in
    // it, like %Unset%, yields no path.
    Sys.Env = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    // Bit 0 stands for A:, so bit 2 is C:. D: has no bit, which is why paths on it are reported as
    // being on a drive that is not connected.
    Sys.DriveMask = 1u << 2;
    // Lets \Device\HarddiskVolume3\Foo\x.exe be read as C:\Foo\x.exe.
    Sys.DosDevices = {{"C:", "\\Device\\HarddiskVolume3"}};
  }

  // Registers a COM class under the machine-wide CLSID key: its name is the key's default value,
  // its server the default value of a subkey. An empty argument leaves that part out, which gives
  // a class without a name or without a file.
  void AddClass(const std::string& id, const std::string& name, const std::string& server,
                const char* serverKey = "InprocServer32") {
    const std::string key = kClsid + "\\" + id;
    // Added first, so that the class exists even when both name and server are empty.
    Reg.AddKey(key);
    if (!name.empty()) Reg.SetStringValue(key, "", name);
    if (!server.empty()) Reg.SetStringValue(key + "\\" + serverKey, "", server);
  }
  // Writes one device entry. With an empty classId there is no CLSID value, and the class can then
  // only be told from the entry's own key name.
  void AddDeviceEntry(const std::string& entry, const std::string& friendlyName, const std::string& classId) {
    Reg.SetStringValue(entry, "FriendlyName", friendlyName);
    if (!classId.empty()) Reg.SetStringValue(entry, "CLSID", classId);
  }
};

TRegSearchOptions FooCorpOptions() {
  TRegSearchOptions options;
  // The word is also looked for in the names and publishers of installed programs, so "FooCorp" in
  // an uninstall entry changes how hits are rated.
  options.Text = "FooCorp";
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = {rsLocalMachine, rsCurrentUser, rsOtherUsers};
  return options;
}

// A hit as the searcher leaves it; the entry it names is put into the registry.
std::unique_ptr<TRegHit> MakeHit(TMemRegistry& reg, TRegHitKind kind, const std::string& keyPath,
                                 const std::string& valueName = {}, const std::string& data = {}) {
  auto hit = std::make_unique<TRegHit>();
  hit->Kind = kind;
  hit->KeyPath = keyPath;
  hit->Rating = rrCheck;
  hit->Reason = kInitialReason;
  // Both branches write the entry as well as the hit, because the rating reads the registry
  // itself: a key hit gets a bare key, a value hit a REG_SZ holding its data.
  if (kind == hkKey) {
    hit->MatchedIn = "Key name";
    reg.AddKey(keyPath);
  } else {
    hit->ValueName = valueName;
    hit->ValueType = kRegSz;
    hit->DataText = data;
    hit->MatchedIn = "Data";
    reg.SetStringValue(keyPath, valueName, data);
  }
  return hit;
}

Strings KeyPaths(const TRegHitList& hits) {
  Strings paths;
  // Keeps the order of the hits, so that comparing the result also checks where merged and added
  // hits end up.
  for (const auto& hit : hits) paths.push_back(hit->KeyPath);
  return paths;
}

// --- Rating one hit: every rule and reason, with the protected flag and the tick.

struct TRatingCase {
  const char* Name;
  // Runs after the hit's entry has been written and before the rating, so it can lay files,
  // installed programs or faults on top.
  std::function<void(TMachine&)> Setup;
  TRegHitKind Kind;
  std::string KeyPath;
  std::string ValueName;
  std::string Data;
  TRegRating Rating;
  std::string Reason;
  bool Locked = false;
};

const std::string kFrameReason =
    "Part of the registry's own structure, which Windows and every program share. Remove the program's own keys "
    "inside it instead.";

// Runs the whole pass on one hit per row. The rows also fix which rule wins when several fit:
// history comes before system configuration, a type library with a gone file is still only
// rrCheck, an installed program lowers a leftover to rrCheck, and protection keeps the rating but
// adds a sentence and the lock.
TEST(HitRaterTest, EachRuleGivesItsRatingReasonTickAndProtection) {
  const auto none = [](TMachine&) {};
  const auto fooExe = [](TMachine& m) { m.Fs.AddFile(kFooExe); };
  // An uninstall entry with a display name is what makes a program count as installed; here that
  // name contains the searched word.
  const auto installedByName = [](TMachine& m) {
    m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "DisplayName", "FooCorp Suite");
  };
  const std::vector<TRatingCase> cases = {
      {"history naming an existing program", fooExe, hkValue,
       "HKEY_USERS\\S-1-5-21-7\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{G}\\Count",
       kFooExe, "", rrHistory, kHistoryReason + " The program it names is still at " + kFooExe + "."},
      {"history comes before leave-alone for hklm\\system", none, hkKey,
       "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\bam\\State\\UserSettings\\FooCorp", "", "", rrHistory,
       kHistoryReason},
      {"firewall rule for an existing program", fooExe, hkValue, kFirewallRules, "{R1}",
       "v2.30|Action=Allow|App=" + kFooExe + "|Name=FooCorp|", rrInUse,
       "Firewall rule for " + kFooExe + ", which still exists."},
      {"firewall rule for a program that is gone", none, hkValue, kFirewallRules, "{R1}",
       "v2.30|Action=Allow|App=" + kFooExe + "|Name=FooCorp|", rrLeftover,
       "Firewall rule for " + kFooExe +
           ", which no longer exists. Windows Firewall picks up the change after a restart."},
      {"firewall rule without a path", none, hkValue, kFirewallRules, "{R1}", "v2.30|Action=Allow|Name=FooCorp|",
       rrCheck, "Firewall rule. Check it in Windows Defender Firewall first."},
      {"a service is system configuration and never tested for protection",
       [](TMachine& m) {
         // Opening this key for writing would fail with 5, yet the row expects neither the lock
         // nor the protection sentence.
         m.Reg.FailOpenForWrite("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\FooCorpDrv", 5);
       },
       hkKey, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\FooCorpDrv", "", "", rrLeaveAlone,
       "Windows system configuration (services, drivers, devices). Remove the program with its own uninstaller or "
       "tools instead."},
      // Keys that hold everyone's entries, however their values read: a gone path inside
      // would otherwise make a hive's Software key a ticked leftover.
      {"a hive's Software key", [](TMachine& m) { m.Reg.SetStringValue("HKEY_CURRENT_USER\\Software\\FooCorp", "Path", kFooExe); },
       hkKey, "HKEY_CURRENT_USER\\Software", "", "", rrLeaveAlone, kFrameReason},
      {"a top key of another user's hive", none, hkKey, "HKEY_USERS\\S-1-5-21-7\\Control Panel", "", "", rrLeaveAlone,
       kFrameReason},
      {"the 32-bit view's Microsoft key", none, hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft", "", "",
       rrLeaveAlone, kFrameReason},
      {"the classes' CLSID key", none, hkKey, kClsid, "", "", rrLeaveAlone, kFrameReason},
      {"Windows' CurrentVersion key", none, hkKey,
       "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion", "", "", rrLeaveAlone, kFrameReason},
      {"installer records", none, hkValue,
       "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\"
       "1A\\InstallProperties",
       "DisplayName", "FooCorp", rrLeaveAlone,
       "Windows Installer's records. Editing them can stop other programs from repairing or uninstalling."},
      {"policy key", none, hkKey, "HKEY_CURRENT_USER\\Software\\Policies\\FooCorp", "", "", rrLeaveAlone,
       "Policy setting, usually set by Windows or an administrator."},
      {"scheduled task", none, hkKey,
       "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache\\Tree\\FooCorp", "",
       "", rrLeaveAlone, "Scheduled task. Remove it in Task Scheduler instead."},
      {"internal data", none, hkKey, "HKEY_LOCAL_MACHINE\\COMPONENTS\\FooCorp", "", "", rrLeaveAlone,
       "Windows internal data."},
      {"file type without paths", none, hkKey, kHklmClasses + "\\.foocorp", "", "", rrLeaveAlone,
       "Shared registration (COM class, type library or file type) that other programs may also use."},
      {"type library whose file is gone",
       [](TMachine& m) {
         // The path lies three keys below the hit, so it is found only by reading down the tree.
         // In a program's own key a gone file makes a leftover; in a type library it gives
         // rrCheck.
         m.Reg.SetStringValue(kHklmClasses + "\\TypeLib\\{T1}\\1.0\\0\\win64", "", kFooFolder + "\\foo.tlb");
       },
       hkKey, kHklmClasses + "\\TypeLib\\{T1}", "", "", rrCheck,
       "Points to " + kFooFolder +
           "\\foo.tlb, which no longer exists, but this is a shared registration that other programs may also use."},
      {"COM class served from the Windows folder",
       [](TMachine& m) { m.AddClass("{W1}", "FooCorp Helper", "%SystemRoot%\\System32\\fc.dll"); }, hkKey,
       kClsid + "\\{W1}", "", "", rrLeaveAlone,
       "Shared registration (COM class, type library or file type) that other programs may also use."},
      {"command line of an existing program", fooExe, hkValue, "HKEY_CURRENT_USER\\Software\\Vendor\\Launcher", "Run",
       "\"" + kFooExe + "\" /background", rrInUse, "Points to " + kFooExe + ", which still exists."},
      {"NT device path of an existing program", [](TMachine& m) { m.Fs.AddFile("C:\\FooCorp\\x.exe"); }, hkValue,
       "HKEY_CURRENT_USER\\Software\\Vendor\\Tracker", "Last", "\\Device\\HarddiskVolume3\\FooCorp\\x.exe", rrInUse,
       "Points to C:\\FooCorp\\x.exe, which still exists."},
      {"another program's recent files", none, hkValue, "HKEY_CURRENT_USER\\Software\\OtherApp\\RecentFileList",
       "File1", "C:\\Docs\\FooCorp plan.txt", rrCheck,
       "Another program's list of recent files. Clear it from inside that program instead."},
      {"a recent-files key named after the word", none, hkValue, "HKEY_CURRENT_USER\\Software\\FooCorp\\RecentFileList",
       "File1", "C:\\Docs\\FooCorp plan.txt", rrLeftover,
       "Points to C:\\Docs\\FooCorp plan.txt, which no longer exists."},
      {"a path on a drive that is not connected", none, hkValue, "HKEY_CURRENT_USER\\Software\\Vendor\\Tracker", "Last",
       "D:\\FooCorp\\x.exe", rrCheck, "Points to D:\\FooCorp\\x.exe, on a drive that is not connected."},
      {"uninstall entry whose install folder is gone",
       [](TMachine& m) { m.Reg.SetStringValue(kHklmUninstall + "\\{P2}", "InstallLocation", kFooFolder); }, hkValue,
       kHklmUninstall + "\\{P2}", "DisplayName", "FooCorp Tools", rrLeftover,
       "Points to " + kFooFolder + ", which no longer exists."},
      {"a program with the word in its name is installed", installedByName, hkKey,
       "HKEY_CURRENT_USER\\Software\\FooCorp", "", "", rrCheck,
       "A program called \"FooCorp Suite\" is still installed; this may belong to it."},
      {"a program from a publisher with the word is installed",
       [](TMachine& m) {
         // The name lacks the word and only the publisher has it. The reason therefore quotes
         // "Widget Pro" and explains the link by the publisher.
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "DisplayName", "Widget Pro");
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "Publisher", "FooCorp Inc.");
       },
       hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp", "", "", rrCheck,
       "\"Widget Pro\", from the same publisher, is still installed; this may belong to it."},
      // While a program carrying the word is installed, a gone path alone never ticks a hit.
      {"settings key of an installed program naming a gone recent document",
       [](TMachine& m) {
         // Two findings meet here: the document is gone, but the program is installed. The reason
         // gives the path first and the program second, and the rating is rrCheck where the path
         // alone would have made a leftover.
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "DisplayName", "FooCorp Suite");
         m.Reg.SetStringValue("HKEY_CURRENT_USER\\Software\\FooCorp\\Recent", "File1", "C:\\Docs\\FooCorp plan.txt");
       },
       hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp", "", "", rrCheck,
       "Points to C:\\Docs\\FooCorp plan.txt, which no longer exists. A program called \"FooCorp Suite\" is still "
       "installed; this may belong to it."},
      {"firewall rule of a program from an installed publisher",
       [](TMachine& m) {
         // The same lowering applies to firewall rules: without this uninstall entry the same rule
         // is a leftover, as in a row further up.
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "DisplayName", "Widget Pro");
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "Publisher", "FooCorp Inc.");
       },
       hkValue, kFirewallRules, "{R1}", "v2.30|Action=Allow|App=" + kFooExe + "|Name=FooCorp|", rrCheck,
       "Firewall rule for " + kFooExe +
           ", which no longer exists. Windows Firewall picks up the change after a restart. \"Widget Pro\", from the "
           "same publisher, is still installed; this may belong to it."},
      {"COM class of an installed program whose file is gone",
       [](TMachine& m) {
         m.Reg.SetStringValue(kHklmUninstall + "\\{P1}", "DisplayName", "FooCorp Suite");
         // With an empty class name the reason falls back to the class id in braces.
         m.AddClass("{C1}", "", kFooDll);
       },
       hkKey, kClsid + "\\{C1}", "", "", rrCheck,
       "COM class \"{C1}\" whose file " + kFooDll +
           " no longer exists. Programs that list it may show a broken entry. A program called \"FooCorp Suite\" is "
           "still installed; this may belong to it."},
      {"value hit without evidence", none, hkValue, "HKEY_CURRENT_USER\\Software\\Vendor\\Licence", "Owner", "FooCorp",
       rrCheck, kNothingReason},
      {"key too deep to be a program's settings key", none, hkKey,
       "HKEY_CURRENT_USER\\Software\\Vendor\\Product\\FooCorp", "", "", rrCheck, kNothingReason},
      {"program settings key", none, hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp", "", "", rrLeftover,
       kSettingsReason},
      {"32-bit program settings key", none, hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\FooCorp\\Studio", "", "",
       rrLeftover, kSettingsReason},
      {"COM class whose file exists",
       [](TMachine& m) {
         // Adding the file decides the row: with it the class is in use, while the next row has
         // the same server without the file and gets a leftover.
         m.Fs.AddFile(kFooDll);
         m.AddClass("{C1}", "FooCorp Shell", kFooDll);
       },
       hkKey, kClsid + "\\{C1}", "", "", rrInUse,
       "COM class \"FooCorp Shell\" uses " + kFooDll + ", which still exists."},
      {"unnamed COM class whose file is gone", [](TMachine& m) { m.AddClass("{C1}", "", kFooDll); }, hkKey,
       kClsid + "\\{C1}", "", "", rrLeftover,
       "COM class \"{C1}\" whose file " + kFooDll +
           " no longer exists. Programs that list it may show a broken entry."},
      {"COM server on a drive that is not connected",
       [](TMachine& m) {
         // The switch after the program is dropped from the path in the reason. An absent drive
         // proves nothing about the file, so the hit is rrCheck and not a leftover.
         m.AddClass("{C2}", "FooCorp Server", "D:\\FooCorp\\server.exe /automation", "LocalServer32");
       },
       hkKey, kClsid + "\\{C2}", "", "", rrCheck,
       "COM class \"FooCorp Server\" uses D:\\FooCorp\\server.exe, on a drive that is not connected."},
      {"device entry of a class that is no longer registered",
       [](TMachine& m) { m.AddDeviceEntry(kAudioVideoCategories + "\\{F1}", "FooCorp Cam", "{Z1}"); }, hkKey,
       kAudioVideoCategories + "\\{F1}", "", "", rrLeftover,
       "Audio/video device entry \"FooCorp Cam\" for a COM class that is no longer registered."},
      {"device entry whose class file is gone",
       [](TMachine& m) {
         // The class is still registered, so the entry is judged by the class's file, which is not
         // on the fake disk. In the row above the class itself is missing, and the reason says
         // that instead.
         m.AddClass("{Z2}", "FooCorp Cam Source", kFooFolder + "\\cam.ax");
         m.AddDeviceEntry(kAudioVideoCategories + "\\{F2}", "FooCorp Cam", "{Z2}");
       },
       hkKey, kAudioVideoCategories + "\\{F2}", "", "", rrLeftover,
       "Audio/video device entry \"FooCorp Cam\" whose file " + kFooFolder + "\\cam.ax no longer exists."},
      {"protected key", [](TMachine& m) { m.Reg.FailOpenForWrite("HKEY_CURRENT_USER\\Software\\FooCorp", 5); }, hkKey,
       "HKEY_CURRENT_USER\\Software\\FooCorp", "", "", rrLeftover, kSettingsReason + kProtected, true},
      {"protected value", [](TMachine& m) { m.Reg.FailOpenForWrite("HKEY_CURRENT_USER\\Software\\FooCorp", 5); },
       hkValue, "HKEY_CURRENT_USER\\Software\\FooCorp", "Install", "C:\\FooCorp\\gone.exe", rrLeftover,
       "Points to C:\\FooCorp\\gone.exe, which no longer exists." + kProtected, true},
  };
  for (const TRatingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new machine for each row, so that the files, programs and faults of one cannot change the
    // next.
    TMachine machine;
    TRegHitList hits;
    hits.push_back(MakeHit(machine.Reg, c.Kind, c.KeyPath, c.ValueName, c.Data));
    c.Setup(machine);
    // Without a work context the pass has nowhere to report its status and cannot be cancelled.
    RateHits(FooCorpOptions(), hits, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->Rating, c.Rating);
    EXPECT_EQ(hits[0]->Reason, c.Reason);
    EXPECT_EQ(hits[0]->Locked, c.Locked);
    // The tick follows from the two other fields: a leftover is ticked unless it is locked, and no
    // other rating is ticked.
    EXPECT_EQ(hits[0]->Checked, c.Rating == rrLeftover && !c.Locked);
    // Each key the pass opened must be closed again, also in the rows where opening for writing
    // fails.
    EXPECT_EQ(machine.Reg.OpenHandleCount(), 0u);
  }
}

// --- Paths in text

TEST(HitRaterTest, ExtractPathsFindsExpandsCutsAndFilters) {
  TMachine machine;
  machine.Sys.Env["AppDir"] = "C:\\Apps";
  TRater rater(FooCorpOptions());
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"\"C:\\Program Files\\Foo\\foo.exe\" /background", {"C:\\Program Files\\Foo\\foo.exe"}},
      {"C:\\Tools\\run -quiet", {"C:\\Tools\\run"}},
      {"%ProgramFiles%\\Foo\\foo.dll,0", {"C:\\Program Files\\Foo\\foo.dll"}},
      {"%AppDir%\\a.ini|%Unset%\\b.ini", {"C:\\Apps\\a.ini"}},
      {"\\Device\\HarddiskVolume3\\Foo\\x.exe", {"C:\\Foo\\x.exe"}},
      {"\\DEVICE\\harddiskvolume3\\Foo\\x.exe", {"C:\\Foo\\x.exe"}},
      {"%SystemRoot%\\System32\\x.dll", {}},
      {"c:\\windows", {}},
      {"C:\\WindowsApps\\x.exe", {"C:\\WindowsApps\\x.exe"}},
      {"C:\\a;D:\\Data\\b.txt<E:\\x>", {"C:\\a", "D:\\Data\\b.txt", "E:\\x"}},
      {"C:\\Foo\\a.exe|c:\\FOO\\A.EXE", {"C:\\Foo\\a.exe"}},
      {"XC:\\x\\y|1C:\\x\\y|-C:\\x\\y", {"C:\\x\\y"}},
      {"C:\\|C:\\ab|C:\\Dir\\\\", {"C:\\ab", "C:\\Dir"}},
      {"  C:\\Dir\\name \t", {"C:\\Dir\\name"}},
      {"line1\r\nC:\\Dir\\a.txt\nC:\\Dir\\b.txt", {"C:\\Dir\\a.txt", "C:\\Dir\\b.txt"}},
      {"no paths here: C:", {}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    TPathList paths;
    rater.ExtractPaths(text, paths);
    EXPECT_EQ(Strings(paths.begin(), paths.end()), expected);
  }
}

TEST(HitRaterTest, CutAfterExtensionStopsAtTheFirstKnownExtensionThatEndsAWord) {
  // A known extension counts only where it ends a word: not in foo.exec, in setup.exe2 or with an
  // accented letter right behind it, but it does in b.txt.bak, where the next dot ends it. Without
  // one, the text is cut at a blank followed by a dash or slash, so the dash in my-tool cuts
  // nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\a\\foo.exe /x", "C:\\a\\foo.exe"},
      {"C:\\a\\foo.EXE,1", "C:\\a\\foo.EXE"},
      {"C:\\a\\foo.exec\\b.dll x", "C:\\a\\foo.exec\\b.dll"},
      {"C:\\my.folder\\app.dll -x", "C:\\my.folder\\app.dll"},
      {"C:\\a\\b.txt.bak", "C:\\a\\b.txt"},
      {"C:\\a\\filter.ax", "C:\\a\\filter.ax"},
      {"C:\\a\\setup.exe2 /s", "C:\\a\\setup.exe2"},
      {"C:\\a\\b.exe\xC3\xA9 /s", "C:\\a\\b.exe\xC3\xA9"},
      {"C:\\Tools\\run -quiet", "C:\\Tools\\run"},
      {"C:\\Tools\\run /s -q", "C:\\Tools\\run"},
      {"C:\\Tools\\my-tool\\run", "C:\\Tools\\my-tool\\run"},
      {"C:\\Tools\\run", "C:\\Tools\\run"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(CutAfterExtension(text), expected) << text;
}

TEST(HitRaterTest, PathStateTellsExistingGoneAndMissingDrive) {
  TMachine machine;
  // Adding the file also brings its folder into being, which the next two rows rely on.
  machine.Fs.AddFile(kFooExe);
  // psDriveMissing is kept apart from psGone: D: is not among the machine's drives, so nothing can
  // be said about the file. Folders count as existing just as files do, and case does not matter.
  const std::vector<std::pair<std::string, TPathState>> cases = {
      {kFooExe, psExists},
      {kFooFolder, psExists},
      {"c:\\program files\\foocorp", psExists},
      {kFooFolder + "\\x.dll", psGone},
      {"C:\\Nowhere\\x", psGone},
      {"D:\\FooCorp\\x.exe", psDriveMissing},
  };
  for (const auto& [path, state] : cases) EXPECT_EQ(PathState(path), state) << path;
}

TEST(HitRaterTest, RegistryFrameKeys) {
  // Paths are given in lower case with short root names. A hive's software key belongs to the
  // frame, the vendor key below it does not. A key directly under a hive counts too, such as
  // hkcu\environment, but not hkcu\control panel\desktop one level deeper. The 32-bit wow6432node
  // may stand before or after classes.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"hklm\\software", true},
      {"hkcu\\environment", true},
      {"hku\\s-1-5-21-7", true},
      {"hku\\s-1-5-21-7\\software", true},
      {"hklm\\software\\wow6432node", true},
      {"hkcu\\software\\classes", true},
      {"hklm\\software\\classes\\wow6432node\\clsid", true},
      {"hklm\\software\\wow6432node\\classes\\typelib", true},
      {"hklm\\software\\microsoft\\windows nt\\currentversion", true},
      {"hkcu\\control panel\\desktop", false},
      {"hkcu\\software\\vendor", false},
      {"hku\\s-1-5-21-7\\software\\vendor", false},
      {"hklm\\software\\classes\\foocorp.document", false},
      {"hklm\\software\\classes\\clsid\\{g1}", false},
      {"hkcu\\software\\microsoft\\windows\\currentversion\\run", false},
      {"hkcu\\software\\microsoft\\foocorp", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(IsRegistryFrameKey(path), expected) << path;
}

TEST(HitRaterTest, ProgramSettingsKeys) {
  // A settings key lies one or two levels below software, not counting wow6432node: vendor and
  // vendor\product pass, vendor\product\settings does not. The shared names microsoft, classes and
  // policies are refused as the first level, and software has to stand directly below the hive.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"hkcu\\software\\vendor", true},
      {"hkcu\\software\\vendor\\product", true},
      {"hklm\\software\\wow6432node\\vendor\\product", true},
      {"hku\\s-1-5-21-7\\software\\vendor", true},
      {"hkcu\\software\\vendor\\product\\settings", false},
      {"hkcu\\software\\microsoft\\vendor", false},
      {"hkcu\\software\\classes\\vendor", false},
      {"hkcu\\software\\policies\\vendor", false},
      {"hkcu\\software\\wow6432node\\microsoft", false},
      {"hkcu\\software", false},
      {"hklm\\software\\wow6432node", false},
      {"hku\\s-1-5-21-7\\x\\software\\vendor", false},
      {"hkcu\\vendor\\product", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(IsProgramSettingsKey(path), expected) << path;
}

TEST(HitRaterTest, PathCoversAKeyAndEverythingBelowIt) {
  // A match has to end at a backslash or at the end of the path: hklm\system covers
  // hklm\system\currentcontrolset but not hklm\systemx. A star can also stand for part of a name,
  // so .* fits .txt, and the shell key below it is covered as well.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"hklm\\system", "hklm\\system", true},
      {"hklm\\system", "hklm\\system\\currentcontrolset", true},
      {"hklm\\system", "hklm\\systemx", false},
      {"*\\classes\\.*", "hkcr\\classes\\.txt\\shell", true},
      {"hklm\\system\\*\\services\\bam", "hklm\\system\\currentcontrolset\\services\\bam\\state", true},
      {"hklm\\system\\*\\services\\bam", "hklm\\system\\currentcontrolset\\services\\bamx", false},
      {"*\\currentversion\\uninstall\\*", "hklm\\software\\microsoft\\windows\\currentversion\\uninstall", false},
  };
  for (const auto& [pattern, path, expected] : cases)
    EXPECT_EQ(PathCovers(pattern, path), expected) << pattern << " " << path;
}

// --- COM classes

TEST(HitRaterTest, SplitClassPathAndDeviceInstanceKey) {
  struct TCase {
    std::string Path;
    TClassPath Parts;
    std::string DeviceEntry;
  };
  // A per-user class in the 32-bit view, in mixed case: the parts have to keep the spelling of the
  // path they were cut from.
  const std::string wow = "HKEY_CURRENT_USER\\Software\\classes\\Wow6432Node\\clsid\\{ab}";
  // Rest keeps its leading backslash, so ClassKey followed by Rest gives back the path. An id
  // needs both braces and nothing behind them; {AB}x, {AB and AB all give empty parts. A device
  // entry is the key right below Instance, so \Sub is cut off, and its name needs the braces too.
  const std::vector<TCase> cases = {
      {kClsid + "\\{AB}\\InprocServer32", {kClsid + "\\{AB}", kHklmClasses, "{AB}", "\\InprocServer32"}, ""},
      {kClsid + "\\{AB}", {kClsid + "\\{AB}", kHklmClasses, "{AB}", ""}, ""},
      {wow, {wow, "HKEY_CURRENT_USER\\Software\\classes\\Wow6432Node", "{ab}", ""}, ""},
      {kClsid + "\\{DA}\\instance\\{Y}\\Sub",
       {kClsid + "\\{DA}", kHklmClasses, "{DA}", "\\instance\\{Y}\\Sub"},
       kClsid + "\\{DA}\\instance\\{Y}"},
      {kClsid + "\\{DA}\\Instance\\{Y}",
       {kClsid + "\\{DA}", kHklmClasses, "{DA}", "\\Instance\\{Y}"},
       kClsid + "\\{DA}\\Instance\\{Y}"},
      {kClsid + "\\{DA}\\Instance\\Y", {kClsid + "\\{DA}", kHklmClasses, "{DA}", "\\Instance\\Y"}, ""},
      {kClsid + "\\{DA}\\Instance\\{Y}x", {kClsid + "\\{DA}", kHklmClasses, "{DA}", "\\Instance\\{Y}x"}, ""},
      {kClsid + "\\{AB}x", {}, ""},
      {kClsid + "\\{AB", {}, ""},
      {kClsid + "\\AB", {}, ""},
      {"HKEY_USERS\\S-1-5-21-7_Classes\\CLSID\\{AB}", {}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const TClassPath parts = SplitClassPath(c.Path);
    EXPECT_EQ(parts.ClassKey, c.Parts.ClassKey);
    EXPECT_EQ(parts.RootPart, c.Parts.RootPart);
    EXPECT_EQ(parts.ClassId, c.Parts.ClassId);
    EXPECT_EQ(parts.Rest, c.Parts.Rest);
    EXPECT_EQ(DeviceInstanceKey(c.Path), c.DeviceEntry);
  }
}

TEST(HitRaterTest, HitsInsideAComClassBecomeOneKeyHitOfTheClass) {
  TMachine machine;
  const std::string classKey = kClsid + "\\{C1}";
  const std::string category = kClsid + "\\{CAT}";
  machine.Reg.AddKey(category + "\\Instance\\{E1}");
  TRegHitList hits;
  // Counted from 0, hits 0 and 2 belong to {C1}, and 5, 6 and 7 to {C2}, the last in another
  // spelling. Hit 3 lies inside a device entry, and hit 4 is on the category class itself.
  hits.push_back(MakeHit(machine.Reg, hkValue, classKey, "", "FooCorp Shell"));
  hits.push_back(MakeHit(machine.Reg, hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp"));
  hits.push_back(MakeHit(machine.Reg, hkValue, classKey + "\\InprocServer32", "", kFooDll));
  hits.push_back(MakeHit(machine.Reg, hkValue, category + "\\Instance\\{E1}\\Sub", "Name", "FooCorp"));
  hits.push_back(MakeHit(machine.Reg, hkValue, category, "", "FooCorp devices"));
  hits.push_back(MakeHit(machine.Reg, hkKey, kClsid + "\\{C2}"));
  hits.push_back(MakeHit(machine.Reg, hkValue, kClsid + "\\{C2}\\ProgID", "", "FooCorp.Thing"));
  hits.push_back(MakeHit(machine.Reg, hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES\\CLSID\\{c2}"));
  // Differs from the "Data" of hit 0, so that the merged hit shows which of the two its text comes
  // from.
  hits[2]->MatchedIn = "Value name";

  CollapseComClasses(hits);

  // A merged hit stands where the last hit of its class stood: {C1} comes after Software\FooCorp
  // although its first hit came before it, and {C2} ends up in the spelling of hit 7.
  EXPECT_EQ(KeyPaths(hits), (Strings{"HKEY_CURRENT_USER\\Software\\FooCorp", classKey, category + "\\Instance\\{E1}",
                                     category, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES\\CLSID\\{c2}"}));
  const TRegHit& merged = *hits[1];
  EXPECT_EQ(merged.Kind, hkKey);
  // The text comes from hit 2, the last of the class, with the suffix added. The merged hit speaks
  // for the whole key, so the name, data and type of the single value are cleared.
  EXPECT_EQ(merged.MatchedIn, "Value name (inside this COM class)");
  EXPECT_EQ(merged.ValueName, "");
  EXPECT_EQ(merged.DataText, "");
  EXPECT_EQ(merged.ValueType, 0u);
  EXPECT_EQ(hits[2]->MatchedIn, "Data (inside this COM class)");
  EXPECT_EQ(hits[3]->Kind, hkValue);  // a device category class stays as it was found
  // Hit 7 was found on the class key itself and not inside it, so it gets no suffix.
  EXPECT_EQ(hits[4]->MatchedIn, "Key name");
}

TEST(HitRaterTest, MergedClassIsRatedByItsFile) {
  TMachine machine;
  const std::string classKey = kClsid + "\\{C1}";
  // The DLL is not added to the fake disk, so the class points to a file that is gone.
  machine.AddClass("{C1}", "FooCorp Shell", kFooDll);
  TRegHitList hits;
  hits.push_back(MakeHit(machine.Reg, hkValue, classKey, "", "FooCorp Shell"));
  hits.push_back(MakeHit(machine.Reg, hkValue, classKey + "\\InprocServer32", "", kFooDll));
  RateHits(FooCorpOptions(), hits, nullptr);
  // The class also runs from a folder that is gone, which is what gets other classes added as
  // related hits. It is in the list already and must not appear a second time.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->KeyPath, classKey);
  EXPECT_EQ(hits[0]->MatchedIn, "Data (inside this COM class)");
  EXPECT_EQ(hits[0]->Rating, rrLeftover);
  EXPECT_TRUE(hits[0]->Checked);
}

TEST(HitRaterTest, ClassesServedFromAGoneFolderAreAddedAsRelatedHits) {
  TMachine machine;
  machine.Fs.AddFolder("C:\\Program Files\\Other");
  machine.Fs.AddFile("C:\\Program Files\\Other\\ok.dll");
  // Only {R1} of these three is related. The file of {R2} exists in another folder, and {R3}
  // shares just the first letters of the name: FooCorpX does not lie inside FooCorp.
  machine.AddClass("{R1}", "Helper", kFooFolder + "\\bin\\helper.dll");
  machine.AddClass("{R2}", "Other", "C:\\Program Files\\Other\\ok.dll");
  machine.AddClass("{R3}", "Prefix only", "C:\\Program Files\\FooCorpX\\x.dll");
  // Written directly because AddClass knows only the machine-wide key. This class is registered
  // per user, has no name, and its server is a command line with a switch.
  machine.Reg.SetStringValue("HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{R4}\\LocalServer32", "",
                             kFooFolder + "\\tool.exe -embedding");
  TRegHitList hits;
  // The only hit from the search. Its program is missing along with its folder, so C:\Program
  // Files\FooCorp becomes the folder whose classes are looked for.
  hits.push_back(MakeHit(machine.Reg, hkValue, "HKEY_CURRENT_USER\\Software\\Vendor\\Paths", "Main", kFooExe));

  RateHits(FooCorpOptions(), hits, nullptr);

  // Added hits follow those of the search, with the machine's classes ahead of the user's.
  ASSERT_EQ(KeyPaths(hits), (Strings{"HKEY_CURRENT_USER\\Software\\Vendor\\Paths", kClsid + "\\{R1}",
                                     "HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{R4}"}));
  EXPECT_EQ(hits[1]->Kind, hkKey);
  EXPECT_EQ(hits[1]->MatchedIn, "Runs from " + kFooFolder);
  EXPECT_EQ(hits[1]->Rating, rrLeftover);
  EXPECT_EQ(hits[1]->Reason, "COM class \"Helper\" whose file " + kFooFolder +
                                 "\\bin\\helper.dll no longer exists. Programs that list it may show a broken entry.");
  EXPECT_TRUE(hits[1]->Checked);
  EXPECT_EQ(hits[2]->Reason, "COM class \"{R4}\" whose file " + kFooFolder +
                                 "\\tool.exe no longer exists. Programs that list it may show a broken entry.");
}

TEST(HitRaterTest, DeviceEntriesOfLeftoverClassesAreAddedAsLeftovers) {
  TMachine machine;
  const std::string category = kClsid + "\\{CAT}";
  // Lists {CAT} as a device category; its devices are the keys below the category's own Instance
  // key, made next.
  machine.Reg.AddKey(kAudioVideoCategories + "\\{CAT}");
  machine.Reg.AddKey(category + "\\Instance");
  machine.AddClass("{L1}", "FooCorp Filter", kFooFolder + "\\filter.ax");
  // A class without a server is still a registered class, which is enough to keep {E4} out of the
  // result.
  machine.AddClass("{K1}", "Kept", "");
  machine.AddDeviceEntry(category + "\\Instance\\{L1}", "FooCorp Filter", "");        // by entry name
  machine.AddDeviceEntry(category + "\\Instance\\{E2}", "Filter two", "{l1}");        // by CLSID value
  machine.AddDeviceEntry(category + "\\Instance\\{E3}", "FooCorp Filter", "{GONE}");  // by class name
  machine.AddDeviceEntry(category + "\\Instance\\{E4}", "FooCorp Filter", "{K1}");    // class still there
  // Class {X9} is not registered either, but neither the id nor the friendly name leads to a
  // leftover class, so the entry is not added.
  machine.AddDeviceEntry(category + "\\Instance\\{E5}", "Unrelated", "{X9}");
  TRegHitList hits;
  hits.push_back(MakeHit(machine.Reg, hkKey, kClsid + "\\{L1}"));

  RateHits(FooCorpOptions(), hits, nullptr);

  ASSERT_EQ(KeyPaths(hits), (Strings{kClsid + "\\{L1}", category + "\\Instance\\{L1}", category + "\\Instance\\{E2}",
                                     category + "\\Instance\\{E3}"}));
  EXPECT_EQ(hits[0]->Rating, rrLeftover);
  // The reasons differ with what the entry's CLSID value leads to. {L1} has none and is tied to
  // the leftover by its key name, {E2} names a class that is still registered, so its missing file
  // is quoted, and {E3} names a class that is not registered.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Device entry for \"FooCorp Filter\"",
       "Audio/video device entry \"FooCorp Filter\" for a COM class that is a leftover."},
      {"Device entry for \"Filter two\"",
       "Audio/video device entry \"Filter two\" whose file " + kFooFolder + "\\filter.ax no longer exists."},
      {"Device entry for \"FooCorp Filter\"",
       "Audio/video device entry \"FooCorp Filter\" for a COM class that is no longer registered."},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // hits[0] is the class found by the search, so the added entries start at index 1.
    const TRegHit& hit = *hits[i + 1];
    EXPECT_EQ(hit.Kind, hkKey);
    EXPECT_EQ(hit.MatchedIn, expected[i].first);
    EXPECT_EQ(hit.Rating, rrLeftover);
    EXPECT_EQ(hit.Reason, expected[i].second);
    EXPECT_TRUE(hit.Checked);
  }
}

// --- Gone folders, installed programs and key paths

TEST(HitRaterTest, AddGoneFolderRemembersTheHighestMissingFolder) {
  struct TCase {
    std::string Path;
    Strings Folders;
  };
  // The search for a missing folder stops below the last one that exists: Program Files is there,
  // so FooCorp is remembered and not its bin folder. If only a file is missing, as with
  // Kept\gone.exe or C:\a.dll, nothing is remembered, while GoneDir, without an extension, is
  // itself taken as the folder. Nothing is remembered below the Windows folder.
  const std::vector<TCase> cases = {
      {kFooFolder + "\\bin\\app.exe", {kFooFolder}},
      {"C:\\Program Files\\Kept\\gone.exe", {}},
      {"C:\\Program Files\\Kept\\GoneDir", {"C:\\Program Files\\Kept\\GoneDir"}},
      {"C:\\FooCorp\\x.dll", {"C:\\FooCorp"}},
      {"C:\\Windows\\FooCorp\\x.dll", {}},
      {"C:\\a.dll", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TMachine machine;
    machine.Fs.AddFolder("C:\\Program Files\\Kept");
    TRater rater(FooCorpOptions());
    rater.AddGoneFolder(c.Path);
    // The second call with the same path must not list the folder twice.
    rater.AddGoneFolder(c.Path);
    EXPECT_EQ(Strings(rater.GoneFolders().begin(), rater.GoneFolders().end()), c.Folders);
  }
}

TEST(HitRaterTest, InstalledProgramPrefersANameMatchOverAPublisherMatch) {
  struct TEntry {
    std::string Root;
    std::string DisplayName;
    std::string Publisher;
  };
  const std::string wow = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const std::string user = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  struct TCase {
    const char* Name;
    std::vector<TEntry> Entries;
    std::string Installed;
    bool ByPublisher;
  };
  // A publisher match is only provisional: the first one is kept, but a name match found later
  // replaces it, even from another uninstall key. The first name match is final. An entry without
  // a display name cannot be shown to the user, so its publisher does not count.
  const std::vector<TCase> cases = {
      {"nothing matches", {{kHklmUninstall, "Widget", "Acme"}}, "", false},
      {"publisher only", {{kHklmUninstall, "Widget", "FooCorp Inc."}}, "Widget", true},
      {"first publisher match stays",
       {{kHklmUninstall, "Widget", "FooCorp"}, {wow, "Gadget", "FooCorp"}},
       "Widget",
       true},
      {"a later name match replaces it",
       {{kHklmUninstall, "Widget", "FooCorp"}, {user, "FooCorp Suite", ""}},
       "FooCorp Suite",
       false},
      {"the first name match ends the search",
       {{wow, "FooCorp One", ""}, {user, "FooCorp Two", ""}},
       "FooCorp One",
       false},
      {"entries without a display name are passed over", {{kHklmUninstall, "", "FooCorp"}}, "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMachine machine;
    int n = 0;
    for (const TEntry& entry : c.Entries) {
      // Numbered so that two programs under one uninstall key would not write into the same entry.
      const std::string key = entry.Root + "\\{E" + std::to_string(++n) + "}";
      // Makes the entry exist even when a row gives it neither a name nor a publisher.
      machine.Reg.AddKey(key);
      if (!entry.DisplayName.empty()) machine.Reg.SetStringValue(key, "DisplayName", entry.DisplayName);
      if (!entry.Publisher.empty()) machine.Reg.SetStringValue(key, "Publisher", entry.Publisher);
    }
    TRater rater(FooCorpOptions());
    EXPECT_EQ(rater.Installed(), c.Installed);
    EXPECT_EQ(rater.InstalledByPublisher(), c.ByPublisher);
  }
}

TEST(HitRaterTest, CollectKeyPathsHonoursDepthBudgetPathLimitAndFailingValues) {
  const std::string key = "HKEY_CURRENT_USER\\Software\\FooCorp";
  {
    SCOPED_TRACE("depth");
    TMachine machine;
    std::string deep = key;
    // Seven nested keys with one path each, while the starting key has no values. A depth of 6
    // thus reads L1 to L6 and stops before L7.
    for (int level = 1; level <= 7; ++level) {
      deep += "\\L" + std::to_string(level);
      machine.Reg.SetStringValue(deep, "Path", "C:\\Depth" + std::to_string(level));
    }
    TRater rater(FooCorpOptions());
    TPathList six;
    rater.CollectKeyPaths(key, six, 6);
    EXPECT_EQ(six.Count(), 6u);
    EXPECT_TRUE(six.Contains("c:\\depth6"));
    TPathList none;
    // Depth 0 reads the starting key alone, and that one holds no paths here.
    rater.CollectKeyPaths(key, none, 0);
    EXPECT_TRUE(none.Empty());
  }
  // The two counts lie on either side of a budget of 2,000 values. Behind 1,999 fillers the path
  // is value number 2,000 and is still read; behind 2,000 it would be the next one and is not.
  for (int filler : {1999, 2000}) {
    SCOPED_TRACE(filler);
    TMachine machine;
    for (int i = 0; i < filler; ++i) machine.Reg.SetDwordValue(key, "v" + std::to_string(i), 1);
    machine.Reg.SetStringValue(key, "Last", "C:\\Last\\x.exe");
    TRater rater(FooCorpOptions());
    TPathList paths;
    rater.CollectKeyPaths(key, paths, 6);
    EXPECT_EQ(paths.Count(), filler < 2000 ? 1u : 0u);
  }
  {
    SCOPED_TRACE("fifty paths end the reading of values");
    TMachine machine;
    // Ten more than the limit of fifty paths, each one different so that none is lost as a
    // duplicate.
    for (int i = 0; i < 60; ++i) machine.Reg.SetStringValue(key, "p" + std::to_string(i), "C:\\P" + std::to_string(i));
    TRater rater(FooCorpOptions());
    TPathList paths;
    rater.CollectKeyPaths(key, paths, 6);
    EXPECT_EQ(paths.Count(), 50u);
  }
  {
    SCOPED_TRACE("a value too big for the buffer is passed over; names count too");
    TMachine machine;
    // 9,000 bytes do not fit, and the reading must go on: "After" is stored behind this value and
    // has to be found all the same.
    machine.Reg.SetValueBytes(key, "Big", kRegBinary, std::vector<uint8_t>(9000, 1));
    // The data is a number, so the only path to find here is the value's name.
    machine.Reg.SetDwordValue(key, "C:\\Named\\by.exe", 1);
    machine.Reg.SetStringValue(key, "After", "C:\\After\\x.exe");
    TRater rater(FooCorpOptions());
    TPathList paths;
    rater.CollectKeyPaths(key, paths, 0);
    EXPECT_EQ(Strings(paths.begin(), paths.end()), (Strings{"C:\\Named\\by.exe", "C:\\After\\x.exe"}));
    EXPECT_EQ(machine.Reg.OpenHandleCount(), 0u);
  }
}

// --- The pass

TEST(HitRaterTest, CancelledPassLeavesHitsAsTheSearchMadeThem) {
  TMachine machine;
  TRegHitList hits;
  hits.push_back(MakeHit(machine.Reg, hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp"));
  TWorkContext ctx;
  // Cancelled before the pass begins, so the outcome does not depend on timing and no hit gets
  // rated.
  ctx.RequestCancel();
  try {
    RateHits(FooCorpOptions(), hits, &ctx);
    // Reached only if RateHits returns normally. The try block replaces EXPECT_THROW because the
    // message is checked too.
    FAIL() << "no cancellation";
  } catch (const EScanCanceled& e) {
    EXPECT_EQ(e.Message(), "The search was cancelled.");
  }
  // The exception must leave the caller's list usable: the hit is still there, as unrated and
  // unticked as before, and no key is left open.
  EXPECT_EQ(hits[0]->Rating, rrCheck);
  EXPECT_EQ(hits[0]->Reason, kInitialReason);
  EXPECT_FALSE(hits[0]->Locked);
  EXPECT_FALSE(hits[0]->Checked);
  EXPECT_EQ(machine.Reg.OpenHandleCount(), 0u);
}

TEST(HitRaterTest, PassEndsWithTheRelatedClassesStatus) {
  TMachine machine;
  TRegHitList hits;
  for (int i = 0; i < 120; ++i) {
    // Each name is a key directly below Software, so each hit is rated as a settings key whose
    // program is not installed.
    hits.push_back(MakeHit(machine.Reg, hkKey, "HKEY_CURRENT_USER\\Software\\FooCorp" + std::to_string(i)));
  }
  TWorkContext ctx;
  RateHits(FooCorpOptions(), hits, &ctx);
  std::string status;
  int64_t count = 0;
  ctx.GetStatus(status, count);
  // The context keeps the last status reported, which shows that the step for related classes came
  // after the rating. It goes with -1 and not with a number of hits.
  EXPECT_EQ(status, "Looking for related COM classes and devices...");
  EXPECT_EQ(count, -1);
  for (const auto& hit : hits) EXPECT_EQ(hit->Reason, kSettingsReason);
}

}  // namespace
}  // namespace hx
