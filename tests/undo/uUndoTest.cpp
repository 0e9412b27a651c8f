// The undo engine from snapshot files to the pair of .reg files, on the in-memory registry: the
// undo file imported as Registry Editor reads it must give back the older state, the backup the
// newer one, and every guard must keep its entry out with its reason.
#include "undo/uUndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compare/uNoiseFilter.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/regfind/uRegFileImport.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

// Holds raw bytes, not text, because one state is used both ways: rendered into a snapshot and
// loaded into the registry. An empty name is the key's default value.
struct TValueBytes {
  std::string Name;
  uint32_t Type;
  std::vector<uint8_t> Bytes;
};
// A registry as key paths with their values; every key is listed, its parents included.
using TState = std::map<std::string, std::vector<TValueBytes>>;

// Adds the one NUL that ends a string, low byte first. A list must bring the NUL of its last
// string itself: u\"x\\0\" with length 2 becomes x, NUL, NUL.
std::vector<uint8_t> Sz(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : std::u16string(text) + u'\0') {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}
// Low byte first, as REG_DWORD is stored: 0xFFFFFFFE becomes FE FF FF FF.
std::vector<uint8_t> Dword(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// Three levels counting the root, the least depth at which the undo accepts changes. Changes
// tested here are therefore not stopped by the depth guard.
const std::string kVendor = "HKEY_CURRENT_USER\\Software\\Vendor";

// Turns the bytes into the text a snapshot stores. The undo has to work from that text, which is
// why some values cannot be restored. The map's order puts each parent before its subkeys.
test::TShape ShapeOf(const TState& state) {
  test::TShape shape;
  for (const auto& [path, values] : state) {
    test::TShapeKey key{path, {}};
    for (const TValueBytes& v : values) key.Values.push_back({v.Name, v.Type, RenderRegData(v.Type, v.Bytes)});
    shape.Keys.push_back(std::move(key));
  }
  return shape;
}

// Only adds or overwrites; keys and values already in the registry and missing from the state stay
// there.
void Load(TMemRegistry& registry, const TState& state) {
  for (const auto& [path, values] : state) {
    registry.AddKey(path);
    for (const TValueBytes& v : values) registry.SetValueBytes(path, v.Name, v.Type, v.Bytes);
  }
}

// The part both states share. The value Keep is the same in both, so it must never turn up in an
// undo.
TState Base() {
  return {{"HKEY_CURRENT_USER", {}},
          {"HKEY_CURRENT_USER\\Software", {}},
          {kVendor, {{"Keep", kRegSz, Sz(u"same")}}},
          {"HKEY_LOCAL_MACHINE", {}},
          {"HKEY_LOCAL_MACHINE\\SOFTWARE", {}}};
}

class UndoTest : public ::testing::Test {
protected:
  // Declared before FPlatform, which holds pointers to the registry and the system facts; members
  // are destroyed in reverse, so the override goes first.
  TMemRegistry FLive;
  TMemSystemFacts FSystem;
  std::optional<TPlatformOverride> FPlatform;
  test::TTempFolder FFolder;
  TSnapshotMeta FOlder, FNewer;
  TUndoFileNames FFiles;
  // Goes into the snapshot file names, so that a test calling Undo twice gets new files each time.
  int FRun = 0;

  void SetUp() override {
    // The same name as in the snapshots; with another one the undo would refuse them as taken on a
    // different computer.
    FSystem.Env["COMPUTERNAME"] = "PC1";
    FPlatform.emplace(&FLive, nullptr, &FSystem);
    FFiles = UndoFilePair(FFolder / "Setup 2.0");
  }

  // Snapshots of both states, the live registry in the newer one (then changed by tweak), and
  // the undo of their comparison.
  TUndoResult Undo(const TState& older, const TState& newer, const std::function<void()>& tweak = {},
                   bool all = true, const std::string& ignoreList = {}) {
    // The tuples hold pointers, so the loop fills in the members FOlder and FNewer themselves, and
    // tests can use them again after the call.
    for (auto [meta, state, name] : {std::tuple{&FOlder, &older, "older"}, std::tuple{&FNewer, &newer, "newer"}}) {
      meta->FilePath = FFolder / (std::string(name) + std::to_string(FRun) + ".hxsnap");
      meta->Name = name;
      meta->ComputerName = "PC1";
      test::BuildShapeSnapshot(meta->FilePath, ShapeOf(*state));
    }
    ++FRun;
    // An undo starts from the newer state. Whatever tweak changes afterwards plays the part of
    // something that happened after the newer snapshot was taken.
    Load(FLive, newer);
    if (tweak) tweak();
    // The true before the last argument allows an existing pair to be replaced, so a test may call
    // this repeatedly with the same file names.
    return UndoComparison(FOlder, FNewer, TNoiseFilter(ignoreList), all, FFiles, true, nullptr);
  }

  // Applies a .reg file to the live registry on top of what is there. A failed ASSERT leaves only
  // this function, so the test that called it goes on.
  void Import(const std::string& file) {
    std::string error;
    ASSERT_TRUE(test::ImportRegFile(test::ReadFileBytes(file), FLive, error)) << error;
  }
};

// An installation: keys and values added, values changed and removed, a key with values and a
// subkey removed; names with a backslash, the default value and one named "(Default)".
TEST_F(UndoTest, TheUndoFileGivesBackTheOlderStateAndTheBackupTheNewer) {
  TState older = Base();
  older[kVendor].push_back({"Version", kRegSz, Sz(u"1.0")});
  // Changes its type as well as its data, from a dword to a qword, so the undo must restore both.
  older[kVendor].push_back({"Count", kRegDword, Dword(0xFFFFFFFE)});
  older[kVendor].push_back({"Blob", kRegBinary, {1, 2, 3}});
  older[kVendor].push_back({"Path", kRegExpandSz, Sz(u"%ProgramFiles%\\Vendor")});
  older[kVendor].push_back({"Gone", kRegQword, {1, 0, 0, 0, 0, 0, 0, 0x80}});
  // Together with the subkey named a and its value b further down, this has the same joined path
  // twice: once as a value name with a backslash, once as a key and a value. Only this one
  // changes.
  older[kVendor].push_back({"a\\b", kRegSz, Sz(u"backslash name")});
  older[kVendor].push_back({"", kRegSz, Sz(u"default")});
  // The list holds a single string, because the text of several strings cannot be split again and
  // would be left out.
  older[kVendor + "\\Old"] = {{"One", kRegDword, Dword(1)}, {"List", kRegMultiSz, Sz(std::u16string(u"x\0", 2))}};
  older[kVendor + "\\Old\\Deeper"] = {{"Two", kRegSz, Sz(u"2")}};
  older[kVendor + "\\a"] = {{"b", kRegSz, Sz(u"kept")}};

  TState newer = older;
  // Each key of a state is listed by itself, so removing Old does not remove Deeper; both have to
  // go.
  newer.erase(kVendor + "\\Old");
  newer.erase(kVendor + "\\Old\\Deeper");
  auto& vendor = newer[kVendor];
  // Replaces all the values at once; Gone is missing from the list and so counts as removed. The
  // empty name is the real default value, while (Default) is an ordinary value that merely looks
  // like it.
  vendor = {{"Keep", kRegSz, Sz(u"same")},      {"Version", kRegSz, Sz(u"2.0")},
            {"Count", kRegQword, {7, 0, 0, 0, 0, 0, 0, 0}}, {"Blob", kRegBinary, {1, 2, 4}},
            {"Path", kRegExpandSz, Sz(u"%ProgramFiles%\\Vendor 2")},
            {"a\\b", kRegSz, Sz(u"changed")},  {"", kRegSz, Sz(u"new default")},
            {"(Default)", kRegSz, Sz(u"named so")}, {"Added", kRegDword, Dword(2)}};
  newer[kVendor + "\\New"] = {{"Installed", kRegSz, Sz(u"yes")}};
  newer[kVendor + "\\New\\Sub"] = {{"Deep", kRegBinary, {9}}};

  const TUndoResult result = Undo(older, newer, {}, false);
  ASSERT_TRUE(result.Written) << result.Listing;
  // New goes as one deletion, with Sub inside it. Old and Old\\Deeper are made again. Added and
  // (Default) are deleted. The ten set back are Version, Count, Blob, Path, a\\b, the default
  // value and Gone, plus One, List and Two in the keys made again.
  EXPECT_EQ(UndoCountsText(result.Counts),
            "1 key deleted, 2 keys made again, 2 values deleted, 10 values set back; 0 left out.")
      << result.Listing;
  EXPECT_NE(result.Listing.find("[-" + kVendor + "\\New]\r\n"), std::string::npos) << result.Listing;

  // The live registry still holds the newer state, as it would when a user imports the undo file.
  Import(FFiles.Undo);
  TMemRegistry expected;
  Load(expected, older);
  EXPECT_EQ(test::RegistryTree(FLive, kVendor), test::RegistryTree(expected, kVendor)) << result.Listing;

  // Imported over the result of the undo, so the backup has to reverse every change the undo file
  // made.
  Import(FFiles.Backup);
  TMemRegistry newest;
  Load(newest, newer);
  EXPECT_EQ(test::RegistryTree(FLive, kVendor), test::RegistryTree(newest, kVendor));
  // Each key handle opened on the way has been closed again.
  EXPECT_EQ(FLive.OpenHandleCount(), 0u);
}

// One row for each guard: how the two states differ, what happens to the live registry afterwards,
// and the comment expected in place of the entry.
struct TGuardCase {
  const char* Label;
  // Starts from two equal copies of Base, so what it changes is the only difference between the
  // snapshots.
  std::function<void(TState& older, TState& newer)> Change;
  std::function<void(TMemRegistry& live)> Tweak;  // the live registry after the newer snapshot
  std::string LeftOut;                             // the comment line in the undo file
};

// Each guard keeps its entry out of the undo file with a comment saying why; nothing else of
// the pair is touched, so no file is written.
TEST_F(UndoTest, EachGuardLeavesItsEntryOutWithTheReason) {
  const std::string services = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\VendorSvc";
  const std::string installer =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18";
  // The first five rows are about where a key lies, the next five about a live registry that has
  // moved on since the newer snapshot. Then come a backup that cannot be completed, two texts that
  // do not tell their bytes, and a name that a .reg line cannot hold.
  const std::vector<TGuardCase> cases = {
      {"root",
       [](TState&, TState& n) { n["HKEY_CURRENT_USER"].push_back({"Stray", kRegSz, Sz(u"x")}); },
       {},
       "; Left out: [HKEY_CURRENT_USER] \"Stray\"=- because the key is a registry root."},
      {"shallow key",
       [](TState&, TState& n) { n["HKEY_CURRENT_USER\\Vendor"] = {}; },
       {},
       "; Left out: [-HKEY_CURRENT_USER\\Vendor] because the key is less than three levels deep."},
      {"shallow value",
       [](TState&, TState& n) { n["HKEY_CURRENT_USER\\Software"].push_back({"V", kRegDword, Dword(1)}); },
       {},
       "; Left out: [HKEY_CURRENT_USER\\Software] \"V\"=- because the key is less than three levels deep."},
      {"services",
       [&](TState&, TState& n) { n[services] = {{"Start", kRegDword, Dword(2)}}; },
       {},
       "; Left out: [-" + services +
           "] because the key is in a place Windows keeps for itself: Windows system configuration (services, "
           "drivers, devices). Remove the program with its own uninstaller or tools instead."},
      {"installer records",
       [&](TState& o, TState& n) {
         // Present in both states, so the entry is a changed value and not an added key; the place
         // must be refused for single values too.
         o[installer] = {{"Product", kRegSz, Sz(u"1")}};
         n[installer] = {{"Product", kRegSz, Sz(u"2")}};
       },
       {},
       "; Left out: [" + installer +
           "] \"Product\" set back to \"1\" because the key is in a place Windows keeps for itself: Windows "
           "Installer's records. Editing them can stop other programs from repairing or uninstalling."},
      {"changed since the newer snapshot",
       [](TState& o, TState& n) {
         // The snapshots say 1 and then 2, while the tweak makes the live value 3. Setting it back
         // to 1 would lose a change that the comparison knows nothing about.
         o[kVendor].push_back({"V", kRegSz, Sz(u"1")});
         n[kVendor].push_back({"V", kRegSz, Sz(u"2")});
       },
       [](TMemRegistry& live) { live.SetValueBytes(kVendor, "V", kRegSz, Sz(u"3")); },
       "; Left out: [" + kVendor +
           "] \"V\" set back to \"1\" because the live registry has changed it since the newer snapshot."},
      {"added value gone since",
       [](TState&, TState& n) { n[kVendor].push_back({"V", kRegSz, Sz(u"2")}); },
       [](TMemRegistry& live) { live.DeleteValue(kVendor, "V"); },
       "; Left out: [" + kVendor + "] \"V\"=- because it is no longer in the live registry."},
      {"removed value back since",
       [](TState& o, TState&) { o[kVendor].push_back({"V", kRegSz, Sz(u"1")}); },
       [](TMemRegistry& live) { live.SetValueBytes(kVendor, "V", kRegSz, Sz(u"1")); },
       "; Left out: [" + kVendor +
           "] \"V\" set back to \"1\" because the live registry has changed it since the newer snapshot: it is "
           "there again."},
      {"removed key back since",
       [](TState& o, TState&) { o[kVendor + "\\K"] = {}; },
       [](TMemRegistry& live) { live.AddKey(kVendor + "\\K"); },
       "; Left out: [" + kVendor +
           "\\K] because the live registry has changed it since the newer snapshot: the key is there again."},
      {"added key grew since",
       [](TState&, TState& n) { n[kVendor + "\\K"] = {}; },
       [](TMemRegistry& live) { live.SetValueBytes(kVendor + "\\K\\Sub", "Late", kRegDword, Dword(1)); },
       "; Left out: [-" + kVendor +
           "\\K] because the live registry has changed it since the newer snapshot: the key " + kVendor +
           "\\K\\Sub is new."},
      {"incomplete backup",
       [](TState&, TState& n) { n[kVendor + "\\K"] = {}; },
       [](TMemRegistry& live) { live.FailEnumValues(kVendor + "\\K", 0, 5); },
       "; Left out: [-" + kVendor + "\\K] because its backup is incomplete: the values of " + kVendor +
           "\\K could not all be listed (error 5)."},
      {"escape or typed text",
       [](TState& o, TState& n) {
         // In stored text a tab is written as \\t, so this path could also be C: followed by a tab
         // and emp. The expected line shows the backslash doubled, as .reg files quote it.
         o[kVendor].push_back({"Dir", kRegSz, Sz(u"C:\\temp")});
         n[kVendor].push_back({"Dir", kRegSz, Sz(u"D:\\")});
       },
       {},
       "; Left out: [" + kVendor +
           "] \"Dir\" set back to \"C:\\\\temp\" because its stored text holds a backslash sequence such as \\t, "
           "which stands for a control character and could as well be typed text."},
      {"strings of a list",
       [](TState& o, TState&) { o[kVendor].push_back({"L", kRegMultiSz, Sz(std::u16string(u"a\0b\0", 4))}); },
       {},
       "; Left out: [" + kVendor +
           "] \"L\" set back to \"a | b\" because its stored text joins strings with \" | \", which one string "
           "could also hold, so the strings cannot be told apart."},
      {"name a .reg line cannot hold",
       [](TState&, TState& n) { n[kVendor].push_back({"two\nlines", kRegSz, Sz(u"x")}); },
       {},
       "; Left out: [" + kVendor +
           "] \"two lines\"=- because its name cannot be written safely to a .reg file."},
  };
  for (const TGuardCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // A pair of its own for each case, so that the check for a missing file looks at names no
    // other case has used.
    FFiles = UndoFilePair(FFolder / c.Label);
    // Load only adds, so keys left by the case before would look like changes made since the newer
    // snapshot and set off the wrong guard.
    FLive.DeleteKeyTree("HKEY_CURRENT_USER\\Software");
    FLive.DeleteKeyTree("HKEY_LOCAL_MACHINE\\SOFTWARE");
    FLive.DeleteKeyTree("HKEY_LOCAL_MACHINE\\SYSTEM");
    TState older = Base(), newer = Base();
    c.Change(older, newer);
    // Undo wants a function without arguments, so the tweak is wrapped to receive the live
    // registry. A case without one passes an empty function, which Undo skips.
    const TUndoResult result = Undo(older, newer, c.Tweak ? [&] { c.Tweak(FLive); } : std::function<void()>());
    // With the line end included, the reason must stop exactly where expected; a longer one would
    // not match.
    EXPECT_NE(result.Listing.find(c.LeftOut + "\r\n"), std::string::npos) << result.Listing;
    EXPECT_EQ(result.Counts.LeftOut, 1) << result.Listing;
    // The only difference was left out, so nothing remains to undo and not even an empty file may
    // be written.
    EXPECT_EQ(result.Counts.Changes(), 0) << result.Listing;
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(FileExists(FFiles.Undo));
  }
}

// Refused before anything is written: a comparison cut short, snapshots of other computers,
// and (without replacing) a pair already there.
TEST_F(UndoTest, RefusesWhatItCannotUndoSoundly) {
  TState older = Base(), newer = Base();
  newer[kVendor].push_back({"Added", kRegDword, Dword(1)});
  // Makes the pair that the next call must refuse to overwrite.
  ASSERT_TRUE(Undo(older, newer).Written);
  const std::string undoBytes = test::ReadFileBytes(FFiles.Undo);
  EXPECT_THROW(UndoComparison(FOlder, FNewer, TNoiseFilter(), true, FFiles, false, nullptr), Exception);
  // The refusal has to come before the file is opened for writing; a late one could leave it empty
  // or half written.
  EXPECT_EQ(test::ReadFileBytes(FFiles.Undo), undoBytes);
  EXPECT_TRUE(UndoComparison(FOlder, FNewer, TNoiseFilter(), true, FFiles, true, nullptr).Written);

  // Unused names, so the refusals below cannot come from files already there, and the checks at
  // the end show that nothing was written.
  const TUndoFileNames other = UndoFilePair(FFolder / "Other");
  TUndoSource truncated;
  truncated.Older = &FOlder;
  truncated.Newer = &FNewer;
  // Set by hand and passed straight to the writer, so no comparison large enough to reach the row
  // limit is needed.
  truncated.Truncated = true;
  try {
    WriteUndoFiles(truncated, other, false, nullptr);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("The comparison stopped at its row limit", 0), 0u) << e.Message();
  }
  // The older snapshot still says PC1, so the two differ from each other; this is checked before
  // either is compared with the current computer.
  FNewer.ComputerName = "PC2";
  EXPECT_EQ(UndoPairProblem(FOlder, FNewer),
            "The snapshots were taken on different computers (PC1 and PC2): the changes between them are no "
            "installation to undo.");
  // Now both say PC2. The pair agrees, and the next check finds that this computer is PC1.
  FOlder.ComputerName = FNewer.ComputerName;
  EXPECT_EQ(UndoPairProblem(FOlder, FNewer).rfind("The snapshots were taken on PC2, not on this computer (PC1)", 0),
            0u);
  EXPECT_THROW(UndoComparison(FOlder, FNewer, TNoiseFilter(), true, other, false, nullptr), Exception);
  EXPECT_FALSE(FileExists(other.Undo));
  EXPECT_FALSE(FileExists(other.Backup));
}

// What the comparison hides stays as it is, unless every row is asked for.
TEST_F(UndoTest, HiddenRowsAreUndoneOnlyWithAll) {
  const std::string ignoreList = FFolder / "ignore-list.txt";
  // The list uses the short root name HKCU while the states use the full one, so the filter has to
  // treat the two as the same key.
  ASSERT_TRUE(WriteWholeFile(ignoreList, "HKCU\\Software\\Vendor\\Cache\r\n"));
  TState older = Base(), newer = Base();
  newer[kVendor].push_back({"Added", kRegDword, Dword(1)});
  newer[kVendor + "\\Cache"] = {{"Entry", kRegDword, Dword(2)}};
  // The Cache key is hidden, so only the value Added is deleted.
  EXPECT_EQ(UndoCountsText(Undo(older, newer, {}, false, ignoreList).Counts),
            "0 keys deleted, 0 keys made again, 1 value deleted, 0 values set back; 0 left out.");
  // The first call only wrote files and imported nothing, so this one starts from the same
  // registry. Cache now goes as a key; its value Entry goes with it and is not counted, so the
  // number of deleted values stays at 1.
  EXPECT_EQ(UndoCountsText(Undo(older, newer, {}, true, ignoreList).Counts),
            "1 key deleted, 0 keys made again, 1 value deleted, 0 values set back; 0 left out.");
}

TEST(UndoFileNamesTest, EveryFormOfTheNameGivesOnePair) {
  // The bare name, the name with the extension, and either finished file name must all lead to the
  // same pair; a suffix already there is removed and not added a second time.
  for (const char* name : {"C:\\x\\Foo", "C:\\x\\Foo.reg", "C:\\x\\Foo - backup.reg", "C:\\x\\Foo - undo.reg"}) {
    const TUndoFileNames names = UndoFilePair(name);
    EXPECT_EQ(names.Backup, "C:\\x\\Foo - backup.reg") << name;
    EXPECT_EQ(names.Undo, "C:\\x\\Foo - undo.reg") << name;
  }
}

}  // namespace
}  // namespace hx
