/*
 * Checks how settings are stored, read back and carried over from an old program's folders, using
 * real files in a temporary tree. The fixtures install a platform override whose environment
 * variables and known folders point into that tree. The settings functions take no file argument
 * and work out the path from those facts, so a test can change a variable or rewrite the file
 * midway and see the effect in the next call. The migration tests lay out old and new folders,
 * call MigrateOldFolders, then compare the note it returns, the files on disk and the stored
 * settings; a second call stands for the next program start.
 */
#include "settings/uSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/uIniFile.h"
#include "model/uErrors.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#endif

namespace hx {
namespace {

using test::ReadFileBytes;
using test::TTempFolder;
using test::WriteFileBytes;

// Puts the separator in unconditionally, so the folder must not already end in one.
std::string Join(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// A listing that fails is recorded as a test failure here, so an empty result in a passing test
// really means that the folder holds no files.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::string error;
  EXPECT_TRUE(ListFileNames(folder, names, error)) << error;
  return names;
}

// A user whose local application data and profile lie in a fresh folder tree; the profile's
// name is not ASCII, so every path below goes through the UTF-8 to wide conversion for real.
class SettingsTest : public ::testing::Test {
protected:
  // Declared first because the folder strings below are built from it while the fixture is
  // constructed.
  TTempFolder FRoot;
  TMemSystemFacts FFacts;
  std::string FLocal = FRoot / "Local";
  std::string FProfile = FRoot / "Prófile Ωmega";
  std::string FRoaming = FRoot / "Roaming";
  std::unique_ptr<TPlatformOverride> FOverride;

  void SetUp() override {
    FFacts.Env["LOCALAPPDATA"] = FLocal;
    FFacts.Env["USERPROFILE"] = FProfile;
    FFacts.KnownFolders[TKnownFolder::RoamingAppData] = FRoaming;
    // Deliberately different from the profile's own Documents folder, so a test can tell which of
    // the two sources was used.
    FFacts.KnownFolders[TKnownFolder::Documents] = FRoot / "ShellDocs";
    // The override gets the address of FFacts, not a copy made here, so tests edit Env,
    // KnownFolders and Decimal afterwards and the code under test sees the change. The override
    // has to go before FFacts does; TearDown sees to that.
    FOverride = std::make_unique<TPlatformOverride>(nullptr, nullptr, &FFacts);
  }
  void TearDown() override { FOverride.reset(); }

  // Only spells the expected path. Unlike AppDataFolder, it creates nothing, so it can be used to
  // check that a folder does not exist yet.
  std::string DataFolder() const { return Join(Join(FLocal, "Quorvik"), "Halvexa"); }
  std::string SettingsFile() const { return Join(DataFolder(), "settings.ini"); }
  std::string Documents() const { return Join(FProfile, "Documents"); }
  // Puts the bytes in place without going through the settings code, so a test can choose line
  // ends, byte order marks and malformed values. The previous content is replaced as a whole.
  void WriteSettings(const std::string& text) {
    ForceDirectories(DataFolder());
    WriteFileBytes(SettingsFile(), text);
  }
};

TEST_F(SettingsTest, FoldersFollowTheEnvironment) {
  EXPECT_EQ(LocalDataRoot(), Join(FLocal, "Quorvik") + kPathSeparator);
  // This has to come before the call to AppDataFolder, which creates the folder as a side effect
  // of asking for its name.
  EXPECT_FALSE(DirectoryExists(DataFolder()));
  EXPECT_EQ(AppDataFolder(), DataFolder());
  EXPECT_TRUE(DirectoryExists(DataFolder()));
  EXPECT_EQ(SettingsFileName(), SettingsFile());
  EXPECT_FALSE(FileExists(SettingsFile())) << "only a write creates the file";

  // The documents folder comes back with a trailing separator, while the data and snapshot folders
  // come back without one. Callers that append a name depend on this difference.
  EXPECT_EQ(DocumentsFolder(), Documents() + kPathSeparator);
  EXPECT_EQ(DefaultSnapshotFolder(), Join(Join(Documents(), "Halvexa"), "Snapshots"));
  EXPECT_TRUE(DirectoryExists(DefaultSnapshotFolder()));

  // A trailing separator in the variable gives no doubled separator.
  FFacts.Env["LOCALAPPDATA"] = FLocal + kPathSeparator;
  EXPECT_EQ(AppDataFolder(), DataFolder());
}

TEST_F(SettingsTest, FallbacksWhenTheVariablesAreEmpty) {
  FFacts.Env.erase("LOCALAPPDATA");
  // One variable is missing and the other is present but empty; both have to count as not set.
  FFacts.Env["USERPROFILE"] = "";
  // The roaming folder takes over as the base, with one more level, ".halvexa", above the usual
  // two.
  EXPECT_EQ(AppDataFolder(), Join(Join(Join(FRoaming, ".halvexa"), "Quorvik"), "Halvexa"));
  EXPECT_TRUE(DirectoryExists(AppDataFolder()));
  // The shell's folder, given with or without its trailing separator.
  EXPECT_EQ(DocumentsFolder(), (FRoot / "ShellDocs") + kPathSeparator);
  FFacts.KnownFolders[TKnownFolder::Documents] = (FRoot / "ShellDocs") + kPathSeparator;
  EXPECT_EQ(DocumentsFolder(), (FRoot / "ShellDocs") + kPathSeparator);
}

TEST_F(SettingsTest, SnapshotFolderDefaultsAndIsCreated) {
  EXPECT_EQ(GetSnapshotFolder(), Join(Join(Documents(), "Halvexa"), "Snapshots"));
  EXPECT_FALSE(FileExists(SettingsFile())) << "reading writes nothing";

  // The name contains "=" and ";", which must neither split the value nor start a comment, as well
  // as a letter outside ASCII.
  const std::string chosen = FRoot / "Elsewhere ünd=so;weiter";
  WriteSettings("[Paths]\r\nSnapshotFolder=" + chosen + kPathSeparator + "\r\n");
  EXPECT_EQ(GetSnapshotFolder(), chosen + kPathSeparator) << "returned as stored";
  EXPECT_TRUE(DirectoryExists(chosen));
  // A relative value would depend on the folder the program was started in.
  for (const char* relative : {"Snaps", ".", "C:Snaps", "\\Snaps"}) {
    // "C:Snaps" depends on the current folder of drive C and "\Snaps" on the current drive, so
    // both are refused like the plainly relative names, and the default is used.
    WriteSettings(std::string("[Paths]\r\nSnapshotFolder=") + relative + "\r\n");
    EXPECT_EQ(GetSnapshotFolder(), Join(Join(Documents(), "Halvexa"), "Snapshots")) << relative;
  }
  // A refused value must not have been created in the folder the tests run in either.
  EXPECT_FALSE(DirectoryExists("Snaps"));
}

TEST_F(SettingsTest, SetSnapshotFolder) {
  // An empty folder name is ignored rather than stored: here it must not create the file, and
  // further down it must not change a byte of an existing one.
  SetSnapshotFolder("");
  EXPECT_FALSE(FileExists(SettingsFile()));

  const std::string chosen = Join(FRoot / "Снимки", "日本語");
  SetSnapshotFolder(chosen);
  EXPECT_TRUE(DirectoryExists(chosen));
  EXPECT_EQ(GetSnapshotFolder(), chosen);

  const std::string before = ReadFileBytes(SettingsFile());
  SetSnapshotFolder("");
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);
}

// Every text the file could be asked to hold comes back exactly as written, and none of them
// can reach another key.
TEST_F(SettingsTest, StringValuesReadBackUnchanged) {
  // The entry with the NUL is given its length, 3 + 1 + 6 = 10 bytes, because a plain literal
  // would end at the NUL and test only "nul".
  const std::vector<std::string> values = {
      "",
      "C:\\Users\\Jörg\\Documents\\Halvexa\\Snapshots\\Vor dem Update.hxsnap",
      "a=b=c",
      "x;y ; z",
      ";starts like a comment",
      "[Paths]",
      "  leading and trailing  ",
      "\"quoted\"",
      "\"",
      "ends with a backslash\\",
      "back\\\"slash quote\\n not a newline",
      "tab\there",
      "line one\r\n[Paths]\r\nSnapshotFolder=C:\\Evil",
      std::string("nul\0inside", 10),
      "\x7F\x01",
      "日本語 | Ωmega | 😀",
  };
  // The snapshot folder is looked at after each save because the text with line breaks, if written
  // raw, would open a [Paths] section of its own and set SnapshotFolder. The same value goes into
  // three keys, so damage to a neighbouring line shows up as well.
  for (const std::string& value : values) {
    TLastComparison last;
    last.PathA = value;
    last.NameB = value;
    last.ProgramName = value;
    last.Save();
    const TLastComparison loaded = TLastComparison::Load();
    EXPECT_EQ(loaded.PathA, value);
    EXPECT_EQ(loaded.NameB, value);
    EXPECT_EQ(loaded.ProgramName, value);
    EXPECT_EQ(GetSnapshotFolder(), Join(Join(Documents(), "Halvexa"), "Snapshots")) << value;
  }
}

TEST_F(SettingsTest, WritesKeepEverythingElseInTheFile) {
  // A file as a person might leave it: a byte order mark, bare line feeds, a comment, a foreign
  // section, names in another letter case and blanks around the equals sign.
  WriteSettings(
      "\xEF\xBB\xBF; written by hand\n"
      "[Custom]\n"
      "Keep = this one\n"
      "\n"
      "[scan]\n"
      "fullscan=0\n"
      "Other=1\n"
      "\n"
      "[Paths]\n"
      "SnapshotFolder = " + (FRoot / "Mine") + "  \n");

  // Starts as the opposite of what is expected, so a load that leaves the variable alone fails the
  // test.
  bool full = true;
  std::vector<std::string> unticked;
  LoadScanChoice(full, unticked);
  EXPECT_FALSE(full) << "section and key names ignore case";
  EXPECT_EQ(GetSnapshotFolder(), FRoot / "Mine") << "blanks around the value are not part of it";

  SaveScanChoice(false, {"HKCU", "C:\\"});
  // Line ends become CR LF, but the rest survives as typed, including the blanks in the
  // SnapshotFolder line. The existing "fullscan" line is reused instead of a second key being
  // added, and the new Unticked key goes after the last key of its section, before the blank line.
  // The two entries are joined with "|".
  EXPECT_EQ(ReadFileBytes(SettingsFile()),
            "\xEF\xBB\xBF; written by hand\r\n"
            "[Custom]\r\n"
            "Keep = this one\r\n"
            "\r\n"
            "[scan]\r\n"
            "fullscan=0\r\n"
            "Other=1\r\n"
            "Unticked=HKCU|C:\\\r\n"
            "\r\n"
            "[Paths]\r\n"
            "SnapshotFolder = " + (FRoot / "Mine") + "  \r\n");
  EXPECT_EQ(FilesIn(DataFolder()), std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
}

TEST_F(SettingsTest, NothingIsCached) {
  EXPECT_EQ(TLastComparison::Load().Added, 0);
  WriteSettings("[LastComparison]\r\nAdded=7\r\n");
  EXPECT_EQ(TLastComparison::Load().Added, 7);
  // This text is as long as the one before, so a cache that went by file size would be caught too.
  WriteSettings("[LastComparison]\r\nAdded=8\r\n");
  EXPECT_EQ(TLastComparison::Load().Added, 8);
}

TEST_F(SettingsTest, ScanChoice) {
  bool full = false;
  // The leftover entry shows that loading replaces the list instead of adding to it.
  std::vector<std::string> unticked = {"stale"};
  LoadScanChoice(full, unticked);
  EXPECT_TRUE(full);
  EXPECT_TRUE(unticked.empty());

  // Joined, these four entries are "a||b|". Splitting has to keep the empty one in the middle and
  // the one after the last separator.
  SaveScanChoice(false, {"a", "", "b", ""});
  LoadScanChoice(full, unticked);
  EXPECT_FALSE(full);
  EXPECT_EQ(unticked, (std::vector<std::string>{"a", "", "b", ""}));

  // A full scan keeps the last selection for the next selective one.
  SaveScanChoice(true, {"ignored"});
  LoadScanChoice(full, unticked);
  EXPECT_TRUE(full);
  EXPECT_EQ(unticked, (std::vector<std::string>{"a", "", "b", ""}));

  struct TCase {
    const char* Text;
    bool Full;
  };
  // The text is read as a whole number and anything but 0 means true: "2" and "-1" do, "0x0" is
  // hexadecimal zero and does not. Text that is no number, such as "yes", the empty value or "0
  // 0", falls back to the default, true.
  for (const TCase& c : {TCase{"0", false}, TCase{"2", true}, TCase{"-1", true}, TCase{"0x0", false},
                         TCase{"yes", true}, TCase{"", true}, TCase{"0 0", true}}) {
    WriteSettings(std::string("[Scan]\r\nFullScan=") + c.Text + "\r\nUnticked=\r\n");
    LoadScanChoice(full, unticked);
    EXPECT_EQ(full, c.Full) << c.Text;
    // An empty value means no entries, not a list with one empty entry.
    EXPECT_TRUE(unticked.empty());
  }
}

TEST_F(SettingsTest, LastComparisonRoundTrip) {
  // Without a settings file, loading gives zeros and an invalid comparison instead of failing.
  TLastComparison empty = TLastComparison::Load();
  EXPECT_FALSE(empty.Valid);
  EXPECT_EQ(empty.WhenA, 0);
  EXPECT_EQ(empty.Seconds, 0);

  FFacts.Decimal = ",";
  TLastComparison last;
  last.Valid = true;
  last.PathA = FRoot / "a.hxsnap";
  last.PathB = FRoot / "b.dvsnap";
  last.NameA = "Before";
  last.NameB = "After, with = signs";
  // Loading is compared for exact equality below, so the text form has to keep enough digits to
  // give back the same double.
  last.WhenA = 46053.5850578704;
  last.WhenB = 46054.25;
  last.Added = 2147483647;
  // The smallest 32-bit value. It is written as a subtraction because 2147483648 does not fit an
  // int before the minus sign is applied.
  last.Removed = -2147483647 - 1;
  last.Changed = 3;
  last.Hidden = 0;
  last.Seconds = 12;
  last.ProgramName = "Prögram";
  last.Save();
  EXPECT_NE(ReadFileBytes(SettingsFile()).find("WhenB=46054,25\r\n"), std::string::npos) << "the user's separator";

  const TLastComparison loaded = TLastComparison::Load();
  EXPECT_TRUE(loaded.Valid);
  EXPECT_EQ(loaded.PathA, last.PathA);
  EXPECT_EQ(loaded.PathB, last.PathB);
  EXPECT_EQ(loaded.NameA, last.NameA);
  EXPECT_EQ(loaded.NameB, last.NameB);
  EXPECT_EQ(loaded.WhenA, last.WhenA);
  EXPECT_EQ(loaded.WhenB, last.WhenB);
  EXPECT_EQ(loaded.Added, last.Added);
  EXPECT_EQ(loaded.Removed, last.Removed);
  EXPECT_EQ(loaded.Changed, last.Changed);
  EXPECT_EQ(loaded.Hidden, last.Hidden);
  EXPECT_EQ(loaded.Seconds, last.Seconds);
  EXPECT_EQ(loaded.ProgramName, last.ProgramName);

  // A change of regional settings still reads the number.
  FFacts.Decimal = ".";
  EXPECT_EQ(TLastComparison::Load().WhenB, 46054.25);
}

TEST_F(SettingsTest, LastComparisonParsing) {
  WriteSettings(
      "[LastComparison]\r\nPathA=x\r\nPathB=\r\nWhenA=soon\r\nWhenB=1e400\r\nAdded=0x10\r\n"
      "Removed=12abc\r\nChanged=99999999999\r\nHidden= -5 \r\nSeconds=0xFFFFFFFF\r\n");
  // Bad values become 0 one by one without spoiling their neighbours: "soon" is no number, 1e400
  // is too large for a double, "12abc" has a tail and 99999999999 exceeds 32 bits. 0x10 reads as
  // 16, and the blanks around -5 are dropped. Hexadecimal may use all 32 bits, so 0xFFFFFFFF wraps
  // to -1.
  const TLastComparison last = TLastComparison::Load();
  EXPECT_FALSE(last.Valid) << "PathB is empty";
  EXPECT_EQ(last.WhenA, 0);
  EXPECT_EQ(last.WhenB, 0);
  EXPECT_EQ(last.Added, 16);
  EXPECT_EQ(last.Removed, 0);
  EXPECT_EQ(last.Changed, 0);
  EXPECT_EQ(last.Hidden, -5);
  EXPECT_EQ(last.Seconds, -1);
}

// A settings file the program cannot replace: reads fall back to the defaults, a write says so
// and leaves what is there alone.
TEST_F(SettingsTest, UnwritableSettingsFile) {
  // A folder stands where the file belongs, and the file put inside keeps it from being removed as
  // empty or replaced by a rename.
  ForceDirectories(SettingsFile());
  WriteFileBytes(Join(SettingsFile(), "inside.txt"), "x");
  EXPECT_EQ(TLastComparison::Load().Added, 0);
  bool full = false;
  std::vector<std::string> unticked;
  LoadScanChoice(full, unticked);
  EXPECT_TRUE(full);

  TLastComparison last;
  last.Added = 1;
  EXPECT_THROW(last.Save(), Exception);
  EXPECT_THROW(SaveScanChoice(false, {}), Exception);
  EXPECT_TRUE(FileExists(Join(SettingsFile(), "inside.txt")));
  // The list holds files only, so the folder named settings.ini does not appear in it.
  EXPECT_TRUE(FilesIn(DataFolder()).empty()) << "no temporary file is left";
}

// A settings file saved as UTF-16 (Notepad's "Unicode", which the platform's profile functions
// read as well) is read as such and written back in the same form.
TEST_F(SettingsTest, Utf16SettingsFile) {
  // Writes the mark FF FE and then the low byte of each unit first. A character beyond 16 bits
  // goes out as two units: U+1F600 is D83D DE00, stored as 3D D8 00 DE.
  const auto utf16 = [](const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : Utf8ToUtf16(text)) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  const std::string chosen = FRoot / "Снимки 😀";
  WriteSettings(utf16("[Paths]\r\nSnapshotFolder=" + chosen + "\r\n[Scan]\r\nFullScan=0\r\n"));
  EXPECT_EQ(GetSnapshotFolder(), chosen);
  // The new key is added to the [Scan] section, and the whole file has to keep its mark and its
  // two-byte units; a UTF-8 line appended to it would make the file unreadable.
  SaveScanChoice(false, {"HKCU"});
  EXPECT_EQ(ReadFileBytes(SettingsFile()),
            utf16("[Paths]\r\nSnapshotFolder=" + chosen + "\r\n[Scan]\r\nFullScan=0\r\nUnticked=HKCU\r\n"));
}

TEST(IniValueTest, IntegersAndQuoting) {
  struct TCase {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  // Decimal text has to fit a signed 32-bit number, so 2147483648 is refused while its negative is
  // accepted. A sign may appear once, and "0x" needs digits after it. One bit more than 32, as in
  // 0x100000000, is refused rather than cut off.
  for (const TCase& c : {TCase{"42", true, 42}, TCase{"-42", true, -42}, TCase{"+7", true, 7},
                         TCase{"0x7fffffff", true, 2147483647}, TCase{"0X10", true, 16},
                         TCase{"-2147483648", true, -2147483647 - 1}, TCase{"2147483648", false, 0},
                         TCase{"0x100000000", false, 0}, TCase{"0x", false, 0}, TCase{"--1", false, 0},
                         TCase{"", false, 0}, TCase{"1.5", false, 0}, TCase{"ten", false, 0}}) {
    int32_t value = 0;
    EXPECT_EQ(ParseIniInteger(c.Text, value), c.Ok) << c.Text;
    // The value is compared only after success; what a refused text leaves in it is not fixed by
    // this test.
    if (c.Ok) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
  // Ordinary paths and names are written as they are, so the file stays readable by hand.
  EXPECT_EQ(EncodeIniValue("C:\\Users\\Jörg\\a=b;c"), "C:\\Users\\Jörg\\a=b;c");
  // Line breaks force the quoted form, where they turn into the escapes \r and \n, so the value
  // stays on one line of the file.
  EXPECT_EQ(EncodeIniValue("two\r\nlines"), "\"two\\r\\nlines\"");
  // Blanks around an unquoted value are dropped when it is read, so a text that starts or ends
  // with blanks cannot be stored in the plain form.
  EXPECT_EQ(DecodeIniValue("  plain  "), "plain");
}

// --- Migration ---------------------------------------------------------------------------------

class MigrationTest : public SettingsTest {
protected:
  // These paths are worked out at each call from FLocal and FProfile, so a test that changes those
  // two members moves all of them along.
  std::string OldData() const { return Join(Join(FLocal, "Quorvik"), "Dostrevan"); }
  std::string OldDocs() const { return Join(Documents(), "Dostrevan"); }
  std::string NewDocs() const { return Join(Documents(), "Halvexa"); }
  std::string OldSnap() const { return Join(OldDocs(), "Snapshots"); }
  std::string NewSnap() const { return Join(NewDocs(), "Snapshots"); }
  std::string OldBackups() const { return Join(OldDocs(), "Registry backups"); }
  std::string NewBackups() const { return Join(NewDocs(), "Registry backups"); }

  // Creates the folder with its missing parents first, so a single call is enough to lay out an
  // old or new folder.
  void MakeFile(const std::string& folder, const std::string& name, const std::string& text = "x") {
    ForceDirectories(folder);
    WriteFileBytes(Join(folder, name), text);
  }
  // The fixed frame around the lines a migration reports. The caller ends its own lines with CR
  // LF; the break added here then makes the blank line before the closing sentence, which itself
  // ends without a break.
  std::string Note(const std::string& lines) const {
    return "Dostrevan is now called Halvexa.\r\n\r\n" + lines + "\r\nThe old program, " + Join(OldDocs(), "Dostrevan.exe") +
           ", is no longer needed and can be deleted.";
  }
  // Reads the stored text itself. GetSnapshotFolder would fall back to the default and create the
  // folder, which would hide that nothing is stored and disturb checks on which folders exist.
  std::string Configured() const { return TIniFile(SettingsFile()).ReadString("Paths", "SnapshotFolder", ""); }
};

TEST_F(MigrationTest, NothingToMigrate) {
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_FALSE(DirectoryExists(DataFolder())) << "no folder is made on a machine without the old program";

  // Once the new settings exist, the old folders are not looked at again.
  MakeFile(OldData(), "settings.ini", "[Paths]\r\n");
  MakeFile(OldSnap(), "a.dvsnap");
  // An empty file is enough: the existence of the new settings file marks the migration as done,
  // whatever it contains.
  WriteSettings("");
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_TRUE(FileExists(Join(OldSnap(), "a.dvsnap")));
}

TEST_F(MigrationTest, MovesEverything) {
  MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
  MakeFile(OldData(), "ignore-list.txt", "HKCU\\Software\\Noise\\*\r\n");
  MakeFile(OldSnap(), "a.dvsnap");
  MakeFile(OldBackups(), "backup.reg");

  // Snapshots are reported before registry backups. The settings and the ignore list move as well,
  // but the note does not mention them.
  EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots were moved to " + NewSnap() + ".\r\n" +
                                      "Your registry backups were moved to " + NewBackups() + ".\r\n"));
  EXPECT_FALSE(DirectoryExists(OldData()));
  EXPECT_EQ(ReadFileBytes(Join(DataFolder(), "ignore-list.txt")), "HKCU\\Software\\Noise\\*\r\n");
  EXPECT_TRUE(FileExists(Join(NewSnap(), "a.dvsnap")));
  EXPECT_TRUE(FileExists(Join(NewBackups(), "backup.reg")));
  EXPECT_FALSE(DirectoryExists(OldSnap()));
  // The old settings named no snapshot folder; the move stores the new one explicitly.
  EXPECT_EQ(Configured(), NewSnap());
  bool full = true;
  std::vector<std::string> unticked;
  LoadScanChoice(full, unticked);
  EXPECT_FALSE(full) << "the old settings came along";

  EXPECT_EQ(MigrateOldFolders(), "") << "a second start has nothing to do";
}

// The last comparison follows its snapshots into the new folder, however the old path was spelled.
TEST_F(MigrationTest, LastComparisonFollowsTheSnapshots) {
  std::string upper = OldSnap();
  // Raises ASCII letters only. The bytes of longer UTF-8 characters lie outside a to z, so the
  // accented letters in the profile name stay intact.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  MakeFile(OldData(), "settings.ini",
           "[LastComparison]\r\nPathA=" + Join(upper, "a.dvsnap") + "\r\nPathB=" + (FRoot / "b.hxsnap") +
               "\r\nNameA=Before\r\n");
  MakeFile(OldSnap(), "a.dvsnap");
  // Only PathA lies below the moved folder, so only it is rewritten, to the new folder's own
  // spelling; the file name after it is kept.
  EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots were moved to " + NewSnap() + ".\r\n"));
  const TLastComparison last = TLastComparison::Load();
  EXPECT_EQ(last.PathA, Join(NewSnap(), "a.dvsnap"));
  EXPECT_EQ(last.PathB, FRoot / "b.hxsnap") << "a snapshot elsewhere did not move";
  EXPECT_EQ(last.NameA, "Before");
}

TEST_F(MigrationTest, SettingsAloneSayNothing) {
  MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_TRUE(FileExists(SettingsFile()));
  // No snapshots were moved, so no folder is stored and the default stays in effect.
  EXPECT_EQ(Configured(), "");
}

TEST_F(MigrationTest, EmptyNewSnapshotFolderIsReplaced) {
  MakeFile(OldData(), "settings.ini", "");
  MakeFile(OldSnap(), "a.dvsnap");
  // An empty folder may already stand at the target. It holds nothing to lose, so it has to give
  // way to the move.
  ForceDirectories(NewSnap());
  EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots were moved to " + NewSnap() + ".\r\n"));
  EXPECT_TRUE(FileExists(Join(NewSnap(), "a.dvsnap")));
}

TEST_F(MigrationTest, NewSnapshotFolderWithFilesKeepsTheOldOneInUse) {
  MakeFile(OldData(), "settings.ini", "");
  MakeFile(OldSnap(), "a.dvsnap");
  MakeFile(NewSnap(), "b.hxsnap");
  MakeFile(OldBackups(), "old.reg", "old");
  // The same file name with other content on both sides: overwriting or merging in either
  // direction would change one of the two texts checked below.
  MakeFile(NewBackups(), "old.reg", "new");
  EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots could not be moved, so Halvexa keeps using " + OldSnap() +
                                      ". You can change this in Options.\r\n"
                                      "The folder " + NewSnap() + " already holds files.\r\n"
                                      "Your registry backups could not be moved and are still in " + OldBackups() +
                                      ". The folder " + NewBackups() + " already holds files.\r\n"));
  EXPECT_EQ(ReadFileBytes(Join(OldBackups(), "old.reg")), "old");
  EXPECT_EQ(ReadFileBytes(Join(NewBackups(), "old.reg")), "new");
  EXPECT_TRUE(FileExists(Join(OldSnap(), "a.dvsnap")));
  EXPECT_TRUE(FileExists(Join(NewSnap(), "b.hxsnap")));
  // Snapshots that cannot move stay reachable because the setting is pointed at the old folder.
  // The backups have no such setting in this test's note; it only says where they are.
  EXPECT_EQ(Configured(), OldSnap());
  EXPECT_EQ(GetSnapshotFolder(), OldSnap());
}

// A target folder that holds only subfolders has no files, but cannot be removed as empty.
TEST_F(MigrationTest, NewSnapshotFolderWithSubfoldersOnly) {
  MakeFile(OldData(), "settings.ini", "");
  MakeFile(OldSnap(), "a.dvsnap");
  ForceDirectories(Join(NewSnap(), "sub"));
  // Shows that this check alone does not decide whether the move works: it answers true here, and
  // the migration still has to report a failure and keep the subfolder.
  EXPECT_TRUE(FolderHasNoFiles(NewSnap()));
  EXPECT_NE(MigrateOldFolders().find("could not be moved"), std::string::npos);
  EXPECT_TRUE(DirectoryExists(Join(NewSnap(), "sub")));
}

TEST_F(MigrationTest, ConfiguredSnapshotFolder) {
  // Elsewhere: left as configured, no line about snapshots.
  const std::string mine = FRoot / "Mine";
  MakeFile(OldData(), "settings.ini", "[Paths]\r\nSnapshotFolder=" + mine + "\r\n");
  // This old default folder is not the one in use, so its snapshot has to stay where it is
  // although the new location is free.
  MakeFile(OldSnap(), "a.dvsnap");
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_EQ(Configured(), mine);
  EXPECT_TRUE(FileExists(Join(OldSnap(), "a.dvsnap")));
}

TEST_F(MigrationTest, ConfiguredOldDefaultInOtherCaseWithTrailingSeparator) {
  std::string spelled = OldSnap();
  for (char& c : spelled) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  spelled.replace(spelled.find("Ω"), std::string("Ω").size(), "ω");  // letter case beyond ASCII too
  // The stored path differs from OldSnap() in three ways at once: ASCII letter case, the case of
  // the omega and a trailing separator. It still has to be recognised as the old default, or the
  // setting would go on naming a folder that has moved away.
  MakeFile(OldData(), "settings.ini", "[Paths]\r\nSnapshotFolder=" + spelled + kPathSeparator + "\r\n");
  MakeFile(OldSnap(), "a.dvsnap");
  EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots were moved to " + NewSnap() + ".\r\n"));
  EXPECT_EQ(Configured(), NewSnap());
}

TEST_F(MigrationTest, OldDataFolderThatCannotMove) {
  MakeFile(OldData(), "ignore-list.txt", "old list");
  MakeFile(OldData(), "settings.ini", "[Paths]\r\nSnapshotFolder=" + (FRoot / "Mine") + "\r\n");
  // A file in the new data folder keeps the old folder from being moved as a whole, so its files
  // are copied one at a time, and those already present are skipped.
  MakeFile(DataFolder(), "ignore-list.txt", "new list");
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_EQ(ReadFileBytes(Join(DataFolder(), "ignore-list.txt")), "new list") << "never overwritten";
  EXPECT_EQ(Configured(), FRoot / "Mine") << "the settings file was copied";
  EXPECT_TRUE(FileExists(Join(OldData(), "ignore-list.txt"))) << "the old folder stays";
}

TEST_F(MigrationTest, OnlyAnIgnoreListAndANewFolderWithOtherFiles) {
  MakeFile(OldData(), "ignore-list.txt", "old list");
  MakeFile(DataFolder(), "notes.txt", "mine");
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_EQ(ReadFileBytes(Join(DataFolder(), "ignore-list.txt")), "old list");
  // There were no old settings to copy, so the file that marks a finished migration is still
  // missing and the next call goes through the work again.
  EXPECT_FALSE(FileExists(SettingsFile()));
  EXPECT_EQ(MigrateOldFolders(), "") << "runs again at the next start and repeats only what it can";
}

// A data folder under the new name that cannot be made (a file stands there): the migration
// ends all the same, says what it did and what not, and leaves the old data where it is.
TEST_F(MigrationTest, NewDataFolderThatCannotBeMade) {
  MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
  MakeFile(OldSnap(), "a.dvsnap");
  MakeFile(NewSnap(), "b.hxsnap");
  // Creates a plain file under the very name the data folder needs, so neither a move nor a copy
  // can succeed.
  MakeFile(Join(FLocal, "Quorvik"), "Halvexa", "a file");
  std::string note;
  ASSERT_NO_THROW(note = MigrateOldFolders());
  // The snapshots "are still in" the old folder here, not "keeps using" as elsewhere, because the
  // setting that would point there cannot be stored. The text stops before the reason for the
  // write error, which depends on the system.
  const std::string start = "Dostrevan is now called Halvexa.\r\n\r\n"
                            "Your snapshots could not be moved and are still in " + OldSnap() + ". The folder " +
                            NewSnap() + " already holds files.\r\n" +
                            "Your settings could not be brought over from " + OldData() + ": " +
                            Join(DataFolder(), "settings.ini") + " could not be written: ";
  // A search that may match only at position 0, which makes it a test for how the note begins.
  EXPECT_EQ(note.rfind(start, 0), 0u) << note;
  EXPECT_NE(note.find(" Halvexa tries again when it next starts.\r\n"), std::string::npos) << note;
  EXPECT_EQ(ReadFileBytes(DataFolder()), "a file");
  EXPECT_EQ(ReadFileBytes(Join(OldData(), "settings.ini")), "[Scan]\r\nFullScan=0\r\n");
  EXPECT_TRUE(FileExists(Join(OldSnap(), "a.dvsnap")));
}

// The states a start killed between two moves leaves behind: the next start finishes the work
// and the settings point at wherever the snapshots are.
TEST_F(MigrationTest, FinishesAMigrationThatEndedHalfway) {
  // The snapshots and backups had moved; the data folder had not.
  MakeFile(OldData(), "settings.ini", "[Paths]\r\nSnapshotFolder=" + OldSnap() + "\r\n");
  MakeFile(OldData(), "ignore-list.txt", "old list");
  MakeFile(NewSnap(), "a.dvsnap");
  MakeFile(NewBackups(), "backup.reg");
  // Nothing moves that the user has to be told about in this run, so the note is empty although
  // the settings and the ignore list are brought over.
  EXPECT_EQ(MigrateOldFolders(), "");
  // The old settings still name the old snapshot folder, which is gone. The stored path has to be
  // corrected even though the snapshots were moved by an earlier start.
  EXPECT_EQ(Configured(), NewSnap());
  EXPECT_EQ(ReadFileBytes(Join(DataFolder(), "ignore-list.txt")), "old list");
  EXPECT_FALSE(DirectoryExists(OldSnap())) << "the old folder is not made again";
}

// A profile and a data folder named with each hard name a file system takes: the snapshots move
// and the settings, which now hold that name, lead back to them.
TEST_F(MigrationTest, HardNamesInTheFolderPaths) {
  int index = 0;
  for (const test::THardName& hard : test::HardNames()) {
    // Skips names not marked as usable for files; they could not become a folder.
    if (!hard.FileName) continue;
    SCOPED_TRACE(hard.Label);
    FProfile = FRoot / ("p" + std::to_string(index) + kPathSeparator + hard.Text);
    // The number is raised only here, so both paths of a round share it. Numbered parents keep the
    // rounds apart even where a file system would treat two of the names as equal.
    FLocal = FRoot / ("l" + std::to_string(index++) + kPathSeparator + hard.Text);
    // The members only feed the expected paths; the code under test reads the variables, so both
    // have to change together.
    FFacts.Env["USERPROFILE"] = FProfile;
    FFacts.Env["LOCALAPPDATA"] = FLocal;
    // Wine keeps its files under Unix names, which cannot hold a lone surrogate.
    if (!ForceDirectories(OldData()) || !WriteWholeFile(Join(OldData(), "settings.ini"), "[Scan]\r\nFullScan=0\r\n"))
      continue;
    MakeFile(OldSnap(), "a.dvsnap");
    EXPECT_EQ(MigrateOldFolders(), Note("Your snapshots were moved to " + NewSnap() + ".\r\n"));
    EXPECT_EQ(GetSnapshotFolder(), NewSnap());
    EXPECT_TRUE(FileExists(Join(NewSnap(), "a.dvsnap")));
  }
}

#ifdef _WIN32
std::wstring Wide(const std::string& path) {
  // A wchar_t is 16 bits wide on Windows, so the UTF-16 units are copied one to one and surrogate
  // pairs stay pairs.
  const std::u16string text = Utf8ToUtf16(path);
  return std::wstring(text.begin(), text.end());
}

void SetReadOnly(const std::string& path, bool readOnly) {
  // FILE_ATTRIBUTE_NORMAL replaces the whole set, so turning read-only off clears the file's other
  // settable attributes too.
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

void RemoveTree(const std::string& path) { std::filesystem::remove_all(std::filesystem::path(Wide(path))); }

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  // The failure value has all bits set and would pass the bit test, so it is ruled out first; a
  // missing file therefore counts as not read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A file another program holds open for itself alone (sharing violation for every other opener).
class THeldOpen {
public:
  // The share mode 0 is what shuts out other openers, even those that only want to read. The file
  // must already exist, because OPEN_EXISTING creates none.
  explicit THeldOpen(const std::string& path)
      : FHandle(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(FHandle, INVALID_HANDLE_VALUE) << path;
  }
  ~THeldOpen() { Release(); }
  // Two copies would close the same handle twice.
  THeldOpen(const THeldOpen&) = delete;
  THeldOpen& operator=(const THeldOpen&) = delete;
  // May be called more than once: the handle is reset after closing, so the destructor does
  // nothing after an early release.
  void Release() {
    if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE FHandle;
};

// Another program has one of the old files open while the folder has to be copied (the new
// one already exists): nothing the user had is left behind in the new settings for good, and
// the next start brings everything over.
TEST_F(MigrationTest, OldFileHeldOpenByAnotherProgram) {
  for (const char* held : {"settings.ini", "ignore-list.txt"}) {
    SCOPED_TRACE(held);
    MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
    MakeFile(OldData(), "ignore-list.txt", "old list");
    MakeFile(OldSnap(), "a.dvsnap");
    MakeFile(DataFolder(), "notes.txt", "mine");
    THeldOpen file(Join(OldData(), held));
    const std::string note = MigrateOldFolders();
    EXPECT_NE(note.find(Join(OldData(), held) + " could not be read: "), std::string::npos) << note;
    EXPECT_NE(note.find("Halvexa tries again when it next starts."), std::string::npos) << note;
    EXPECT_FALSE(FileExists(SettingsFile())) << "the next start must still see that the migration is unfinished";
    // Lets go of the file before the second call, which plays the next start and can now read it.
    file.Release();

    MigrateOldFolders();
    EXPECT_TRUE(FileExists(Join(NewSnap(), "a.dvsnap")));
    EXPECT_EQ(ReadFileBytes(Join(DataFolder(), "ignore-list.txt")), "old list");
    bool full = true;
    std::vector<std::string> unticked;
    LoadScanChoice(full, unticked);
    EXPECT_FALSE(full) << "the old settings came along";
    EXPECT_EQ(ReadFileBytes(Join(OldData(), "settings.ini")), "[Scan]\r\nFullScan=0\r\n") << "the old files stay";
    // The next round needs a machine that has not been migrated: a settings file left in the new
    // folder would end the migration at once, and snapshots left there would block the move.
    RemoveTree(OldData());
    RemoveTree(DataFolder());
    RemoveTree(NewSnap());
  }
}

// A snapshot open in another program while its folder is to move (Windows refuses to rename
// the folder, Wine does not): either way the note says where the snapshots are, and that is
// where the program looks.
TEST_F(MigrationTest, SnapshotHeldOpenByAnotherProgram) {
  MakeFile(OldData(), "settings.ini", "");
  MakeFile(OldSnap(), "a.dvsnap", "snapshot");
  std::string note;
  {
    // The inner block gives up the file before it is read back below; while it is held, that read
    // would fail as well.
    THeldOpen file(Join(OldSnap(), "a.dvsnap"));
    note = MigrateOldFolders();
  }
  const std::string where = GetSnapshotFolder();
  EXPECT_EQ(ReadFileBytes(Join(where, "a.dvsnap")), "snapshot");
  if (where == NewSnap()) {
    EXPECT_EQ(note, Note("Your snapshots were moved to " + NewSnap() + ".\r\n"));
  } else {
    EXPECT_EQ(where, OldSnap());
    EXPECT_NE(note.find("so Halvexa keeps using " + OldSnap() + "."), std::string::npos) << note;
  }
}

// Read-only old files: copies of them are the program's own and can be saved; moved with
// their folder, a read-only settings file that must change gives a true note, not a failed start.
TEST_F(MigrationTest, ReadOnlyOldFiles) {
  MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
  MakeFile(OldData(), "ignore-list.txt", "old list");
  // This file forces copying instead of moving the folder, so the test shows that a copy does not
  // inherit the read-only attribute.
  MakeFile(DataFolder(), "notes.txt", "mine");
  SetReadOnly(Join(OldData(), "settings.ini"), true);
  SetReadOnly(Join(OldData(), "ignore-list.txt"), true);
  EXPECT_EQ(MigrateOldFolders(), "");
  EXPECT_FALSE(IsReadOnly(SettingsFile()));
  EXPECT_FALSE(IsReadOnly(Join(DataFolder(), "ignore-list.txt")));
  EXPECT_NO_THROW(SaveScanChoice(true, {}));
  EXPECT_TRUE(IsReadOnly(Join(OldData(), "settings.ini"))) << "the old file is left as it was";
  // Windows refuses to delete a read-only file, so the attribute is taken off before the temporary
  // tree goes.
  SetReadOnly(Join(OldData(), "settings.ini"), false);
  SetReadOnly(Join(OldData(), "ignore-list.txt"), false);
}

TEST_F(MigrationTest, ReadOnlySettingsMovedWithTheirFolder) {
  MakeFile(OldData(), "settings.ini", "[Scan]\r\nFullScan=0\r\n");
  SetReadOnly(Join(OldData(), "settings.ini"), true);
  MakeFile(OldSnap(), "a.dvsnap");
  // Blocks the snapshot move, so the settings would have to be pointed at the old folder. The new
  // data folder does not exist, so the old one moves whole and its settings file arrives still
  // read-only.
  MakeFile(NewSnap(), "b.hxsnap");
  std::string note;
  ASSERT_NO_THROW(note = MigrateOldFolders());
  // The setting could not be changed, so the note asks the user to choose the old folder, and
  // names the file that stood in the way.
  EXPECT_EQ(note, Note("Your snapshots could not be moved and are still in " + OldSnap() +
                       ". Choose that folder in Options to see them.\r\n"
                       "The folder " + NewSnap() + " already holds files.\r\n"
                       "The settings file " + SettingsFile() + " is read-only, so it was not changed.\r\n"));
  EXPECT_TRUE(FileExists(Join(OldSnap(), "a.dvsnap")));
  EXPECT_EQ(ReadFileBytes(SettingsFile()), "[Scan]\r\nFullScan=0\r\n");
  SetReadOnly(SettingsFile(), false);
}
#endif

TEST_F(MigrationTest, MoveFolderRules) {
  // A missing folder gives false, so a true answer also means that the folder exists.
  EXPECT_FALSE(FolderHasNoFiles(FRoot / "missing"));
  EXPECT_FALSE(MoveFolder(FRoot / "missing", FRoot / "target"));
  // A move without a source must not leave an empty target behind.
  EXPECT_FALSE(DirectoryExists(FRoot / "target"));

  MakeFile(FRoot / "source", "f");
  MakeFile(FRoot / "full", "g");
  // A target with a file in it is refused, and the source has to be left complete.
  EXPECT_FALSE(MoveFolder(FRoot / "source", FRoot / "full"));
  EXPECT_TRUE(FileExists(Join(FRoot / "source", "f")));

  // The target's parents, "deep" and "er", do not exist yet; the move creates them.
  EXPECT_TRUE(MoveFolder(FRoot / "source", Join(Join(FRoot / "deep", "er"), "target")));
  EXPECT_TRUE(FileExists(Join(Join(Join(FRoot / "deep", "er"), "target"), "f")));
}

}  // namespace
}  // namespace hx
