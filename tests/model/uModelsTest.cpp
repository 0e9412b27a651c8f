/*
 * Pins down the texts and defaults of the snapshot and comparison models. Names, scope
 * descriptions and summaries are compared character by character, so changing a word or a
 * separator in the models fails here. Tests that build a TSnapshotMeta install a fake platform
 * first, because its creation time and the separators in its summary come from there. Table cases
 * feed the scope description and the operating system line.
 */
#include "model/uModels.h"

#include <gtest/gtest.h>

#include "uModelTestSupport.h"

namespace hx {
namespace {

// Application and comparison categories share words such as "Programs" but have separate name
// functions, so both sets are listed.
TEST(DisplayNames, EveryMemberHasItsFixedName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {RegRootLongName(rkHKCR), "HKEY_CLASSES_ROOT"},   {RegRootLongName(rkHKCU), "HKEY_CURRENT_USER"},
      {RegRootLongName(rkHKLM), "HKEY_LOCAL_MACHINE"},  {RegRootLongName(rkHKU), "HKEY_USERS"},
      {RegRootLongName(rkHKCC), "HKEY_CURRENT_CONFIG"}, {RegRootShortName(rkHKCR), "HKCR"},
      {RegRootShortName(rkHKCU), "HKCU"},               {RegRootShortName(rkHKLM), "HKLM"},
      {RegRootShortName(rkHKU), "HKU"},                 {RegRootShortName(rkHKCC), "HKCC"},
      {AppCategoryName(acPrograms), "Programs"},        {AppCategoryName(acServices), "Services"},
      {AppCategoryName(acDrivers), "Drivers"},          {DiffCategoryName(dcFiles), "Files"},
      {DiffCategoryName(dcRegistry), "Registry"},       {DiffCategoryName(dcPrograms), "Programs"},
      {DiffCategoryName(dcServices), "Services"},       {DiffCategoryName(dcDrivers), "Drivers"},
      {DiffKindName(dkAdded), "Added"},                 {DiffKindName(dkRemoved), "Removed"},
      {DiffKindName(dkModified), "Modified"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(EnumSets, FullSetsHaveTheDocumentedBits) {
  TRegRoots roots;
  // Building the set from the list of roots ties the two constants together: a root added to just
  // one of them fails the comparison.
  for (TRegRoot r : kAllRegRoots) roots.Include(r);
  EXPECT_EQ(roots, kFullRegRoots);
  // Five roots use bits 0 to 4, which makes 0x1F.
  EXPECT_EQ(roots.Bits(), 0x1Fu);
  TAppCategories categories{acPrograms, acServices, acDrivers};
  EXPECT_EQ(categories.Bits(), 7u);
  // The bit number is the member's position in the enumeration; rkHKLM is the third, so it has bit
  // 2 and the value 4.
  EXPECT_EQ(TRegRoots{rkHKLM}.Bits(), 1u << 2);
}

// Folders stands last with a default, so that cases without folders can leave it out.
struct TDescribeCase {
  const char* Name;
  TRegRoots Roots;
  std::vector<std::string> Drives;
  TAppCategories Categories;
  bool FullScan;
  bool HasAnything;
  std::string Description;
  std::vector<std::string> Folders = {};
};

class ScopeDescribe : public ::testing::TestWithParam<TDescribeCase> {};

TEST_P(ScopeDescribe, ListsItemsInTheFixedOrder) {
  const TDescribeCase& c = GetParam();
  TSnapshotScope scope;
  scope.RegistryRoots = c.Roots;
  scope.Drives = c.Drives;
  scope.AppCategories = c.Categories;
  scope.FullScan = c.FullScan;
  scope.Folders = c.Folders;
  // HasAnything is checked beside the text because the full scan flag alone selects nothing: it
  // gives false and an empty description.
  EXPECT_EQ(scope.HasAnything(), c.HasAnything);
  EXPECT_EQ(scope.Describe(), c.Description);
}

// A section is its heading followed by its items, all joined by semicolons, and a section without
// items loses its heading too. The order is Registry, Files, Folders, Applications. Roots and
// categories are sets and come out in enumeration order, so {rkHKU, rkHKCU} reads HKCU;HKU. Drives
// are a list and keep the order given, so Z: stays before C:.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopeDescribe,
    ::testing::Values(
        TDescribeCase{"Nothing", {}, {}, {}, false, false, ""},
        TDescribeCase{"FullScanFlagAlone", {}, {}, {}, true, false, ""},
        TDescribeCase{"DrivesOnly", {}, {"C:\\", "D:\\"}, {}, false, true, "Files;C:\\;D:\\"},
        TDescribeCase{"Example", {rkHKLM}, {"C:\\"}, {acPrograms}, false, true,
                      "Registry;HKLM;Files;C:\\;Applications;Programs"},
        TDescribeCase{"RootsInEnumerationOrder", {rkHKU, rkHKCU}, {}, {}, false, true, "Registry;HKCU;HKU"},
        TDescribeCase{"DrivesInArrayOrder", {}, {"Z:\\", "C:\\"}, {acDrivers, acServices}, false, true,
                      "Files;Z:\\;C:\\;Applications;Services;Drivers"},
        TDescribeCase{"Full", kFullRegRoots, {"C:\\", "D:\\"}, kFullAppCategories, true, true,
                      "Registry;HKCR;HKCU;HKLM;HKU;HKCC;Files;C:\\;D:\\;Applications;Programs;Services;Drivers"},
        TDescribeCase{"FoldersOnly", {}, {}, {}, false, true, "Folders;C:\\Program Files;C:\\ProgramData",
                      {"C:\\Program Files", "C:\\ProgramData"}},
        TDescribeCase{"FoldersAfterDrives", {rkHKLM}, {"D:\\"}, {acPrograms}, false, true,
                      "Registry;HKLM;Files;D:\\;Folders;C:\\Tools;Applications;Programs", {"C:\\Tools"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A field added to the scope belongs here too, with a value other than its default, or a clone
// that leaves it out would pass unseen.
TEST(SnapshotScope, CloneCopiesEveryFieldAndOwnsItsDrives) {
  TSnapshotScope scope;
  scope.RegistryRoots = {rkHKCU, rkHKCC};
  scope.Drives = {"C:\\", "E:\\"};
  scope.Folders = {"D:\\Tools"};
  scope.AppCategories = {acServices};
  scope.FullScan = true;
  scope.IncludeRemovable = true;
  scope.IncludeVersionInfo = true;

  std::unique_ptr<TSnapshotScope> copy = scope.Clone();
  EXPECT_EQ(copy->RegistryRoots, scope.RegistryRoots);
  EXPECT_EQ(copy->Drives, scope.Drives);
  EXPECT_EQ(copy->Folders, scope.Folders);
  EXPECT_EQ(copy->AppCategories, scope.AppCategories);
  EXPECT_TRUE(copy->FullScan);
  EXPECT_TRUE(copy->IncludeRemovable);
  EXPECT_TRUE(copy->IncludeVersionInfo);

  // Growing the copy's list must leave the original at two drives, which shows that the lists are
  // separate.
  copy->Drives.push_back("F:\\");
  EXPECT_EQ(scope.Drives.size(), 2u);
}

class SnapshotMetaTest : public ::testing::Test {
protected:
  test::TFakePlatform FPlatform;
};

TEST_F(SnapshotMetaTest, DefaultsCarryNowSchemaOneAndCompleted) {
  // The time has to be set before the meta is constructed, since the constructor is what reads it.
  FPlatform.Sys.Now = TDateTime{2025, 12, 24, 18, 30, 1, 250};
  TSnapshotMeta meta;
  // The parentheses are needed: without them the macro would take the commas inside the braces as
  // separators between its arguments.
  EXPECT_EQ(meta.CreatedLocal, (TDateTime{2025, 12, 24, 18, 30, 1, 250}));
  EXPECT_EQ(meta.SchemaVersion, 1);
  EXPECT_TRUE(meta.FullyCompleted);
  EXPECT_EQ(meta.SizeBytes, 0);
  EXPECT_EQ(meta.RegKeyCount, 0);
  EXPECT_EQ(meta.WarningCount, 0);
  EXPECT_TRUE(meta.Name.empty());
  EXPECT_TRUE(meta.ScopeDescription.empty());
}

TEST_F(SnapshotMetaTest, AppCountSumsTheThreeCategories) {
  TSnapshotMeta meta;
  meta.ProgramCount = 120;
  meta.ServiceCount = 300;
  // This count doesn't fit in 32 bits, so the sum of 5000000420 comes out right only if the
  // addition is done in 64 bits.
  meta.DriverCount = 5000000000LL;
  EXPECT_EQ(meta.AppCount(), 5000000420LL);
}

struct TOsDisplayCase {
  const char* Name;
  const char* Caption;
  const char* Version;
  const char* Architecture;
  const char* Expected;
};

class OsDisplay : public ::testing::TestWithParam<TOsDisplayCase> {
protected:
  // The test sets no facts here, but constructing a TSnapshotMeta asks the platform for the time.
  test::TFakePlatform FPlatform;
};

TEST_P(OsDisplay, JoinsCaptionVersionAndArchitecture) {
  const TOsDisplayCase& c = GetParam();
  TSnapshotMeta meta;
  meta.OsCaption = c.Caption;
  meta.OsVersion = c.Version;
  meta.Architecture = c.Architecture;
  EXPECT_EQ(meta.OsDisplay(), c.Expected);
}

// Parts that are blank after trimming are skipped and the rest are joined by one space. The word
// Windows stands in only when caption and version are both missing: an architecture alone gives
// "Windows ARM64", while a version alone stays "22H2".
INSTANTIATE_TEST_SUITE_P(Cases, OsDisplay,
                         ::testing::Values(TOsDisplayCase{"All", "Windows 11 Pro", "23H2", "x64", "Windows 11 Pro 23H2 x64"},
                                           TOsDisplayCase{"NoOsFields", "", "", "", "Windows"},
                                           TOsDisplayCase{"ArchitectureOnly", "", "", "ARM64", "Windows ARM64"},
                                           TOsDisplayCase{"VersionOnly", "", "22H2", "", "22H2"},
                                           TOsDisplayCase{"BlankCaption", " \t ", "22H2", "x86", "22H2 x86"},
                                           TOsDisplayCase{"CaptionTrimmed", "  Windows 10 Home \r\n", "", "",
                                                          "Windows 10 Home"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The counts that the summary prints all differ, so two swapped ones would show. FullyCompleted
// keeps its default of true. Callers need a fake platform in place, as the constructor reads the
// time from it.
TSnapshotMeta FullMeta() {
  TSnapshotMeta meta;
  meta.Name = "Before install";
  meta.FilePath = "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\Before install.hxsnap";
  meta.ComputerName = "DESKTOP-1";
  meta.OsCaption = "Windows 11 Pro";
  meta.OsVersion = "23H2";
  meta.Architecture = "x64";
  meta.CreatedLocal = TDateTime{2026, 1, 31, 9, 5, 7, 0};
  meta.ScopeDescription = "Registry;HKLM;Files;C:\\";
  meta.SizeBytes = 123456;
  meta.RegKeyCount = 10500;
  meta.RegValueCount = 24000;
  meta.FolderCount = 7;
  meta.FileCount = 8;
  meta.ProgramCount = 1;
  meta.ServiceCount = 2;
  meta.DriverCount = 3;
  meta.ElapsedMs = 12345;
  meta.WarningCount = 4;
  return meta;
}

// The whole text is compared, so line order, the blank line before the counts and the last line
// break are fixed as well. The elapsed 12345 ms print as 12.3 seconds with one decimal. SizeBytes
// is set but has no line of its own.
TEST_F(SnapshotMetaTest, SummaryTextHasEveryLineWithCrLf) {
  EXPECT_EQ(FullMeta().ToSummaryText(),
            "Name: Before install\r\n"
            "File: C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\Before install.hxsnap\r\n"
            "Computer: DESKTOP-1\r\n"
            "Operating system: Windows 11 Pro 23H2 x64\r\n"
            "Created: 2026-01-31 09:05:07\r\n"
            "Scope: Registry;HKLM;Files;C:\\\r\n"
            "\r\n"
            "Registry: 10500 keys, 24000 values\r\n"
            "Files: 7 folders, 8 files\r\n"
            "Applications: 1 programs, 2 services, 3 drivers\r\n"
            "Scan time: 12.3 seconds\r\n"
            "Scan warnings: 4\r\n"
            "Completed: True\r\n");
}

TEST_F(SnapshotMetaTest, SummaryTextUsesTheRegionalSeparators) {
  FPlatform.Sys.TimeSep = ".";
  FPlatform.Sys.Decimal = ",";
  const std::string text = FullMeta().ToSummaryText();
  // The line breaks in the searched text make sure that the whole line matches. The time takes the
  // regional separator, while the date keeps its hyphens.
  EXPECT_NE(text.find("\r\nCreated: 2026-01-31 09.05.07\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nScan time: 12,3 seconds\r\n"), std::string::npos);
}

// Scope, scan time and scan warnings disappear when they are empty or zero. Name, file and
// computer stay with nothing after the colon, so those lines can be relied on.
TEST_F(SnapshotMetaTest, SummaryTextLeavesOutEmptyOptionalLines) {
  TSnapshotMeta meta;
  meta.CreatedLocal = TDateTime{2026, 1, 31, 14, 5, 9, 0};
  // A size of -1 leaves no trace in the text.
  meta.SizeBytes = -1;
  meta.FullyCompleted = false;
  EXPECT_EQ(meta.ToSummaryText(),
            "Name: \r\n"
            "File: \r\n"
            "Computer: \r\n"
            "Operating system: Windows\r\n"
            "Created: 2026-01-31 14:05:09\r\n"
            "\r\n"
            "Registry: 0 keys, 0 values\r\n"
            "Files: 0 folders, 0 files\r\n"
            "Applications: 0 programs, 0 services, 0 drivers\r\n"
            "Completed: False\r\n");
}

TEST_F(SnapshotMetaTest, SummaryTextCountsAreSixtyFourBit) {
  TSnapshotMeta meta;
  // Nine billion is beyond 32 bits, so a count that is narrowed on its way into the text would
  // print another number.
  meta.RegValueCount = 9000000000LL;
  meta.ElapsedMs = 2500;
  EXPECT_NE(meta.ToSummaryText().find("Registry: 0 keys, 9000000000 values\r\n"), std::string::npos);
  EXPECT_NE(meta.ToSummaryText().find("Scan time: 2.5 seconds\r\n"), std::string::npos);
}

// Six of the constructor's arguments are neighbouring texts, so swapping two of them would still
// compile. Their different values catch that here. Hidden and HideNote aren't arguments and must
// start out as not hidden and empty.
TEST(DiffRow, CreateStoresTheEightValuesAndIsNotHidden) {
  TDiffRow row(dcRegistry, dkModified, "HKEY_LOCAL_MACHINE", "HKLM", "HKEY_LOCAL_MACHINE\\Software\\X", "REG_SZ",
               "old", "new");
  EXPECT_EQ(row.Category, dcRegistry);
  EXPECT_EQ(row.Kind, dkModified);
  EXPECT_EQ(row.GroupKey, "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(row.GroupLabel, "HKLM");
  EXPECT_EQ(row.Item, "HKEY_LOCAL_MACHINE\\Software\\X");
  EXPECT_EQ(row.DetailType, "REG_SZ");
  EXPECT_EQ(row.OldValue, "old");
  EXPECT_EQ(row.NewValue, "new");
  EXPECT_EQ(row.Hidden, hrNone);
  EXPECT_TRUE(row.HideNote.empty());
}

}  // namespace
}  // namespace hx
