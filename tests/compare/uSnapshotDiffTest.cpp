/*
 * Builds pairs of small snapshot files from in-memory shapes, compares them and holds the
 * resulting rows against expected ones. The fixture owns a temporary folder, the two file paths
 * and a fixed system, so a test calls Build first and only then Compare or one of the comparer's
 * own entry points. Pairs that need nothing but input and expected rows sit in one table, which a
 * parameterised test runs through ExpectSameRows. The fixture tests after it cover what a table
 * cannot express: the row limit, delivery to a sink, cancellation, untouched input files and error
 * messages. The last two tests check the SQL helpers on their own, without snapshots.
 */
#include "compare/uSnapshotDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "compare/uDiffQueries.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "model/uUtil.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/support/uHardInputs.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

// File times count 100-nanosecond ticks from 1601, as Windows does. The two differ by 10^14 ticks,
// which is 10,000,000 seconds or about 115.7 days, so a row that shows the wrong one is plain to
// see.
constexpr int64_t kT1 = 133000000000000000LL;  // 2022-06-18 04:26:40 UTC
constexpr int64_t kT2 = 133100000000000000LL;  // 2022-10-11 22:13:20 UTC

// These are the type numbers of the Windows registry, so a value of type 2 is expected to be
// listed as REG_EXPAND_SZ.
constexpr uint32_t kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4;

using TValueShape = test::TShapeValue;
using TKeyShape = test::TShapeKey;
using TFileShape = test::TShapeFile;
using TObjectShape = test::TShapeObject;
using TSnapShape = test::TShape;
using test::Plus;

void BuildSnapshot(const std::string& APath, const TSnapShape& AShape) { test::BuildShapeSnapshot(APath, AShape); }

// The tables fill this by position, so the order of the fields matters: a new field belongs at the
// end with a default. Hidden and Note have defaults because a row that stays visible carries
// neither.
struct TExpectedRow {
  TDiffCategory Category;
  TDiffKind Kind;
  std::string Group, Item, Type, Old, New;
  TDiffHideReason Hidden = hrNone;
  std::string Note;
};

// The statement a row comes from, in the order the statements run.
int StatementRank(TDiffCategory ACategory, TDiffKind AKind, const std::string& AType) {
  // Values come after keys, and the step of 3 leaves room for the three kinds of key row. A
  // registry row whose type is REG_SZ therefore ranks 3 above a key row of the same kind.
  const int keyOrValue = ACategory == dcRegistry && AType != "Key" ? 3 : 0;
  // The factor 10 keeps the categories apart, since the other two parts together stay below it.
  // Changing the order of the comparer's statements means changing this formula too.
  return static_cast<int>(ACategory) * 10 + keyOrValue + static_cast<int>(AKind);
}

// Joins all compared fields into one line, so that a mismatch prints as a readable row and one
// string comparison covers everything, including the hide reason as its number and the note. Both
// overloads of Ranked go through here, which keeps the actual and the expected side in the same
// format.
std::string RowText(TDiffCategory ACategory, TDiffKind AKind, const std::string& AGroup, const std::string& AItem,
                    const std::string& AType, const std::string& AOld, const std::string& ANew, TDiffHideReason AHidden,
                    const std::string& ANote) {
  return std::string(DiffCategoryName(ACategory)) + " | " + DiffKindName(AKind) + " | " + AGroup + " | " + AItem +
         " | " + AType + " | " + AOld + " | " + ANew + " | hidden " + std::to_string(AHidden) + " " + ANote;
}

using TRankedRows = std::vector<std::pair<int, std::string>>;

TRankedRows Ranked(const TDiffRowList& ARows) {
  TRankedRows result;
  for (const auto& r : ARows) {
    // An expected row has a single Group, and only the label goes into the text. The key is
    // therefore checked here, or a wrong one would pass unnoticed.
    EXPECT_EQ(r->GroupKey, r->GroupLabel) << r->Item;
    result.emplace_back(StatementRank(r->Category, r->Kind, r->DetailType),
                        RowText(r->Category, r->Kind, r->GroupLabel, r->Item, r->DetailType, r->OldValue, r->NewValue,
                                r->Hidden, r->HideNote));
  }
  return result;
}

// The counterpart for expected rows. It ranks by the same function, so both lists sort alike in
// ExpectSameRows.
TRankedRows Ranked(const std::vector<TExpectedRow>& ARows) {
  TRankedRows result;
  for (const TExpectedRow& r : ARows)
    result.emplace_back(StatementRank(r.Category, r.Kind, r.Type),
                        RowText(r.Category, r.Kind, r.Group, r.Item, r.Type, r.Old, r.New, r.Hidden, r.Note));
  return result;
}

// Statements run in a fixed order; within one, SQLite's order is free, so rows are compared
// after sorting inside each statement.
void ExpectSameRows(const TDiffRowList& AActual, const std::vector<TExpectedRow>& AExpected) {
  TRankedRows actual = Ranked(AActual);
  // This has to run before the sort below, which would hide rows that came out of statement order.
  // Only the ranks are compared, so rows of one statement may come in any order.
  EXPECT_TRUE(std::is_sorted(actual.begin(), actual.end(), [](const auto& a, const auto& b) {
    return a.first < b.first;
  })) << "rows left their statement order";
  TRankedRows expected = Ranked(AExpected);
  // Pairs sort by rank first and by text second, which brings rows of one statement into the same
  // order on both sides.
  std::sort(actual.begin(), actual.end());
  std::sort(expected.begin(), expected.end());
  // The ranks are dropped for the final comparison. Nothing is lost, because a rank follows from
  // the category, kind and type that the text already holds, and a failure then shows only rows.
  std::vector<std::string> actualTexts, expectedTexts;
  for (const auto& r : actual) actualTexts.push_back(r.second);
  for (const auto& r : expected) expectedTexts.push_back(r.second);
  EXPECT_EQ(actualTexts, expectedTexts);
}

// Going through u8string tells the library that the bytes are UTF-8. A path made from a plain
// string would be read in the platform's narrow encoding, which can differ.
std::filesystem::path FsPath(const std::string& AUtf8) {
  return std::filesystem::path(std::u8string(AUtf8.begin(), AUtf8.end()));
}

// Snapshot files live under names with an apostrophe, a percent sign and an underscore, so
// every comparison also proves that file names never break a statement.
class SnapshotDiff : public ::testing::Test {
protected:
  void SetUp() override {
    // FTemp and this folder must exist before the file names below are of use. The ASSERT ends the
    // test here if the folder cannot be made, instead of letting every later step fail for a less
    // obvious reason.
    FFolder = FTemp / "O'Brien's 100%_snapshots";
    ASSERT_TRUE(ForceDirectories(FFolder));
    FOlder = FFolder + "/it's older.hxsnap";
    FNewer = FFolder + "/it's newer.hxsnap";
  }

  // Must run before Compare, which expects both files to exist.
  void Build(const TSnapShape& AOlder, const TSnapShape& ANewer) {
    BuildSnapshot(FOlder, AOlder);
    BuildSnapshot(FNewer, ANewer);
  }

  // Runs the comparison on the two files of the fixture. A limit of 0 means no limit, and the flag
  // is copied out only when the caller asks for it. When the comparison throws, the caller's flag
  // keeps its old value, while rows already put into ARows stay there.
  int64_t Compare(TDiffRowList& ARows, int32_t AMaxRows = 0, bool* ATruncated = nullptr,
                  const TSnapshotCancelFunc& ACancel = {}, const TSnapshotProgressProc& AProgress = {}) {
    // Starts as true so that a comparison that forgot to set the flag would fail the tests that
    // expect a complete result.
    bool truncated = true;
    const int64_t count = CompareSnapshots(FOlder, FNewer, ARows, AMaxRows, truncated, ACancel, AProgress);
    if (ATruncated != nullptr) *ATruncated = truncated;
    return count;
  }

  // Fixed local time (UTC) so file times print the same everywhere.
  TMemSystemFacts FSystem;
  // Members are built from top to bottom and destroyed in reverse. FSystem thus exists before the
  // override receives its address and outlives it, so keep the two in this order.
  TPlatformOverride FOverride{nullptr, nullptr, &FSystem};
  test::TTempFolder FTemp;
  std::string FFolder, FOlder, FNewer;
};

// Parent keys shared by the shapes below. They must stay above kBase, because constants in one
// source file are initialised in the order they are written.
const TKeyShape kHklm{"HKEY_LOCAL_MACHINE", {}};
const TKeyShape kHklmSoftware{"HKEY_LOCAL_MACHINE\\SOFTWARE", {}};
const TKeyShape kHkcu{"HKEY_CURRENT_USER", {}};
const TKeyShape kHkcuSoftware{"HKEY_CURRENT_USER\\Software", {}};

// The common ground of most pairs: whatever both sides take from here must produce no row. A shape
// lists keys, then files, then objects. Report.txt gives neither time nor attributes; the shape's
// defaults for these are what the expected rows print as 2022-06-18 04:26:40 and Attr 0x20.
const TSnapShape kBase{
    {kHklm,
     kHklmSoftware,
     {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {{"Path", kSz, "C:\\Vendor"}, {"Level", kDword, "0x00000003 (3)"}}}},
    {{"C:\\", true, 0, 0, 0x10}, {"C:\\Data", true, 0, kT1, 0x10}, {"C:\\Data\\Report.txt", false, 10}},
    {{"Program", "HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App", "App", "1.0", "Maker",
      "C:\\App", "C:\\App\\uninstall.exe"},
     {"Service", "Svc", "Service one", "C:\\svc.exe", "Automatic", "Own process", ""}}};

// Notes are part of the compared text, so this must match the comparer's wording character for
// character.
const std::string kHiveNote =
    "Windows had this part of the registry loaded during only one of the two snapshots (it loads it only while "
    "working with drivers or updates)";
const std::string kClassesNote =
    "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes or HKEY_CURRENT_USER\\Software\\Classes";

// One row of the table. Name also becomes part of the test's name, so it has to be unique and may
// hold only letters, digits and underscores.
struct TDiffCase {
  const char* Name;
  TSnapShape Older, Newer;
  std::vector<TExpectedRow> Rows;
};

// GoogleTest finds this by its name and signature. Without it, a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const TDiffCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// Key rows are grouped by their root, the text before the first backslash:
// HKEY_LOCAL_MACHINE\SOFTWARE\New gives HKEY_LOCAL_MACHINE. For a path without a backslash, find
// returns npos and substr then yields the whole path.
TExpectedRow AddedKey(const std::string& APath, TDiffHideReason AHidden = hrNone, const std::string& ANote = "") {
  const std::string root = APath.substr(0, APath.find('\\'));
  return {dcRegistry, dkAdded, root, APath, "Key", "", "", AHidden, ANote};
}

// Changing the kind is enough, because a key row has no old or new value that would have to swap
// sides.
TExpectedRow RemovedKey(const std::string& APath, TDiffHideReason AHidden = hrNone, const std::string& ANote = "") {
  TExpectedRow row = AddedKey(APath, AHidden, ANote);
  row.Kind = dkRemoved;
  return row;
}

// The note for a row whose counterpart can be named exactly, unlike kClassesNote, which can only
// offer two possible places.
std::string SameAs(const std::string& APath) { return "Same as " + APath; }

// The system account's hive, which the rows under HKEY_USERS\.DEFAULT are expected to point to.
const TKeyShape kHkuSystemHive{"HKEY_USERS\\S-1-5-18\\Software", {}};

// Builds the table in which each case holds a name, the older shape, the newer shape and the rows
// expected from them. Expected rows may be written in any order, since ExpectSameRows sorts them
// by statement and text.
std::vector<TDiffCase> DiffCases() {
  std::vector<TDiffCase> cases;
  cases.push_back({"IdenticalPair", kBase, kBase, {}});

  // Names that differ only in case are the same item, so the newer side is written out in full
  // with other spellings and only Notes.txt yields a row. Its size goes from 10 to 2048 bytes,
  // shown as 10 B and 2.0 KB. The row takes the spelling of the newer snapshot.
  cases.push_back(
      {"CaseOnlyPathChange",
       Plus(kBase,
            {{{"HKEY_CURRENT_USER\\Software\\Tool", {{"Mode", kSz, "on"}}}}, {{"C:\\Data\\Notes.txt", false, 10}}, {}}),
       {{kHklm,
         {"HKEY_LOCAL_MACHINE\\software", {}},
         {"HKEY_LOCAL_MACHINE\\SOFTWARE\\VENDOR", {{"PATH", kSz, "C:\\Vendor"}, {"level", kDword, "0x00000003 (3)"}}},
         {"hkey_current_user\\software\\TOOL", {{"mode", kSz, "on"}}}},
        {{"C:\\", true, 0, 0, 0x10},
         {"c:\\DATA", true, 0, kT1, 0x10},
         {"C:\\DATA\\report.TXT", false, 10},
         {"C:\\DATA\\NOTES.TXT", false, 2048}},
        {{"PROGRAM", "hklm64\\software\\microsoft\\windows\\currentversion\\uninstall\\app", "App", "1.0", "Maker",
          "C:\\App", "C:\\App\\uninstall.exe"},
         {"service", "SVC", "Service one", "C:\\svc.exe", "Automatic", "Own process", ""}}},
       {{dcFiles, dkModified, "C:\\", "C:\\DATA\\NOTES.TXT", "File", "10 B | 2022-06-18 04:26:40 | Attr 0x20",
         "2.0 KB | 2022-06-18 04:26:40 | Attr 0x20"}}});

  // A value without a name is listed as (Default), and a change of type shows both types. The
  // snapshot stores the DWORD with its signed reading, -1, but the row must show the unsigned one:
  // 4294967296 - 1 = 4294967295.
  cases.push_back({"DefaultValue",
                   Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Old", {{"", kDword, "0xFFFFFFFF (-1)"}}}}, {}, {}}),
                   Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Old", {{"", kSz, ""}}},
                                 {"HKEY_LOCAL_MACHINE\\SOFTWARE\\New", {{"", kSz, "hello"}}}},
                                {},
                                {}}),
                   {AddedKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\New"),
                    {dcRegistry, dkAdded, "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\SOFTWARE\\New\\(Default)",
                     "REG_SZ", "", "hello"},
                    {dcRegistry, dkModified, "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Old\\(Default)",
                     "REG_DWORD -> REG_SZ", "0xFFFFFFFF (4294967295)", ""}}});

  // The text of Path is the same on both sides, yet the new type alone makes it modified. Count
  // keeps its type, so the type is shown once, and its stored -2 appears as 4294967296 - 2 =
  // 4294967294.
  cases.push_back({"StringBecomesExpandable",
                   Plus(kBase, {{{"HKEY_CURRENT_USER\\Environment",
                                  {{"Path", kSz, "%SystemRoot%\\bin"}, {"Count", kDword, "0x00000001 (1)"}}}},
                                {},
                                {}}),
                   Plus(kBase, {{{"HKEY_CURRENT_USER\\Environment",
                                  {{"Path", kExpandSz, "%SystemRoot%\\bin"}, {"Count", kDword, "0xFFFFFFFE (-2)"}}}},
                                {},
                                {}}),
                   {{dcRegistry, dkModified, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Environment\\Path",
                     "REG_SZ -> REG_EXPAND_SZ", "%SystemRoot%\\bin", "%SystemRoot%\\bin"},
                    {dcRegistry, dkModified, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Environment\\Count", "REG_DWORD",
                     "0x00000001 (1)", "0xFFFFFFFE (4294967294)"}}});

  // A new key does not stand for its contents: the key gets one row and each of its three values
  // another, four in all.
  cases.push_back(
      {"NewKeyWithThreeValues",
       kBase,
       Plus(kBase, {{{"HKEY_CURRENT_USER\\Software\\NewApp",
                      {{"", kSz, "d"}, {"Answer", kDword, "0x0000002A (42)"}, {"Blob", kBinary, "00 FF"}}}},
                    {},
                    {}}),
       {AddedKey("HKEY_CURRENT_USER\\Software\\NewApp"),
        {dcRegistry, dkAdded, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\NewApp\\(Default)", "REG_SZ", "", "d"},
        {dcRegistry, dkAdded, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\NewApp\\Answer", "REG_DWORD", "",
         "0x0000002A (42)"},
        {dcRegistry, dkAdded, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\NewApp\\Blob", "REG_BINARY", "",
         "00 FF"}}});

  // A hive present on one side only was merely loaded or unloaded, so its keys and values are
  // listed but hidden. DRIVERSX begins with the same letters and must stay visible, which shows
  // that the match ends at a whole path component.
  cases.push_back({"DriversHiveInNewerOnly",
                   kBase,
                   Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\DRIVERS", {}},
                                 {"HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase", {{"Version", kSz, "1"}}},
                                 {"HKEY_LOCAL_MACHINE\\DRIVERSX", {}},
                                 {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", {}}},
                                {},
                                {}}),
                   {AddedKey("HKEY_LOCAL_MACHINE\\DRIVERS", hrHiveLoad, kHiveNote),
                    AddedKey("HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase", hrHiveLoad, kHiveNote),
                    AddedKey("HKEY_LOCAL_MACHINE\\DRIVERSX"),
                    AddedKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other"),
                    {dcRegistry, dkAdded, "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase\\Version",
                     "REG_SZ", "", "1", hrHiveLoad, kHiveNote}}});

  // With the hive in both snapshots, its contents can be compared like any other part of the
  // registry.
  const TSnapShape withDrivers =
      Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\DRIVERS", {}}, {"HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase", {}}}, {}, {}});
  // The new key is a real change here and stays visible, in contrast to the case before.
  cases.push_back({"DriversHiveInBoth",
                   withDrivers,
                   Plus(withDrivers, {{{"HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase\\New", {}}}, {}, {}}),
                   {AddedKey("HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase\\New")}});

  // Wildcards in a probe's prefix are literal: a root that differs from HKEY_LOCAL_MACHINE only
  // where the prefix has an underscore must not count as the hive being present.
  cases.push_back(
      {"UnderscoreInHiveProbeIsLiteral",
       Plus(kBase,
            {{{"HKEY_LOCAL_MACHINE\\COMPONENTS\\Sub", {}}, {"HKEY_LOCAL.MACHINE\\COMPONENTS\\Sub", {}}}, {}, {}}),
       Plus(kBase, {{{"HKEY_LOCAL.MACHINE\\COMPONENTS\\Sub", {}}}, {}, {}}),
       {RemovedKey("HKEY_LOCAL_MACHINE\\COMPONENTS\\Sub", hrHiveLoad, kHiveNote)}});

  // Holds HKEY_CLASSES_ROOT together with both places it is merged from, the machine's and the
  // user's Classes keys, each with a key below it.
  const TSnapShape classes = Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", {}},
                                          {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt", {}},
                                          kHkcu,
                                          kHkcuSoftware,
                                          {"HKEY_CURRENT_USER\\Software\\Classes", {}},
                                          {"HKEY_CURRENT_USER\\Software\\Classes\\.abc", {}},
                                          {"HKEY_CLASSES_ROOT", {}},
                                          {"HKEY_CLASSES_ROOT\\.txt", {}}},
                                         {},
                                         {}});
  // One new file class as Windows would show it: once in the machine's Classes key and once more
  // in the merged view.
  const TSnapShape classesChange{
      {{"HKEY_CLASSES_ROOT\\.new", {{"", kSz, "NewFile"}}}, {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.new", {}}},
      {},
      {}};
  // Both sources are in both snapshots, so the rows of the merged view repeat what is listed
  // elsewhere and are hidden, the value along with its key. The row under HKEY_LOCAL_MACHINE stays
  // visible, so the change still appears once.
  cases.push_back({"ClassesViewsInBoth",
                   classes,
                   Plus(classes, classesChange),
                   {AddedKey("HKEY_CLASSES_ROOT\\.new", hrDuplicate, kClassesNote),
                    {dcRegistry, dkAdded, "HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\.new\\(Default)", "REG_SZ", "",
                     "NewFile", hrDuplicate, kClassesNote},
                    AddedKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.new")}});

  // The user classes key exists in the older snapshot, but nothing below it.
  TSnapShape classesWithoutUserPart = classes;
  // Works on a copy, because the complete shape is needed again as the newer side of the next
  // case.
  std::erase_if(classesWithoutUserPart.Keys,
                [](const TKeyShape& k) { return k.Path == "HKEY_CURRENT_USER\\Software\\Classes\\.abc"; });
  // Without anything below the user's Classes key in the older snapshot, the merged view may show
  // changes that have no row elsewhere, so its rows must stay visible and carry no note. The key
  // .abc counts as added because only the newer side has it.
  cases.push_back(
      {"ClassesViewMissingFromOlder",
       classesWithoutUserPart,
       Plus(classes, classesChange),
       {AddedKey("HKEY_CLASSES_ROOT\\.new"),
        {dcRegistry, dkAdded, "HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\.new\\(Default)", "REG_SZ", "", "NewFile"},
        AddedKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.new"),
        AddedKey("HKEY_CURRENT_USER\\Software\\Classes\\.abc")}});

  // The current user's profile folder is bob's, one hive names alice's and the other names none,
  // so neither can be tied to HKEY_CURRENT_USER.
  const TSnapShape twoUsers = Plus(
      kBase, {{kHkcu,
               {"HKEY_CURRENT_USER\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\bob"}}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1001", {}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1002", {}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1001\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\alice"}}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1002\\Software", {}}},
              {},
              {}});
  // With two hives to choose from and no match, guessing could hide another user's changes. Both
  // rows must therefore stay visible.
  cases.push_back({"TwoUserHivesWithoutProfileMatch",
                   twoUsers,
                   Plus(twoUsers, {{{"HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Foo", {}},
                                    {"HKEY_USERS\\S-1-5-21-1-2-3-1002\\Software\\Bar", {}}},
                                   {},
                                   {}}),
                   {AddedKey("HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Foo"),
                    AddedKey("HKEY_USERS\\S-1-5-21-1-2-3-1002\\Software\\Bar")}});

  // The profile folder carries an apostrophe into the hive probe.
  const TSnapShape profileUser = Plus(
      kBase, {{kHkcu,
               {"HKEY_CURRENT_USER\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\O'Brien"}}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1001\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\O'Brien"}}},
               {"HKEY_USERS\\S-1-5-21-1-2-3-1002\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\alice"}}}},
              {},
              {}});
  // The hive 1001 has the same profile folder as HKEY_CURRENT_USER, so its rows are duplicates.
  // Its _Classes twin corresponds to Software\Classes below the current user, which is why the
  // second note has a longer path. The other user's row stays visible.
  cases.push_back({"UserHiveFoundByProfile",
                   profileUser,
                   Plus(profileUser, {{{"HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Foo", {}},
                                       {"HKEY_USERS\\S-1-5-21-1-2-3-1001_Classes\\.x", {}},
                                       {"HKEY_USERS\\S-1-5-21-1-2-3-1002\\Software\\Bar", {}}},
                                      {},
                                      {}}),
                   {AddedKey("HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Foo", hrDuplicate,
                             SameAs("HKEY_CURRENT_USER\\Software\\Foo")),
                    AddedKey("HKEY_USERS\\S-1-5-21-1-2-3-1001_Classes\\.x", hrDuplicate,
                             SameAs("HKEY_CURRENT_USER\\Software\\Classes\\.x")),
                    AddedKey("HKEY_USERS\\S-1-5-21-1-2-3-1002\\Software\\Bar")}});

  // Without a profile folder the only direct user hive is the answer; its _Classes twin and a
  // root that matches "HKEY_USERS" only if "_" were a wildcard do not count as candidates.
  const TSnapShape oneUser = Plus(kBase, {{kHkcu,
                                          kHkcuSoftware,
                                          {"HKEY_USERS\\S-1-5-21-9-1001", {}},
                                          {"HKEY_USERS\\S-1-5-21-9-1001_Classes", {}},
                                          {"HKEY_USERS\\S-1-5-21-9-1001\\Software", {}},
                                          {"HKEY.USERS\\S-1-5-21-9-1002", {}},
                                          kHkuSystemHive},
                                         {},
                                         {}});
  // Neither snapshot holds the paths that the notes name, so a counterpart is found by exchanging
  // the root and not by looking up the other row. HKEY_USERS\.DEFAULT is treated the same way and
  // leads to the hive of S-1-5-18.
  cases.push_back(
      {"SingleUserHiveAndDefaultUser",
       oneUser,
       Plus(oneUser,
            {{{"HKEY_USERS\\S-1-5-21-9-1001\\Software\\X", {}}, {"HKEY_USERS\\.DEFAULT\\Software\\Y", {}}}, {}, {}}),
       {AddedKey("HKEY_USERS\\S-1-5-21-9-1001\\Software\\X", hrDuplicate, SameAs("HKEY_CURRENT_USER\\Software\\X")),
        AddedKey("HKEY_USERS\\.DEFAULT\\Software\\Y", hrDuplicate, SameAs("HKEY_USERS\\S-1-5-18\\Software\\Y"))}});

  // Makes a system part whose Select\Current holds the given text, so that two calls with
  // different numbers describe a machine that switched its control set between the snapshots.
  const auto controlSets = [](const char* ACurrent) {
    return Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\SYSTEM", {}},
                         {"HKEY_LOCAL_MACHINE\\SYSTEM\\Select", {{"Current", kDword, ACurrent}}},
                         {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services", {}},
                         {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current", {}}},
                        {},
                        {}});
  };
  // Adds the same service key to two numbered control sets, so each case can show which of them
  // counts as the current one.
  const TSnapShape newSets{{{"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002\\Services\\NewSvc", {}},
                           {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\NewSvc", {}},
                           {"HKEY_CURRENT_CONFIG\\System\\X", {}}},
                          {},
                          {}};
  // Shared by the next two cases, as this pairing does not depend on the number in Select\Current.
  const TExpectedRow currentConfig =
      AddedKey("HKEY_CURRENT_CONFIG\\System\\X", hrDuplicate,
               SameAs("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current\\System\\X"));
  // Current is 2 on both sides, so ControlSet002 is what CurrentControlSet shows and its row is
  // hidden. ControlSet001 is a different set, and its row stays.
  cases.push_back({"CurrentControlSetTwoInBoth",
                   controlSets("0x00000002 (2)"),
                   Plus(controlSets("0x00000002 (2)"), newSets),
                   {AddedKey("HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002\\Services\\NewSvc", hrDuplicate,
                             SameAs("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\NewSvc")),
                    AddedKey("HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\NewSvc"), currentConfig}});
  // Current goes from 1 to 2, so no numbered set equals CurrentControlSet in both snapshots and
  // both service rows stay visible. The switch itself appears as a modified value.
  cases.push_back({"CurrentControlSetDiffers",
                   controlSets("0x00000001 (1)"),
                   Plus(controlSets("0x00000002 (2)"), newSets),
                   {AddedKey("HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002\\Services\\NewSvc"),
                    AddedKey("HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\NewSvc"),
                    currentConfig,
                    {dcRegistry, dkModified, "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\SYSTEM\\Select\\Current",
                     "REG_DWORD", "0x00000001 (1)", "0x00000002 (2)"}}});

  // Puts apostrophes into a key, a value name, value data, a file path and a driver. The driver's
  // identifier also changes from o'drv to O'DRV, which must still be recognised as one driver: a
  // single modified row, not a removed and an added one.
  cases.push_back(
      {"ApostrophesInItems",
       Plus(kBase, {{{"HKEY_CURRENT_USER\\Software\\Bob's", {}}},
                    {},
                    {{"Driver", "o'drv", "O'Drv", "C:\\o'drv.sys", "Boot", "Kernel driver", ""}}}),
       Plus(kBase, {{{"HKEY_CURRENT_USER\\Software\\O'Reilly", {{"it's", kSz, "don't"}}}},
                    {{"C:\\Users\\O'Brien\\a'b.txt", false, 5}},
                    {{"Driver", "O'DRV", "O'Drv", "C:\\o'drv.sys", "Manual", "Kernel driver", ""}}}),
       {RemovedKey("HKEY_CURRENT_USER\\Software\\Bob's"),
        AddedKey("HKEY_CURRENT_USER\\Software\\O'Reilly"),
        {dcRegistry, dkAdded, "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\O'Reilly\\it's", "REG_SZ", "",
         "don't"},
        {dcFiles, dkAdded, "C:\\", "C:\\Users\\O'Brien\\a'b.txt", "File", "", "5 B | 2022-06-18 04:26:40 | Attr 0x20"},
        {dcDrivers, dkModified, "Driver", "O'Drv", "Driver",
         "Name: O'Drv | Image: C:\\o'drv.sys | Start: Boot | Type: Kernel driver",
         "Name: O'Drv | Image: C:\\o'drv.sys | Start: Manual | Type: Kernel driver"}}});

  // Covers the texts of files and objects. The group of d:\NewDir is the drive in upper case, a
  // path without a drive goes under NETWORK, a time of 0 prints as nothing, and 1048576 bytes are
  // 1.0 MB. C:\thing turns from file to folder and is one modified row with the newer type. For
  // the driver only the last field differs; it is not among the printed ones, so the old and new
  // texts are equal although the row is modified.
  cases.push_back(
      {"FilesAndObjects",
       Plus(kBase, {{},
                    {{"C:\\old.bin", false, 1048576, kT2}, {"C:\\thing", false, 10}, {"Network\\x", false, 1, 0, 0}},
                    {{"Driver", "drv", "Drv", "C:\\drv.sys", "Manual", "Kernel driver", "ignored"}}}),
       Plus(kBase, {{},
                    {{"d:\\NewDir", true, 0, 0, 0x10},
                     {"C:\\thing", true, 0, kT2, 0x10},
                     {"Network\\x", false, 1, 0, 0},
                     {"Network\\y", false, 1, 0, 0}},
                    {{"Program", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool", "Tool", "2.1",
                      "", "C:\\Tool", "C:\\Tool\\remove.exe"},
                     {"Driver", "drv", "Drv", "C:\\drv.sys", "Manual", "Kernel driver", "changed"}}}),
       {{dcFiles, dkAdded, "D:\\", "d:\\NewDir", "Folder", "", "Folder |  | Attr 0x10"},
        {dcFiles, dkAdded, "NETWORK", "Network\\y", "File", "", "1 B |  | Attr 0x0"},
        {dcFiles, dkRemoved, "C:\\", "C:\\old.bin", "File", "1.0 MB | 2022-10-11 22:13:20 | Attr 0x20", ""},
        {dcFiles, dkModified, "C:\\", "C:\\thing", "Folder", "10 B | 2022-06-18 04:26:40 | Attr 0x20",
         "Folder | 2022-10-11 22:13:20 | Attr 0x10"},
        {dcPrograms, dkAdded, "Program", "Tool", "Program", "",
         "Name: Tool | Version: 2.1 | Publisher:  | Location: C:\\Tool | Uninstall: C:\\Tool\\remove.exe"},
        {dcServices, dkRemoved, "Service", "Service one", "Service",
         "Name: Service one | Image: C:\\svc.exe | Start: Automatic | Type: Own process", ""},
        {dcDrivers, dkModified, "Driver", "Drv", "Driver",
         "Name: Drv | Image: C:\\drv.sys | Start: Manual | Type: Kernel driver",
         "Name: Drv | Image: C:\\drv.sys | Start: Manual | Type: Kernel driver"}}});
  // The service of the base is removed in the newer snapshot of this case.
  std::erase_if(cases.back().Newer.Objects, [](const TObjectShape& o) { return o.Kind == "Service"; });
  return cases;
}

// Joins the fixture with the table, so each case gets a folder and snapshot files of its own.
class SnapshotDiffCases : public SnapshotDiff, public ::testing::WithParamInterface<TDiffCase> {};

TEST_P(SnapshotDiffCases, YieldsExactlyTheExpectedRows) {
  const TDiffCase& c = GetParam();
  Build(c.Older, c.Newer);
  TDiffRowList rows;
  // Starts as the wrong answer, so the check below proves that it was set.
  bool truncated = true;
  // The limit is far above the size of any case, so the result must be complete. The returned
  // count includes hidden rows, as they are in the list as well.
  const int64_t count = Compare(rows, 500000, &truncated);
  EXPECT_EQ(count, static_cast<int64_t>(rows.size()));
  EXPECT_FALSE(truncated);
  ExpectSameRows(rows, c.Rows);
}

// Uses the case's name in place of a running number, so a single case can be picked with a test
// filter and a failure names its case.
INSTANTIATE_TEST_SUITE_P(Pairs, SnapshotDiffCases, ::testing::ValuesIn(DiffCases()),
                         [](const ::testing::TestParamInfo<TDiffCase>& info) { return std::string(info.param.Name); });

// Three added files, then registry changes that are never reached.
const TSnapShape kManyOlder{{kHklm}, {{"C:\\", true, 0, 0, 0x10}}, {}};
// Differs from the older side in six places: three files, two registry keys (SOFTWARE and X) and
// one program. The tests below rely on these numbers and on that order, so an added item changes
// their expected values.
const TSnapShape kManyNewer{{kHklm, kHklmSoftware, {"HKEY_LOCAL_MACHINE\\SOFTWARE\\X", {}}},
                           {{"C:\\", true, 0, 0, 0x10}, {"C:\\a", false, 1}, {"C:\\b", false, 2}, {"C:\\c", false, 3}},
                           {{"Program", "HKLM64\\P", "P", "", "", "", ""}}};

// Values that are not well-formed for their type, stored as the scanner stores them: every two
// of one type, one in each snapshot under one name, are a modified value.
TEST_F(SnapshotDiff, MalformedValuesThatDifferOnlyInTheirBytesAreModified) {
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Odd";
  // The key under test is third in the list, which is why the values below go to Keys[2]. Copying
  // the shape gives both sides the same keys, so only values can differ.
  TSnapShape older{{kHklm, kHklmSoftware, {key, {}}}, {}, {}};
  TSnapShape newer = older;
  std::vector<TExpectedRow> expected;
  const auto& values = test::HardValues();
  // Only this text and the type go into a snapshot. Two different byte strings that rendered alike
  // would look unchanged and leave a row missing, which is what this test would catch.
  const auto text = [](const test::THardValue& v) {
    return RenderRegData(v.Type, reinterpret_cast<const uint8_t*>(v.Bytes.data()), v.Bytes.size());
  };
  // Takes ordered pairs, so two values A and B are tried both as A to B and as B to A.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values.size(); ++j) {
      // Leaves out a value paired with itself, pairs of different types, whose row would show two
      // types, and equal bytes, which are no change.
      if (i == j || values[i].Type != values[j].Type || values[i].Bytes == values[j].Bytes) continue;
      // Both labels form the name, so each pair has its own value and a missing row says which
      // pair was not told apart.
      const std::string name = std::string(values[i].Label) + " to " + values[j].Label;
      older.Keys[2].Values.push_back({name, values[i].Type, text(values[i])});
      newer.Keys[2].Values.push_back({name, values[j].Type, text(values[j])});
      expected.push_back({dcRegistry, dkModified, "HKEY_LOCAL_MACHINE", key + "\\" + name,
                          RegTypeName(values[i].Type), text(values[i]), text(values[j])});
    }
  // Guards the test itself: if the list of hard values shrank or its types no longer matched, few
  // or no pairs would be left and the comparison would pass without proving much.
  ASSERT_GT(expected.size(), 20u);
  Build(older, newer);
  TDiffRowList rows;
  Compare(rows);
  ExpectSameRows(rows, expected);
}

// Compares with a limit of 2 and again without one, to show that the limit cuts off the end of the
// same sequence and does not select other rows.
TEST_F(SnapshotDiff, RowLimitKeepsTheFirstRowsAndStopsComparing) {
  Build(kManyOlder, kManyNewer);
  std::vector<std::string> phases;
  TDiffRowList rows;
  bool truncated = false;
  // Records a phase only when it differs from the last one, because a phase may report more than
  // once.
  const int64_t count = Compare(rows, 2, &truncated, {}, [&](const std::string& p, int64_t) {
    if (phases.empty() || phases.back() != p) phases.push_back(p);
  });
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(truncated);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_EQ(row->Category, dcFiles);
  // Seeing a single phase proves that the work stopped, and that rows beyond the limit were not
  // merely thrown away.
  EXPECT_EQ(phases, std::vector<std::string>{"Comparing files"});

  TDiffRowList all;
  // With 0 as the limit all six differences arrive, and the flag, true from the first run, must be
  // false again.
  EXPECT_EQ(Compare(all, 0, &truncated), 6);
  EXPECT_FALSE(truncated);
  ASSERT_EQ(all.size(), 6u);
  // Both runs must list the same rows first, so what a user sees under a limit is the beginning of
  // the full result.
  EXPECT_EQ(rows[0]->Item, all[0]->Item);
  EXPECT_EQ(rows[1]->Item, all[1]->Item);
}

// Uses the entry point that hands over rows one at a time, so no list is involved. The counts
// reported with the phases are running totals: 3 after the files, 3 + 2 = 5 after the registry, 5
// + 1 = 6 after the programs, and still 6 later because services and drivers add nothing.
TEST_F(SnapshotDiff, SinkReceivesEveryRowInOrderWithProgress) {
  Build(kManyOlder, kManyNewer);
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, int64_t>> progress;
  const int64_t count = CompareSnapshotsToSink(
      FOlder, FNewer,
      [&](TDiffRow& row) { seen.push_back(std::string(DiffCategoryName(row.Category)) + " " + row.Item); }, {},
      [&](const std::string& phase, int64_t n) { progress.emplace_back(phase, n); });
  EXPECT_EQ(count, 6);
  EXPECT_EQ(seen.size(), 6u);
  // Programs come after files and registry, so the single program must be the last row delivered.
  EXPECT_EQ(seen.back(), "Programs P");
  // Every phase reports at its start, and the row count 0 is a multiple of 5000 too.
  const std::vector<std::pair<std::string, int64_t>> expected{{"Comparing files", 0},    {"Comparing files", 0},
                                                              {"Comparing registry", 3}, {"Comparing programs", 5},
                                                              {"Comparing services", 6}, {"Comparing drivers", 6}};
  EXPECT_EQ(progress, expected);
}

TEST_F(SnapshotDiff, SinkFailurePropagatesAndReleasesTheFiles) {
  Build(kManyOlder, kManyNewer);
  // The sink throws on the first row, while the files are still being compared. The exception has
  // to reach the caller, and the unwinding has to close both snapshots.
  EXPECT_THROW(CompareSnapshotsToSink(FOlder, FNewer, [](TDiffRow&) { throw Exception("sink failed"); }), Exception);
  // Nothing holds the files open: they can be replaced at once.
  EXPECT_TRUE(DeleteFileAt(FOlder));
  EXPECT_TRUE(DeleteFileAt(FNewer));
}

// Cancels at the first, second and fourth question, to cover a stop before any work, before the
// first row and in the middle of the rows.
TEST_F(SnapshotDiff, CancellationKeepsTheRowsAlreadyListed) {
  Build(kManyOlder, kManyNewer);
  for (int answerAt : {1, 2, 4}) {
    // Counts the questions within one run, so it must start again at 0 for each value of answerAt.
    int calls = 0;
    TDiffRowList rows;
    try {
      Compare(rows, 0, nullptr, [&] { return ++calls >= answerAt; });
      // Reached only if the comparison returned normally, which would mean that the answer was
      // ignored.
      ADD_FAILURE() << "not cancelled";
    } catch (const EScanCanceled& e) {
      // The same exception type also exists for scans, so the text is checked to be the one for a
      // comparison. With answerAt 4, question 1 is the phase and questions 2 and 3 let two rows
      // through, so 4 - 2 = 2 rows remain; for 1 the difference is negative and max turns it into
      // 0.
      EXPECT_STREQ(e.what(), "The comparison was cancelled.");
    }
    // The first question comes at the files phase, then one before every row.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(std::max(0, answerAt - 2))) << answerAt;
  }
}

// What must stay the same about a file. The time is included because rewriting a file with
// identical bytes would otherwise go unseen.
struct TFileState {
  std::string Bytes;
  std::filesystem::file_time_type Time;
  bool operator==(const TFileState&) const = default;
};

TEST_F(SnapshotDiff, NeitherFileIsChangedAndNothingIsCreated) {
  Build(kManyOlder, kManyNewer);
  // Takes a picture of the whole folder, keyed by file name. Comparing two such maps also reveals
  // a file that was added or removed, such as a journal left beside a snapshot.
  const auto state = [&] {
    std::map<std::string, TFileState> files;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(FFolder)))
      files[entry.path().filename().generic_string()] = {
          test::ReadFileBytes(FFolder + "/" + entry.path().filename().generic_string()), entry.last_write_time()};
    return files;
  };
  const auto before = state();
  // Makes sure that the picture holds the two snapshots; two empty maps would be equal as well.
  ASSERT_EQ(before.size(), 2u);
  TDiffRowList rows;
  Compare(rows);
  EXPECT_EQ(state(), before);
  // A cancelled run leaves by an exception and so takes another way out, which must not leave
  // traces either.
  EXPECT_THROW(Compare(rows, 0, nullptr, [] { return true; }), EScanCanceled);
  EXPECT_EQ(state(), before);
}

TEST_F(SnapshotDiff, BadInputFailsWithAClearMessage) {
  Build(kBase, kBase);
  TDiffRowList rows;
  bool truncated = false;
  // Drives the comparer directly, since Compare always passes a list and the fixture's own paths.
  // Returning the message, or a fixed text when nothing was thrown, lets each check below be one
  // line.
  const auto message = [&](const std::string& a, const std::string& b, TDiffRowList* list) {
    try {
      TSnapshotComparer comparer;
      comparer.SetRows(list);
      comparer.Run(a, b);
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string missing = FFolder + "/missing.hxsnap";
  EXPECT_EQ(message(missing, FNewer, &rows), "The first snapshot file does not exist.");
  EXPECT_EQ(message(FOlder, missing, &rows), "The second snapshot file does not exist.");
  // Both files are fine here, so the missing list is the only thing that can be reported.
  EXPECT_EQ(message(FOlder, FNewer, nullptr), "No destination for the differences was supplied.");
  // Opening a database can create the file, so a failed run must not leave an empty one behind.
  EXPECT_FALSE(FileExists(missing));

  const std::string notSnapshot = FFolder + "/not a snapshot.hxsnap";
  test::WriteFileBytes(notSnapshot, std::string(4096, 'x'));
  // Only the failure is required, not its wording. The file must also keep its bytes, as checked
  // next.
  EXPECT_NE(message(FOlder, notSnapshot, &rows), "no error");
  EXPECT_EQ(test::ReadFileBytes(notSnapshot), std::string(4096, 'x'));
  EXPECT_THROW(CompareSnapshots(notSnapshot, FNewer, rows, 0, truncated), Exception);
  // The same list went through the failed runs above, so none of them may have added a row before
  // failing.
  EXPECT_TRUE(rows.empty());
}

// An apostrophe inside an SQL string is written twice, and one more stands at each end. The last
// check shows the count: two apostrophes become four, plus the outer pair makes six.
TEST(QuoteSql, DoublesApostrophesInsideApostrophes) {
  EXPECT_EQ(QuoteSql(""), "''");
  EXPECT_EQ(QuoteSql("plain"), "'plain'");
  EXPECT_EQ(QuoteSql("O'Brien's"), "'O''Brien''s'");
  EXPECT_EQ(QuoteSql("''"), "''''''");
}

// The subtree probe on a small table: the prefix is taken literally whatever it holds, the
// match stays case-insensitive, and the prefix key itself is not "below" it.
TEST(SubtreeProbe, MatchesOnlyKeysBelowTheLiteralPrefix) {
  test::TTempFolder temp;
  // The connection is declared after the folder, so it is closed before the folder is removed.
  TSqliteConnection db(temp / "probe.db", TSqliteConnection::omCreate);
  // The column ignores case, which the second probe, written in other letters, depends on.
  db.Exec("CREATE TABLE reg_keys(id INTEGER PRIMARY KEY, path TEXT NOT NULL COLLATE NOCASE)");
  db.Exec("CREATE UNIQUE INDEX idx ON reg_keys(path COLLATE NOCASE)");
  // Contains % and _, which are wildcards in a LIKE pattern, and an apostrophe, which would end an
  // SQL string.
  const std::string prefix = "HKEY_USERS\\100%_done!'s";
  // Each path that must not be found sets one trap: the prefix key itself, a sibling whose name
  // merely begins like it, other characters in place of %, _ or the underscore in HKEY_USERS, and
  // another character in place of the exclamation mark.
  struct TProbe {
    const char* Path;
    bool Found;
  } probes[] = {
      {"HKEY_USERS\\100%_done!'s\\Sub", true},  {"hkey_users\\100%_DONE!'S\\sub", true},
      {"HKEY_USERS\\100%_done!'s", false},      {"HKEY_USERS\\100%_done!'sX\\Sub", false},
      {"HKEY_USERS\\100xxdone!'s\\Sub", false}, {"HKEY_USERS\\100%Xdone!'s\\Sub", false},
      {"HKEYXUSERS\\100%_done!'s\\Sub", false}, {"HKEY_USERS\\100%_doneX's\\Sub", false},
  };
  for (const TProbe& probe : probes) {
    // Leaves one path in the table at a time, so the result can come from no other probe.
    db.Exec("DELETE FROM reg_keys");
    TSqliteStatement insert = db.Prepare("INSERT INTO reg_keys(path) VALUES(:path)");
    insert.BindText(":path", probe.Path);
    insert.Execute();
    TSqliteStatement query = db.Prepare(SubtreeExistsSql("main"));
    // Kept in a variable so that the text lives until Step has run.
    const std::string pattern = LikeBelowPattern(prefix);
    query.BindText(":pattern", pattern);
    EXPECT_EQ(query.Step(), probe.Found) << probe.Path;
  }
}

}  // namespace
}  // namespace hx
