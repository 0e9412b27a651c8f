/*
 * Checks how the changes between two quiet snapshots become ignore-list patterns, and when they
 * must not. Changed rows go into a TNoiseProposer, whose Finish returns the proposals and counts
 * of the rows it left alone; CalibrateNoise reaches the same result from two snapshot files.
 * ApplyNoiseProposals writes the patterns to a list, and a TNoiseFilter built from that list must
 * then hide the same rows. The filter has to be built after the write, since it works with the
 * patterns it has read. Further tests cover an unwritable list, a cancel and snapshots that do not
 * make a pair.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compare/uIgnoreList.h"
#include "compare/uNoiseCalibration.h"
#include "compare/uNoiseFilter.h"
#include "model/uErrors.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using TProposals = std::vector<std::pair<std::string, int64_t>>;

// The part of a diff row that the proposer cases vary; RowOf fills in the rest.
struct TChangedRow {
  TDiffCategory Category;
  std::string Item;
  std::string DetailType;  // "Key", "Folder", "File", or a value type
  // A reason other than hrNone makes a row that is already hidden, which the proposer must pass
  // over without counting it.
  TDiffHideReason Hidden = hrNone;
};

// Items are spelled with the long root name, as rows carry them, while the expected patterns use
// the short one. The detail type tells a key from a value, so "REG_SZ" here stands for a value of
// whatever type.
TChangedRow Key(std::string item) { return {dcRegistry, std::move(item), "Key"}; }
TChangedRow Value(std::string item) { return {dcRegistry, std::move(item), "REG_SZ"}; }
TChangedRow File(std::string item) { return {dcFiles, std::move(item), "File"}; }
TChangedRow Folder(std::string item) { return {dcFiles, std::move(item), "Folder"}; }

// Gives each row the same change, "old" to "new", so that a result depends on category, item,
// detail type and hide reason alone.
TDiffRow RowOf(const TChangedRow& changed) {
  TDiffRow row(changed.Category, dkModified, "", "", changed.Item, changed.DetailType, "old", "new");
  row.Hidden = changed.Hidden;
  return row;
}

// Keeps the order of the proposals, so comparing the result also fixes that order: patterns on C:
// come before HKLM, and HKLM before HKU.
TProposals ProposalsOf(const TNoiseCalibration& calibration) {
  TProposals proposals;
  for (const TNoiseProposal& p : calibration.Proposals) proposals.emplace_back(p.Pattern, p.Rows);
  return proposals;
}

// Proposals pairs a pattern with the number of rows it would hide. Kept and Objects default to 0,
// so a case whose rows all end in proposals can leave them out.
struct TProposeCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold
  // nothing but letters and digits.
  const char* Name;
  std::vector<TChangedRow> Rows;
  TProposals Proposals;
  int64_t Kept = 0;
  int64_t Objects = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure;
// without it the parameter would be shown as raw bytes.
void PrintTo(const TProposeCase& c, std::ostream* os) { *os << c.Name; }

class NoiseProposerTest : public ::testing::TestWithParam<TProposeCase> {};

TEST_P(NoiseProposerTest, ProposesWhatIsSafeAndCountsTheRest) {
  // The profile folder ends in a backslash here while the rows name it without one, so the two
  // spellings must count as the same folder.
  TNoiseProposer proposer({"D:\\Home\\Staff\\me\\"});
  for (const TChangedRow& changed : GetParam().Rows) proposer.Add(RowOf(changed));
  const TNoiseCalibration calibration = proposer.Finish();
  EXPECT_EQ(ProposalsOf(calibration), GetParam().Proposals);
  EXPECT_EQ(calibration.KeptRows, GetParam().Kept);
  EXPECT_EQ(calibration.ObjectRows, GetParam().Objects);
  // In the profile case this is 4 proposed + 2 kept + 0 objects = 6 visible. Rows hidden
  // beforehand are outside the sum: the last case adds four rows, of which two count.
  EXPECT_EQ(calibration.ProposedRows + calibration.KeptRows + calibration.ObjectRows, calibration.VisibleRows)
      << "every visible row is proposed, kept or an object";
}

constexpr const char* kVideo = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video";

// In the Video case the two values first stand for their keys, {A}\0000 and {C}\0000. What changed
// then lies below the siblings {A}, {B} and {C}, so their parent Video becomes the one pattern and
// takes all 5 rows. A place too near a root, or shared by many programs, may not become such a
// parent: rows below it keep patterns of their own, or are counted as kept when they are too
// shallow themselves, as C:\pagefile2.sys is.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoiseProposerTest,
    ::testing::Values(
        TProposeCase{"AValueProposesItsKey",
                     {Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Cache\\Stamp")},
                     {{"HKLM\\SOFTWARE\\Vendor\\App\\Cache", 1}}},
        // What restarting Wine's server changes: display-device keys come and go.
        TProposeCase{"SiblingKeysGiveTheirParent",
                     {Key(std::string(kVideo) + "\\{A}"), Key(std::string(kVideo) + "\\{A}\\0000"),
                      Value(std::string(kVideo) + "\\{A}\\0000\\DriverError"), Key(std::string(kVideo) + "\\{B}"),
                      Value(std::string(kVideo) + "\\{C}\\0000\\DriverDateData")},
                     {{"HKLM\\System\\CurrentControlSet\\Control\\Video", 5}}},
        TProposeCase{"SiblingFilesGiveTheirFolderOneSiblingDoesNot",
                     {File("C:\\ProgramData\\Vendor\\Logs\\a.log"), File("C:\\ProgramData\\Vendor\\Logs\\B.LOG"),
                      File("C:\\ProgramData\\Vendor\\Cache\\only.bin")},
                     {{"C:\\ProgramData\\Vendor\\Cache\\only.bin", 1}, {"C:\\ProgramData\\Vendor\\Logs", 2}}},
        TProposeCase{"CoveredRowsJoinTheirCover",
                     {Key("HKEY_CURRENT_USER\\Software\\Vendor\\App"),
                      Value("HKEY_CURRENT_USER\\Software\\Vendor\\App\\Sub\\x"),
                      Key("HKEY_CURRENT_USER\\Software\\VENDOR\\APP\\Sub")},
                     {{"HKCU\\Software\\Vendor\\App", 3}}},
        TProposeCase{"NothingNearARoot",
                     {File("C:\\pagefile2.sys"), File("C:\\Windows\\win.ini"), Folder("C:\\"),
                      Key("HKEY_CURRENT_USER\\Software\\Foo"), Key("HKEY_CURRENT_CONFIG"),
                      Key("HKEY_USERS\\S-1-5-21-1\\Software\\Foo"), Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Foo"),
                      Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{1}")},
                     {},
                     8},
        TProposeCase{"AValueOfAShallowKeyProposesItself",
                     {Value("HKEY_CURRENT_USER\\Software\\Wine\\Version"), Value("HKEY_CURRENT_USER\\Software\\x")},
                     {{"HKCU\\Software\\Wine\\Version", 1}},
                     1},
        TProposeCase{"OtherViewsCountAsTheirOwnDepth",
                     {Key("HKEY_USERS\\S-1-5-21-1\\Software\\Foo\\Bar"),
                      Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Foo\\Bar"),
                      Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32")},
                     {{"HKLM\\SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32", 1},
                      {"HKLM\\SOFTWARE\\WOW6432Node\\Foo\\Bar", 1},
                      {"HKU\\S-1-5-21-1\\Software\\Foo\\Bar", 1}}},
        // Two programs' folders side by side are two proposals, never the folder they share.
        TProposeCase{"SharedPlacesAreNeverTheirCommonParent",
                     {Folder("C:\\Users\\ann\\AppData\\Local\\A"), File("C:\\Users\\ann\\AppData\\Local\\A\\x"),
                      Folder("C:\\Users\\ann\\AppData\\Local\\B"),
                      Key("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\SvcA"),
                      Key("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\SvcB")},
                     {{"C:\\Users\\ann\\AppData\\Local\\A", 2},
                      {"C:\\Users\\ann\\AppData\\Local\\B", 1},
                      {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\SvcA", 1},
                      {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\SvcB", 1}}},
        TProposeCase{"SharedPlacesThemselvesAreKept",
                     {Folder("C:\\Users\\ann\\AppData\\Roaming"),
                      Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\x")},
                     {{"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\x", 1}},
                     1},
        // The profile here is three levels deep: neither it nor its own folders are proposed.
        TProposeCase{"TheProfileFolderIsNeverCovered",
                     {Folder("D:\\Home\\Staff\\me"), File("D:\\Home\\Staff\\me\\a.txt"),
                      File("D:\\Home\\Staff\\me\\Docs\\x.txt"), File("D:\\Home\\Staff\\me\\Docs\\y.txt"),
                      File("D:\\Home\\Staff\\me\\AppData\\Local\\p"), File("D:\\Home\\Staff\\me\\AppData\\Local\\q")},
                     {{"D:\\Home\\Staff\\me\\AppData\\Local\\p", 1},
                      {"D:\\Home\\Staff\\me\\AppData\\Local\\q", 1},
                      {"D:\\Home\\Staff\\me\\Docs\\x.txt", 1},
                      {"D:\\Home\\Staff\\me\\Docs\\y.txt", 1}},
                     2},
        TProposeCase{"HiddenRowsArePassedOverObjectsCounted",
                     {{dcRegistry, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Cache\\Stamp", "REG_SZ", hrBackground},
                      {dcRegistry, "HKEY_CLASSES_ROOT\\Vendor\\App\\Cache", "Key", hrDuplicate},
                      {dcPrograms, "HKLM64\\...\\Uninstall\\App", "Program"},
                      {dcServices, "Svc", "Service"}},
                     {},
                     0,
                     2}),
    [](const auto& info) { return std::string(info.param.Name); });

// Whatever a name holds, the proposal for it goes into the ignore list as one line that hides
// that row when the list is read back.
TEST(NoiseProposerHardNames, EveryProposalHidesItsRowFromTheListItWasWrittenTo) {
  test::TTempFolder folder;
  for (const test::THardName& name : test::HardNames()) {
    // A backslash would split the name into several path levels, and an empty name would leave the
    // item ending in a backslash; neither tests one name.
    if (name.Text.empty() || name.Text.find('\\') != std::string::npos) continue;
    SCOPED_TRACE(name.Label);
    const std::string list = folder / (std::string(name.Label) + ".txt");
    // Both rows use the same list file, so the second pattern is appended to a list that already
    // holds the first.
    for (const TChangedRow& changed : {Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\" + name.Text),
                                 File("C:\\ProgramData\\Vendor\\App\\" + name.Text)}) {
      TNoiseProposer proposer({});
      proposer.Add(RowOf(changed));
      const TNoiseCalibration calibration = proposer.Finish();
      // Stops here on a failure, because the next line indexes the first proposal.
      ASSERT_EQ(calibration.Proposals.size(), 1u);
      const std::string& pattern = calibration.Proposals[0].Pattern;
      // A line break inside the pattern would split it into two list lines. The cast makes UTF-8
      // bytes above 0x7F compare as 128 to 255 instead of as negative numbers.
      for (char c : pattern) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << "a control code in the line";
      ApplyNoiseProposals(list, calibration.Proposals);
      // A fresh row, not yet hidden, is classified by a filter that reads the list back from disk.
      TDiffRow row = RowOf(changed);
      TNoiseFilter(list).Classify(row);
      EXPECT_EQ(row.Hidden, hrBackground) << pattern;
      // Proves that the written line hid the row: a built-in rule would have left a different
      // note.
      EXPECT_EQ(row.HideNote, "Your ignore list");
    }
  }
}

// A quiet pair as a generator makes it: background noise beside rows no pattern may take.
class NoiseCalibrationTest : public ::testing::Test {
protected:
  // FFolder must stay the first member, since the paths below are built from it and members are
  // initialised in the order of their declaration.
  test::TTempFolder FFolder;
  std::string FList = FFolder / "ignore-list.txt";
  std::string FOlder = FFolder / "older.hxsnap";
  std::string FNewer = FFolder / "newer.hxsnap";

  NoiseCalibrationTest() {
    // The order of the entries matters: the changes below reach them by index, where Files[4] and
    // [5] are the two logs and Files[6] is C:\boot.ini.
    const test::TShape base{{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Agent\\State", {{"Tick", test::kRegSz, "1"}}},
                             {"HKEY_CURRENT_USER\\Quiet", {{"Count", test::kRegDword, "1"}}}},
                            {{"C:\\", true},
                             {"C:\\ProgramData", true},
                             {"C:\\ProgramData\\Vendor", true},
                             {"C:\\ProgramData\\Vendor\\Logs", true},
                             {"C:\\ProgramData\\Vendor\\Logs\\a.log", false, 1},
                             {"C:\\ProgramData\\Vendor\\Logs\\b.log", false, 1},
                             {"C:\\boot.ini", false, 1}},
                            {}};
    // Starting from a copy makes the edits below the whole difference: two values, three file
    // sizes and one added program, six rows in all.
    test::TShape newer = base;
    newer.Keys[0].Values[0].Data = "2";
    newer.Keys[1].Values[0].Data = "2";
    newer.Files[4].Size = 2;
    newer.Files[5].Size = 2;
    newer.Files[6].Size = 2;
    newer.Objects.push_back({"Program", "HKLM64\\x\\App", "App"});
    test::BuildShapeSnapshot(FOlder, base);
    test::BuildShapeSnapshot(FNewer, newer);
  }
};

TEST_F(NoiseCalibrationTest, ProposesAppliesAndThenFindsNothingMoreToHide) {
  std::vector<std::string> phases;
  // The empty braces leave out the cancel callback; the lambda after them records the name of each
  // phase reported.
  const TNoiseCalibration first = CalibrateNoise(FOlder, FNewer, TNoiseFilter(FList), {"C:\\Users\\me"}, {},
                                                 [&](const std::string& phase, int64_t) { phases.push_back(phase); });
  EXPECT_EQ(ProposalsOf(first),
            (TProposals{{"C:\\ProgramData\\Vendor\\Logs", 2}, {"HKLM\\SOFTWARE\\Vendor\\Agent\\State", 1}}));
  EXPECT_EQ(first.VisibleRows, 6);
  // Both lie directly under a root or a first-level key, too shallow for a pattern, so they stay
  // visible.
  EXPECT_EQ(first.KeptRows, 2) << "C:\\boot.ini and HKCU\\Quiet\\Count";
  EXPECT_EQ(first.ObjectRows, 1);
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.back(), "Proposing patterns");
  EXPECT_EQ(NoiseProposalText(first.Proposals[0]), "C:\\ProgramData\\Vendor\\Logs  (2 rows)");
  // rfind with position 0 tests whether the text starts with this line. The 3 is the sum of 2 rows
  // under Logs and 1 under State.
  EXPECT_EQ(NoiseCalibrationSummary(first).rfind("2 patterns would hide 3 of the 6 visible rows.\n", 0), 0u)
      << NoiseCalibrationSummary(first);
  EXPECT_FALSE(FileExists(FList)) << "proposing writes nothing";
  EXPECT_NE(CalibrationApplyProblem(first), "") << "a program changed: the other rows may be its own";
  // Clearing the object count in a copy shows that the changed program alone caused the refusal.
  TNoiseCalibration quiet = first;
  quiet.ObjectRows = 0;
  EXPECT_EQ(CalibrationApplyProblem(quiet), "");

  // This call receives the proposals without the counts, so it writes them although
  // CalibrationApplyProblem objected; asking first is up to the caller.
  ApplyNoiseProposals(FList, first.Proposals);
  std::string text;
  ASSERT_TRUE(ReadListText(FList, text));
  EXPECT_EQ(ListPatternLines(text),
            (std::vector<std::string>{"C:\\ProgramData\\Vendor\\Logs", "HKLM\\SOFTWARE\\Vendor\\Agent\\State"}));

  // Needs a new filter, because the one used for the first run was built before the list existed.
  const TNoiseCalibration second = CalibrateNoise(FOlder, FNewer, TNoiseFilter(FList), {"C:\\Users\\me"});
  EXPECT_TRUE(second.Proposals.empty());
  // The 3 rows covered by the list are gone, which leaves 2 kept + 1 object = 3.
  EXPECT_EQ(second.VisibleRows, first.KeptRows + first.ObjectRows);
}

TEST_F(NoiseCalibrationTest, AListThatCannotBeWrittenSaysHowManyPatternsWentIn) {
  // The list's folder would have to be where this plain file is, so it cannot be created and the
  // first pattern already fails.
  test::WriteFileBytes(FFolder / "plain", "a file, not a folder");
  const std::string list = FFolder / "plain" + kPathSeparator + "ignore-list.txt";
  try {
    ApplyNoiseProposals(list, {{"C:\\ProgramData\\Vendor\\Logs", 2}, {"HKLM\\SOFTWARE\\Vendor\\Agent\\State", 1}});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // Compares the start of the message alone, since the cause that follows comes from the system.
    EXPECT_EQ(e.Message().rfind("0 of 2 patterns were added to the ignore list before this failure: ", 0), 0u)
        << e.Message();
  }
}

TEST_F(NoiseCalibrationTest, ACancelEndsItWithoutProposals) {
  // The callback asks for a cancel at once; the result must be an exception, not a calibration
  // with partial counts.
  EXPECT_THROW(CalibrateNoise(FOlder, FNewer, TNoiseFilter(FList), {}, [] { return true; }), EScanCanceled);
}

TEST(NoiseCalibrationPair, OnlyOneComputerAndOneScopeCanCalibrate) {
  TSnapshotMeta older, newer;
  older.ComputerName = newer.ComputerName = "PC";
  older.ScopeDescription = "Registry;HKLM";
  // Differs from the older scope in letter case alone, which must not count as a difference.
  newer.ScopeDescription = "registry;hklm";
  EXPECT_EQ(CalibrationPairProblem(older, newer), "");
  newer.ComputerName = "OTHER";
  EXPECT_EQ(CalibrationPairProblem(older, newer),
            "These snapshots are of two computers (PC and OTHER): calibrate with two snapshots of one computer, "
            "taken with nothing installed in between.");
  // "pc" against "PC" passes as one computer, so the message that follows is about the scope. It
  // quotes the older description first.
  newer.ComputerName = "pc";
  newer.ScopeDescription = "Registry;HKLM;Files;C:\\";
  EXPECT_EQ(CalibrationPairProblem(older, newer),
            "These snapshots recorded different items (Registry;HKLM | Registry;HKLM;Files;C:\\): calibrate with two "
            "snapshots taken with the same choices.");
}

}  // namespace
}  // namespace hx
