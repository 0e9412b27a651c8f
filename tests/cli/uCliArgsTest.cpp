#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/uCliArgs.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

using TArgs = std::vector<std::string>;

TEST(CliArgsTest, HelpAnywhereWins) {
  for (const TArgs& args : {TArgs{"--help"}, TArgs{"snapshot", "--help"}, TArgs{"snapshot", "--registry", "HKXX", "-h"}})
    EXPECT_EQ(ParseCliArgs(args).Command, TCliCommand::Help);
  EXPECT_NE(CliUsageText().find("halvexa-cli snapshot"), std::string::npos);
}

TEST(CliArgsTest, NoScopeOptionMeansTheFullScan) {
  const TCliOptions options = ParseCliArgs({"snapshot"});
  EXPECT_EQ(options.Command, TCliCommand::Snapshot);
  EXPECT_EQ(options.Name, "Snapshot");
  EXPECT_EQ(options.Folder, "");
  EXPECT_EQ(options.RegistryRoots, kFullRegRoots);
  EXPECT_TRUE(options.AllDrives);
  EXPECT_TRUE(options.Drives.empty());
  EXPECT_EQ(options.AppCategories, kFullAppCategories);
  EXPECT_TRUE(options.FullScan);
}

// One scope option given: the other two select nothing.
struct TScopeCase {
  const char* Name;
  TArgs Args;
  TRegRoots Roots;
  std::vector<std::string> Drives;
  bool AllDrives;
  TAppCategories Apps;
};
void PrintTo(const TScopeCase& c, std::ostream* os) { *os << c.Name; }

class CliScopeTest : public ::testing::TestWithParam<TScopeCase> {};

TEST_P(CliScopeTest, ReadsTheScopeOptions) {
  const TScopeCase& c = GetParam();
  TArgs args = {"snapshot"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TCliOptions options = ParseCliArgs(args);
  EXPECT_EQ(options.RegistryRoots, c.Roots);
  EXPECT_EQ(options.Drives, c.Drives);
  EXPECT_EQ(options.AllDrives, c.AllDrives);
  EXPECT_EQ(options.AppCategories, c.Apps);
  EXPECT_FALSE(options.FullScan);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliScopeTest,
    ::testing::Values(
        TScopeCase{"OneRoot", {"--registry", "HKCU"}, {rrHKCU}, {}, false, {}},
        TScopeCase{"RootsAnyCaseAndLongNames", {"--registry", "hklm, HKEY_USERS ,HKCR"}, {rrHKLM, rrHKU, rrHKCR}, {},
                   false, {}},
        TScopeCase{"AllRoots", {"--registry=ALL"}, kFullRegRoots, {}, false, {}},
        TScopeCase{"DrivesInOrderOnceEach", {"--drives", "d:\\,C:,D:\\"}, {}, {"D:\\", "C:\\"}, false, {}},
        TScopeCase{"AllDrives", {"--drives", "all"}, {}, {}, true, {}},
        TScopeCase{"Apps", {"--apps", "services,Drivers"}, {}, {}, false, {acServices, acDrivers}},
        TScopeCase{"NoneBesideOthers", {"--registry", "none", "--apps", "all"}, {}, {}, false, kFullAppCategories},
        TScopeCase{"AllThree",
                   {"--apps", "programs", "--drives", "C:\\", "--registry", "HKCC"},
                   {rrHKCC},
                   {"C:\\"},
                   false,
                   {acPrograms}}),
    [](const ::testing::TestParamInfo<TScopeCase>& info) { return std::string(info.param.Name); });

TEST(CliArgsTest, NameAndFolder) {
  TCliOptions options = ParseCliArgs({"snapshot", "--name", "  Before Foo install ", "--folder=D:\\Snaps"});
  EXPECT_EQ(options.Name, "Before Foo install");
  EXPECT_EQ(options.Folder, "D:\\Snaps");
  options = ParseCliArgs({"snapshot", "--name", "   "});
  EXPECT_EQ(options.Name, "Snapshot");
  options = ParseCliArgs({"snapshot", "--name=Vor der Installation \xE2\x9C\x93"});
  EXPECT_EQ(options.Name, "Vor der Installation \xE2\x9C\x93");
}

struct TBadCase {
  const char* Name;
  TArgs Args;
  const char* Message;
};
void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class CliBadArgsTest : public ::testing::TestWithParam<TBadCase> {};

TEST_P(CliBadArgsTest, RefusesWithAOneLineReason) {
  try {
    ParseCliArgs(GetParam().Args);
    FAIL() << "accepted";
  } catch (const ECliUsage& e) {
    EXPECT_EQ(e.Message(), GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadArgsTest,
    ::testing::Values(
        TBadCase{"NoCommand", {}, "No command given."},
        TBadCase{"UnknownCommand", {"compare"}, "Unknown command \"compare\"."},
        TBadCase{"UnknownOption", {"snapshot", "--drive", "C:\\"}, "Unknown option \"--drive\"."},
        TBadCase{"StrayArgument", {"snapshot", "C:\\"}, "Unexpected argument \"C:\\\"."},
        TBadCase{"MissingValue", {"snapshot", "--name"}, "--name needs a value."},
        TBadCase{"OptionTakenForValue", {"snapshot", "--folder", "--registry", "HKCU"}, "--folder needs a value."},
        TBadCase{"EmptyFolder", {"snapshot", "--folder="}, "--folder needs a folder."},
        TBadCase{"Twice", {"snapshot", "--apps", "all", "--apps=none"}, "--apps is given more than once."},
        TBadCase{"UnknownRoot",
                 {"snapshot", "--registry", "HKLM,HKXX"},
                 "Unknown registry root \"HKXX\" (use HKCR, HKCU, HKLM, HKU, HKCC, all or none)."},
        TBadCase{"EmptyItem", {"snapshot", "--registry", "HKLM,,HKCU"}, "--registry has an empty item."},
        TBadCase{"EmptyList", {"snapshot", "--drives", ""}, "--drives has an empty item."},
        TBadCase{"AllWithOthers", {"snapshot", "--drives", "all,C:\\"}, "--drives takes \"all\" or \"none\" alone."},
        TBadCase{"DriveWithoutColon",
                 {"snapshot", "--drives", "C"},
                 "Malformed drive \"C\" (use a root such as C:\\, all or none)."},
        TBadCase{"DriveWithFolder",
                 {"snapshot", "--drives", "C:\\Windows"},
                 "Malformed drive \"C:\\Windows\" (use a root such as C:\\, all or none)."},
        TBadCase{"DriveWithSlash",
                 {"snapshot", "--drives", "C:/"},
                 "Malformed drive \"C:/\" (use a root such as C:\\, all or none)."},
        TBadCase{"DriveNotALetter",
                 {"snapshot", "--drives", "1:\\"},
                 "Malformed drive \"1:\\\" (use a root such as C:\\, all or none)."},
        TBadCase{"UnknownCategory",
                 {"snapshot", "--apps", "games"},
                 "Unknown application category \"games\" (use programs, services, drivers, all or none)."},
        TBadCase{"EmptyScope",
                 {"snapshot", "--registry", "none", "--drives", "none", "--apps", "none"},
                 "Nothing to snapshot: --registry, --drives and --apps all select nothing."},
        TBadCase{"EmptyScopeFromOneOption",
                 {"snapshot", "--drives", "none"},
                 "Nothing to snapshot: --registry, --drives and --apps all select nothing."}),
    [](const ::testing::TestParamInfo<TBadCase>& info) { return std::string(info.param.Name); });

class CliSystemTest : public ::testing::Test {
protected:
  TMemSystemFacts FSys;
  TPlatformOverride FOverride{nullptr, nullptr, &FSys};
};

TEST_F(CliSystemTest, AllDrivesAreTheFixedOnesAtBuildTime) {
  FSys.DriveMask = 0b1110;  // B: removable, C: and D: fixed
  FSys.DriveTypes = {{"B:\\", kDriveRemovable}, {"C:\\", kDriveFixed}, {"D:\\", kDriveFixed}};
  const TSnapshotScope full = BuildScope(ParseCliArgs({"snapshot"}));
  EXPECT_EQ(full.Drives, (std::vector<std::string>{"C:\\", "D:\\"}));
  EXPECT_EQ(full.Describe(), "Registry;HKCR;HKCU;HKLM;HKU;HKCC;Files;C:\\;D:\\;Applications;Programs;Services;Drivers");
  EXPECT_TRUE(full.FullScan);

  const TSnapshotScope chosen = BuildScope(ParseCliArgs({"snapshot", "--drives", "B:\\"}));
  EXPECT_EQ(chosen.Drives, std::vector<std::string>{"B:\\"}) << "a named drive is walked whatever its type";
  EXPECT_FALSE(chosen.FullScan);
}

TEST_F(CliSystemTest, DefaultFolderIsDocumentsInTheProfile) {
  EXPECT_EQ(DefaultSnapshotFolder(), "") << "no profile and no Documents folder";
  FSys.KnownFolders[TKnownFolder::Documents] = "D:\\Docs";
  EXPECT_EQ(DefaultSnapshotFolder(), "D:\\Docs\\Halvexa\\Snapshots");
  FSys.Env["USERPROFILE"] = "C:\\Users\\me";
  EXPECT_EQ(DefaultSnapshotFolder(), "C:\\Users\\me\\Documents\\Halvexa\\Snapshots");
  FSys.Env["USERPROFILE"] = "C:\\Users\\me\\";
  EXPECT_EQ(DefaultSnapshotFolder(), "C:\\Users\\me\\Documents\\Halvexa\\Snapshots");
}

}  // namespace
}  // namespace hx
