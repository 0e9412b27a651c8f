/*
 * Checks how a command line becomes a TCliOptions and how the snapshot options among them become a
 * TSnapshotScope. The larger groups of cases are tables: a row holds the arguments and the fields
 * expected from them, a TEST_P hands the arguments to ParseCliArgs and compares, and the row's
 * name becomes part of the test's name. A refused command line arrives as an ECliUsage, whose text
 * and command are both compared. Parsing leaves "all drives" as a flag that BuildScope later
 * resolves into drive names, so that step runs against a drive list held in memory.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/uCliArgs.h"
#include "regfind/uRegSearch.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

using TArgs = std::vector<std::string>;

// Help is answered even when the rest of the line would be refused. The third list holds the root
// HKXX, which is a usage error without -h, yet the result is the Help command and no exception.
TEST(CliArgsTest, HelpAnywhereWins) {
  for (const TArgs& args : {TArgs{"--help"}, TArgs{"snapshot", "--help"}, TArgs{"snapshot", "--registry", "HKXX", "-h"}})
    EXPECT_EQ(ParseCliArgs(args).Command, TCliCommand::Help);
  // HelpTopic tells which usage to print. A bare --help gives Help itself, while a command before
  // the switch gives that command, in any letter case. "/?" counts as a help switch too, and the
  // bad page "x" does not get in its way.
  EXPECT_EQ(ParseCliArgs({"--help"}).HelpTopic, TCliCommand::Help);
  EXPECT_EQ(ParseCliArgs({"Compare", "a", "/?"}).HelpTopic, TCliCommand::Compare);
  EXPECT_EQ(ParseCliArgs({"browse", "--page", "x", "-h"}).HelpTopic, TCliCommand::Browse);
}

// rfind with position 0 can only match at the very start, so comparing its result with 0 is a
// prefix test. The same idiom is used in the other usage checks.
TEST(CliArgsTest, TheWholeUsageNamesEveryCommandAndEachCommandHasItsOwn) {
  const std::string all = CliUsageText();
  EXPECT_EQ(all.rfind("Usage: halvexa-cli snapshot", 0), 0u);
  // Each synopsis is searched with the line break that ends it. An option added to a command's
  // usage therefore fails here until this list names it too, while a search for the bare command
  // would still pass.
  for (const char* synopsis :
       {"halvexa-cli info FILE\n", "halvexa-cli list [DIR]\n", "halvexa-cli compare OLDER NEWER [--all] [--format tsv|json]\n",
        "halvexa-cli report OLDER NEWER OUT.html\n", "halvexa-cli browse FILE CATEGORY [--search TEXT] [--page N]\n",
        "halvexa-cli find WORD [--in LIST] [--case] [--whole] [--look LIST] [--since YYYY-MM-DD] [--format tsv|json]\n",
        "halvexa-cli regfiles WORD NAME [find's search options] [--tick leftovers|all] [--folder DIR] [--force]\n",
        "halvexa-cli undo OLDER NEWER NAME [--folder DIR] [--all] [--force]\n"})
    EXPECT_NE(all.find(synopsis), std::string::npos) << synopsis;
  EXPECT_EQ(CliUsageText(TCliCommand::Report).rfind("Usage: halvexa-cli report OLDER NEWER OUT.html\n", 0), 0u);
  // The usage of one command must not carry the others along: info's synopsis is in the whole
  // text, so finding it here would mean that the whole text was returned.
  EXPECT_EQ(CliUsageText(TCliCommand::Snapshot).find("halvexa-cli info"), std::string::npos);
  // The search options are written once and shown with both registry commands.
  for (TCliCommand command : {TCliCommand::Find, TCliCommand::RegFiles}) {
    const std::string usage = CliUsageText(command);
    // The leading line break ties the match to the start of a line, so a mention of --since in the
    // middle of a sentence does not count as its description.
    EXPECT_NE(usage.find("\n  --since DATE "), std::string::npos) << usage;
    EXPECT_NE(usage.find("\nExit codes: "), std::string::npos) << usage;
  }
}

// find's columns show the rater's words: its help names each rating by the caption a row shows.
TEST(CliArgsTest, FindHelpNamesEveryRatingAndWhatProtectedMeans) {
  // The captions come from RatingCaption, the function the rating's words are taken from, and are
  // not typed here again. Renaming a rating without changing the help text makes this test fail.
  const std::string usage = CliUsageText(TCliCommand::Find);
  for (TRegRating rating : {rrLeftover, rrHistory, rrCheck, rrInUse, rrLeaveAlone}) {
    const std::string caption = RatingCaption(rating);
    // A caption may be broken over two lines of the help.
    std::string flat = usage;
    // Each pass replaces one line break with a space, so the loop ends when none is left. A
    // caption broken as "Leave" and "alone" over two lines would then read "Leave alone" and be
    // found, provided the second line is not indented.
    for (std::size_t at; (at = flat.find('\n')) != std::string::npos;) flat[at] = ' ';
    // The opening bracket after the caption asks for the explanation that follows it. A caption
    // that merely occurs in some other sentence does not satisfy the check.
    EXPECT_NE(flat.find(caption + " ("), std::string::npos) << caption;
  }
  EXPECT_NE(usage.find("\nProtected: "), std::string::npos) << usage;
}

// With no scope option everything is selected and FullScan is set. Drives stays empty all the
// same: AllDrives stands for them until BuildScope asks the system which drives there are.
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
  // The name becomes part of the test's name, so it has to be unique in its table and made of
  // letters and digits only; googletest refuses spaces and punctuation there. The same holds for
  // the other case tables.
  const char* Name;
  TArgs Args;
  TRegRoots Roots;
  std::vector<std::string> Drives;
  bool AllDrives;
  TAppCategories Apps;
  // Stands last and has a default so that the rows without folders can leave it out. The rows are
  // filled by position, so a field put in before it would shift the values of the existing rows.
  std::vector<std::string> Folders = {};
};
// googletest finds this by the argument's type and prints the row's name when a case fails.
// Without it the report would show the raw bytes of the struct.
void PrintTo(const TScopeCase& c, std::ostream* os) { *os << c.Name; }

class CliScopeTest : public ::testing::TestWithParam<TScopeCase> {};

// The rows hold only the scope options, and the command is put in front here. FullScan must be
// false for all of them, even for a row that selects every registry root, because the drives and
// applications it does not name are then left out.
TEST_P(CliScopeTest, ReadsTheScopeOptions) {
  const TScopeCase& c = GetParam();
  TArgs args = {"snapshot"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TCliOptions options = ParseCliArgs(args);
  EXPECT_EQ(options.RegistryRoots, c.Roots);
  EXPECT_EQ(options.Drives, c.Drives);
  EXPECT_EQ(options.AllDrives, c.AllDrives);
  EXPECT_EQ(options.AppCategories, c.Apps);
  EXPECT_EQ(options.Folders, c.Folders);
  EXPECT_FALSE(options.FullScan);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliScopeTest,
    ::testing::Values(
        TScopeCase{"OneRoot", {"--registry", "HKCU"}, {rkHKCU}, {}, false, {}},
        TScopeCase{"RootsAnyCaseAndLongNames", {"--registry", "hklm, HKEY_USERS ,HKCR"}, {rkHKLM, rkHKU, rkHKCR}, {},
                   false, {}},
        TScopeCase{"AllRoots", {"--registry=ALL"}, kFullRegRoots, {}, false, {}},
        TScopeCase{"DrivesInOrderOnceEach", {"--drives", "d:\\,C:,D:\\"}, {}, {"D:\\", "C:\\"}, false, {}},
        TScopeCase{"AllDrives", {"--drives", "all"}, {}, {}, true, {}},
        TScopeCase{"Apps", {"--apps", "services,Drivers"}, {}, {}, false, {acServices, acDrivers}},
        TScopeCase{"NoneBesideOthers", {"--registry", "none", "--apps", "all"}, {}, {}, false, kFullAppCategories},
        TScopeCase{"AllThree",
                   {"--apps", "programs", "--drives", "C:\\", "--registry", "HKCC"},
                   {rkHKCC},
                   {"C:\\"},
                   false,
                   {acPrograms}},
        // A folder's name may hold a comma or a semicolon: one folder for each --folders.
        TScopeCase{"FoldersOneEach",
                   {"--folders", " C:\\Program Files ", "--drives", "D:", "--folders=C:\\Vendor, Inc;2\\App"},
                   {},
                   {"D:\\"},
                   false,
                   {},
                   {"C:\\Program Files", "C:\\Vendor, Inc;2\\App"}}),
    [](const ::testing::TestParamInfo<TScopeCase>& info) { return std::string(info.param.Name); });

// Blanks around the name are cut off, and a name of blanks only falls back to the default,
// "Snapshot", where a blank folder would be an error. Both spellings, "--name x" and "--name=x",
// are covered, and the last case checks that the bytes of a UTF-8 name pass through unchanged.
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
  // Command lines for snapshot can leave this out. An error found before any command is known has
  // the topic Help, as in the first two rows of the table.
  TCliCommand Topic = TCliCommand::Snapshot;  // whose usage is shown with the message
};
void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class CliBadArgsTest : public ::testing::TestWithParam<TBadCase> {};

// FAIL records a failure and leaves the test when ParseCliArgs returns normally. Only ECliUsage is
// caught, so an exception of another type reaches googletest and fails the case as well.
TEST_P(CliBadArgsTest, RefusesWithAOneLineReason) {
  try {
    ParseCliArgs(GetParam().Args);
    FAIL() << "accepted";
  } catch (const ECliUsage& e) {
    // The whole message is compared, not a part of it. Changing the wording of an error therefore
    // means changing its row here.
    EXPECT_EQ(e.Message(), GetParam().Message);
    // The topic decides which usage is printed below the message, so a right message with the
    // wrong command still fails.
    EXPECT_EQ(e.Command, GetParam().Topic);
  }
}

// Some rows pin rules that are easy to lose. An option name is not taken as the value before it,
// so "--folder --registry" is a missing value, but "--page=-2" does reach the number check.
// Repeats are found across both spellings. "--drives none" alone is an empty scope, because one
// scope option already deselects the other two. The page 99999999999999999999 does not fit in 64
// bits and must be refused, not wrapped. 2025-02-30 has the right form but is no day of the
// calendar.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadArgsTest,
    ::testing::Values(
        TBadCase{"NoCommand", {}, "No command given.", TCliCommand::Help},
        TBadCase{"UnknownCommand", {"diff"}, "Unknown command \"diff\".", TCliCommand::Help},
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
                 "Nothing to snapshot: --registry, --drives and --apps all select nothing."},
        TBadCase{"EmptyFolders", {"snapshot", "--folders", " "}, "--folders needs a folder."},
        TBadCase{"FoldersWithoutValue", {"snapshot", "--folders", "--drives", "C:"}, "--folders needs a value."},
        TBadCase{"CalibrateOneFile",
                 {"calibrate", "a"},
                 "calibrate needs two snapshot files, the older and the newer.",
                 TCliCommand::Calibrate},
        TBadCase{"CalibrateApplyTwice", {"calibrate", "a", "b", "--apply", "--apply"}, "--apply is given more than once.",
                 TCliCommand::Calibrate},
        TBadCase{"CalibrateCompareOption", {"calibrate", "a", "b", "--all"}, "Unknown option \"--all\".",
                 TCliCommand::Calibrate},
        TBadCase{"InfoWithoutFile", {"info"}, "info needs a snapshot file.", TCliCommand::Info},
        TBadCase{"InfoTwoFiles", {"info", "a", "b"}, "Unexpected argument \"b\".", TCliCommand::Info},
        TBadCase{"InfoOption", {"info", "a", "--all"}, "Unknown option \"--all\".", TCliCommand::Info},
        TBadCase{"ListTwoFolders", {"list", "a", "b"}, "Unexpected argument \"b\".", TCliCommand::List},
        TBadCase{"CompareOneFile",
                 {"compare", "a"},
                 "compare needs two snapshot files, the older and the newer.",
                 TCliCommand::Compare},
        TBadCase{"CompareThreeFiles", {"compare", "a", "b", "c"}, "Unexpected argument \"c\".", TCliCommand::Compare},
        TBadCase{"CompareAllWithValue", {"compare", "a", "b", "--all=yes"}, "--all takes no value.", TCliCommand::Compare},
        TBadCase{"CompareAllTwice", {"compare", "--all", "a", "b", "--all"}, "--all is given more than once.",
                 TCliCommand::Compare},
        TBadCase{"CompareUnknownFormat",
                 {"compare", "a", "b", "--format", "csv"},
                 "Unknown format \"csv\" (use tsv or json).",
                 TCliCommand::Compare},
        TBadCase{"CompareFormatWithoutValue", {"compare", "a", "b", "--format"}, "--format needs a value.",
                 TCliCommand::Compare},
        TBadCase{"CompareSnapshotOption", {"compare", "a", "b", "--name", "x"}, "Unknown option \"--name\".",
                 TCliCommand::Compare},
        TBadCase{"ReportWithoutTarget",
                 {"report", "a", "b"},
                 "report needs two snapshot files and the report's file name.",
                 TCliCommand::Report},
        TBadCase{"BrowseWithoutCategory", {"browse", "a"}, "browse needs a snapshot file and a category.",
                 TCliCommand::Browse},
        TBadCase{"BrowseUnknownCategory",
                 {"browse", "a", "hives"},
                 "Unknown category \"hives\" (use keys, values, folders, files, programs, services, drivers or warnings).",
                 TCliCommand::Browse},
        TBadCase{"BrowsePageZero", {"browse", "a", "keys", "--page", "0"}, "--page needs a page number from 1 up, not \"0\".",
                 TCliCommand::Browse},
        TBadCase{"BrowsePageNegative", {"browse", "a", "keys", "--page=-2"},
                 "--page needs a page number from 1 up, not \"-2\".", TCliCommand::Browse},
        TBadCase{"BrowsePageNotANumber", {"browse", "a", "keys", "--page", "2x"},
                 "--page needs a page number from 1 up, not \"2x\".", TCliCommand::Browse},
        TBadCase{"BrowsePageTooLarge", {"browse", "a", "keys", "--page", "99999999999999999999"},
                 "--page needs a page number from 1 up, not \"99999999999999999999\".", TCliCommand::Browse},
        TBadCase{"FindWithoutWord", {"find"}, "find needs a word to look for.", TCliCommand::Find},
        TBadCase{"FindTwoWords", {"find", "foo", "bar"}, "Unexpected argument \"bar\".", TCliCommand::Find},
        TBadCase{"FindUnknownIn", {"find", "foo", "--in", "keys,values"},
                 "Unknown --in choice \"values\" (use keys, names, data, all or none).", TCliCommand::Find},
        TBadCase{"FindInAllWithOthers", {"find", "foo", "--in", "none,keys"}, "--in takes \"all\" or \"none\" alone.",
                 TCliCommand::Find},
        TBadCase{"FindEmptyLook", {"find", "foo", "--look="}, "--look has an empty item.", TCliCommand::Find},
        TBadCase{"FindUnknownLook", {"find", "foo", "--look", "hkcr"},
                 "Unknown --look choice \"hkcr\" (use hklm, hkcu, others, all or none).", TCliCommand::Find},
        TBadCase{"FindCaseWithValue", {"find", "foo", "--case=yes"}, "--case takes no value.", TCliCommand::Find},
        TBadCase{"FindWholeTwice", {"find", "--whole", "foo", "--whole"}, "--whole is given more than once.",
                 TCliCommand::Find},
        TBadCase{"FindSinceNotADay", {"find", "foo", "--since", "2025-02-30"},
                 "--since needs a date such as 2025-01-31, not \"2025-02-30\".", TCliCommand::Find},
        TBadCase{"FindSinceOtherForm", {"find", "foo", "--since", "31.01.2025"},
                 "--since needs a date such as 2025-01-31, not \"31.01.2025\".", TCliCommand::Find},
        TBadCase{"FindSinceShort", {"find", "foo", "--since", "2025-1-31"},
                 "--since needs a date such as 2025-01-31, not \"2025-1-31\".", TCliCommand::Find},
        TBadCase{"FindUnknownFormat", {"find", "foo", "--format", "csv"}, "Unknown format \"csv\" (use tsv or json).",
                 TCliCommand::Find},
        TBadCase{"FindRegFilesOption", {"find", "foo", "--force"}, "Unknown option \"--force\".", TCliCommand::Find},
        TBadCase{"RegFilesWithoutName", {"regfiles", "foo"},
                 "regfiles needs a word to look for and a name for the files.", TCliCommand::RegFiles},
        TBadCase{"RegFilesFormat", {"regfiles", "foo", "Foo", "--format", "json"}, "Unknown option \"--format\".",
                 TCliCommand::RegFiles},
        TBadCase{"RegFilesUnknownTick", {"regfiles", "foo", "Foo", "--tick", "none"},
                 "Unknown --tick choice \"none\" (use leftovers or all).", TCliCommand::RegFiles},
        TBadCase{"RegFilesEmptyFolder", {"regfiles", "foo", "Foo", "--folder", " "}, "--folder needs a folder.",
                 TCliCommand::RegFiles},
        TBadCase{"RegFilesNameWithFolderAndFolderOption",
                 {"regfiles", "foo", "C:\\Backups\\Foo", "--folder", "D:\\Other"},
                 "The name \"C:\\Backups\\Foo\" has a folder of its own and --folder gives another: give the folder "
                 "in one place only.",
                 TCliCommand::RegFiles},
        TBadCase{"RegFilesNameWithWildcard", {"regfiles", "foo", "C:\\Backups\\Foo*"},
                 "The name \"C:\\Backups\\Foo*\" cannot be a file name: it must not be empty or hold any of "
                 ": * ? \" < > | after its folder.",
                 TCliCommand::RegFiles},
        TBadCase{"RegFilesColonInName", {"regfiles", "foo", "Foo:bar"},
                 "The name \"Foo:bar\" cannot be a file name: it must not be empty or hold any of "
                 ": * ? \" < > | after its folder.",
                 TCliCommand::RegFiles},
        TBadCase{"RegFilesBlankName", {"regfiles", "foo", "  "},
                 "The name \"  \" cannot be a file name: it must not be empty or hold any of "
                 ": * ? \" < > | after its folder.",
                 TCliCommand::RegFiles},
        TBadCase{"UndoWithoutName", {"undo", "a", "b"},
                 "undo needs two snapshot files, the older and the newer, and a name for the files.",
                 TCliCommand::Undo},
        TBadCase{"UndoTick", {"undo", "a", "b", "Foo", "--tick", "all"}, "Unknown option \"--tick\".",
                 TCliCommand::Undo},
        TBadCase{"UndoTwoFolders", {"undo", "a", "b", "C:\\U\\Foo", "--folder", "D:\\V"},
                 "The name \"C:\\U\\Foo\" has a folder of its own and --folder gives another: give the folder in one "
                 "place only.",
                 TCliCommand::Undo},
        TBadCase{"RegFilesFolderWithoutName", {"regfiles", "foo", "C:\\Backups\\ "},
                 "The name \"C:\\Backups\\ \" cannot be a file name: it must not be empty or hold any of "
                 ": * ? \" < > | after its folder.",
                 TCliCommand::RegFiles}),
    [](const ::testing::TestParamInfo<TBadCase>& info) { return std::string(info.param.Name); });

// The operands are told apart by their order alone: the first two are the snapshot files and the
// third is the name for the files to write. Options before, between and after them do not shift
// that count. The name is trimmed, so " Setup 1.0 " becomes "Setup 1.0".
TEST(CliArgsTest, UndoReadsThePairTheNameAndItsOptions) {
  const TCliOptions options = ParseCliArgs({"undo", "--all", "old.hxsnap", "new.hxsnap", " Setup 1.0 ", "--force",
                                            "--folder", "D:\\Undo"});
  EXPECT_EQ(options.Command, TCliCommand::Undo);
  EXPECT_EQ(options.Paths, (std::vector<std::string>{"old.hxsnap", "new.hxsnap"}));
  EXPECT_EQ(options.RegFileName, "Setup 1.0");
  EXPECT_EQ(options.Folder, "D:\\Undo");
  // --all is the same switch as in compare and lands in the same field, ShowAll.
  EXPECT_TRUE(options.ShowAll);
  EXPECT_TRUE(options.Force);
}

// The commands that read snapshot files: operands in order, options anywhere among them.
struct TReadCase {
  const char* Name;
  TArgs Args;
  TCliCommand Command;
  std::vector<std::string> Paths;
  // From here on the defaults are what ParseCliArgs must deliver when the option is not given. A
  // row that leaves a field out thus also checks that nothing else on the line has changed it.
  bool ShowAll = false;
  TCliFormat Format = TCliFormat::Tsv;
  TViewCategory Category = vcRegKeys;
  std::string Search;
  // Pages are counted from 1, and 0 is refused as a usage error in the table of bad arguments.
  int64_t Page = 1;
};
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Name; }

class CliReadArgsTest : public ::testing::TestWithParam<TReadCase> {};

// Every field is compared for each row, also those that the command has no use for. An option or
// operand that ends up in the wrong field is noticed that way.
TEST_P(CliReadArgsTest, ReadsOperandsAndOptions) {
  const TReadCase& c = GetParam();
  const TCliOptions options = ParseCliArgs(c.Args);
  EXPECT_EQ(options.Command, c.Command);
  EXPECT_EQ(options.Paths, c.Paths);
  EXPECT_EQ(options.ShowAll, c.ShowAll);
  EXPECT_EQ(options.Format, c.Format);
  EXPECT_EQ(options.Category, c.Category);
  EXPECT_EQ(options.Search, c.Search);
  EXPECT_EQ(options.Page, c.Page);
}

// Commands, categories and formats are read in any letter case, and blanks around a format are
// dropped. A search text is kept as it was typed: " Soft ware " keeps its outer blanks, unlike a
// snapshot's name. "--search=" is accepted and means no search, where "--folder=" is an error. For
// browse the second operand becomes Category, so Paths holds the file alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliReadArgsTest,
    ::testing::Values(
        TReadCase{"Info", {"INFO", "C:\\Snaps\\a b.hxsnap"}, TCliCommand::Info, {"C:\\Snaps\\a b.hxsnap"}},
        TReadCase{"ListDefaultFolder", {"list"}, TCliCommand::List, {}},
        TReadCase{"ListFolder", {"list", "D:\\Snaps"}, TCliCommand::List, {"D:\\Snaps"}},
        TReadCase{"Compare", {"compare", "old.hxsnap", "new.hxsnap"}, TCliCommand::Compare, {"old.hxsnap", "new.hxsnap"}},
        TReadCase{"CompareAllJsonAnywhere",
                  {"compare", "--format=JSON", "old.hxsnap", "--all", "new.hxsnap"},
                  TCliCommand::Compare,
                  {"old.hxsnap", "new.hxsnap"},
                  true,
                  TCliFormat::Json},
        TReadCase{"CompareTsvSpaced", {"compare", "a", "b", "--format", " tsv "}, TCliCommand::Compare, {"a", "b"}},
        TReadCase{"Report", {"report", "a", "b", "out.html"}, TCliCommand::Report, {"a", "b", "out.html"}},
        TReadCase{"BrowseValues",
                  {"browse", "a.hxsnap", "Values"},
                  TCliCommand::Browse,
                  {"a.hxsnap"},
                  false,
                  TCliFormat::Tsv,
                  vcRegValues},
        TReadCase{"BrowseSearchAndPage",
                  {"browse", "--search", " Soft ware ", "a.hxsnap", "warnings", "--page=3"},
                  TCliCommand::Browse,
                  {"a.hxsnap"},
                  false,
                  TCliFormat::Tsv,
                  vcWarnings,
                  " Soft ware ",
                  3},
        TReadCase{"BrowseEmptySearch",
                  {"browse", "a", "drivers", "--search="},
                  TCliCommand::Browse,
                  {"a"},
                  false,
                  TCliFormat::Tsv,
                  vcDrivers}),
    [](const ::testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.Name); });

// find and regfiles: the Find in Registry window's choices, its defaults where none is given.
struct TSearchCase {
  // Rows are filled by position, which is why some repeat default values just to reach a later
  // field. New fields belong at the end, or the values of the existing rows move into the wrong
  // ones.
  const char* Name;
  TArgs Args;
  std::string Text;
  // The search looks in all three places unless --in is given. The option replaces this set and
  // does not add to it: "--in names" turns keys and data off.
  bool InKeys = true, InValueNames = true, InData = true;
  bool MatchCase = false, WholeWord = false;
  // Other users' keys are not searched by default. They need "--look others" or "--look all", and
  // "others" alone drops the two roots given here.
  TRegSearchRoots Roots = {rsLocalMachine, rsCurrentUser};
  bool UseSince = false;
  TDateTime Since{};
  TCliFormat Format = TCliFormat::Tsv;
  std::string FileName;
  // Rated is what applies without --tick. It cannot be asked for by name, since the option takes
  // only leftovers or all.
  TCliTick Tick = TCliTick::Rated;
  bool Force = false;
  std::string Folder;
};
void PrintTo(const TSearchCase& c, std::ostream* os) { *os << c.Name; }

class CliSearchArgsTest : public ::testing::TestWithParam<TSearchCase> {};

// One test serves both find and regfiles, because they share the search options. Fields that
// belong to one of them only, such as Format or Tick, must keep their defaults for the other.
TEST_P(CliSearchArgsTest, ReadsTheWindowsChoices) {
  const TSearchCase& c = GetParam();
  const TCliOptions options = ParseCliArgs(c.Args);
  const TRegSearchOptions& search = options.RegSearch;
  EXPECT_EQ(search.Text, c.Text);
  EXPECT_EQ(search.InKeys, c.InKeys);
  EXPECT_EQ(search.InValueNames, c.InValueNames);
  EXPECT_EQ(search.InData, c.InData);
  EXPECT_EQ(search.MatchCase, c.MatchCase);
  EXPECT_EQ(search.WholeWord, c.WholeWord);
  EXPECT_EQ(search.Roots, c.Roots);
  EXPECT_EQ(search.UseSince, c.UseSince);
  // Since has a meaning only together with UseSince. Without --since its content is left open, so
  // it is not compared.
  if (c.UseSince) {
    EXPECT_EQ(search.Since, c.Since);
  }
  EXPECT_EQ(options.Format, c.Format);
  EXPECT_EQ(options.RegFileName, c.FileName);
  EXPECT_EQ(options.Tick, c.Tick);
  EXPECT_EQ(options.Force, c.Force);
  EXPECT_EQ(options.Folder, c.Folder);
  // The word goes to RegSearch.Text and the name to RegFileName. Neither may be left in Paths,
  // which is for snapshot files.
  EXPECT_TRUE(options.Paths.empty());
}

// The parser accepts inputs that the search itself refuses later, such as the one-letter word "a"
// or "--in none", so these rows expect plain options and no exception. A date means the start of
// that day: 2024-02-29, valid in a leap year, becomes 00:00:00 on that date. When the regfiles
// name holds a folder, the whole path stays in RegFileName and Folder remains empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSearchArgsTest,
    ::testing::Values(
        TSearchCase{"Defaults", {"find", "FooCorp"}, "FooCorp"},
        // Checked later, in the window's words: a short word is not a usage error.
        TSearchCase{"WordTrimmedAsTheWindowTrimsIt", {"find", " \t a \r\n"}, "a"},
        TSearchCase{"InOnlyNames", {"find", "foo", "--in", "names"}, "foo", false, true, false},
        TSearchCase{"InKeysAndDataAnyCase", {"find", "foo", "--in=Data, KEYS"}, "foo", true, false, true},
        TSearchCase{"InNone", {"find", "foo", "--in", "none"}, "foo", false, false, false},
        TSearchCase{"InAll", {"find", "foo", "--in", "all"}, "foo"},
        TSearchCase{"CaseAndWhole", {"find", "--case", "foo", "--whole"}, "foo", true, true, true, true, true},
        TSearchCase{"LookOthersOnly", {"find", "foo", "--look", "others"}, "foo", true, true, true, false, false,
                    TRegSearchRoots{rsOtherUsers}},
        TSearchCase{"LookAll", {"find", "foo", "--look=all"}, "foo", true, true, true, false, false,
                    TRegSearchRoots{rsLocalMachine, rsCurrentUser, rsOtherUsers}},
        TSearchCase{"LookNone", {"find", "foo", "--look", "none"}, "foo", true, true, true, false, false,
                    TRegSearchRoots{}},
        TSearchCase{"SinceIsMidnight", {"find", "foo", "--since", "2024-02-29"}, "foo", true, true, true, false, false,
                    TRegSearchRoots{rsLocalMachine, rsCurrentUser}, true, TDateTime{2024, 2, 29, 0, 0, 0, 0}},
        TSearchCase{"Json", {"find", "foo", "--format", "JSON"}, "foo", true, true, true, false, false,
                    TRegSearchRoots{rsLocalMachine, rsCurrentUser}, false, {}, TCliFormat::Json},
        TSearchCase{"RegFilesDefaults", {"regfiles", "foo", " Foo 1.5 "}, "foo", true, true, true, false, false,
                    TRegSearchRoots{rsLocalMachine, rsCurrentUser}, false, {}, TCliFormat::Tsv, "Foo 1.5"},
        TSearchCase{"RegFilesEverything",
                    {"regfiles", "--tick", "ALL", "foo", "--force", "Foo - backup.reg", "--folder", "D:\\Backups",
                     "--in", "keys", "--look", "hkcu"},
                    "foo", true, false, false, false, false, TRegSearchRoots{rsCurrentUser}, false, {},
                    TCliFormat::Tsv, "Foo - backup.reg", TCliTick::All, true, "D:\\Backups"},
        // The folder part of NAME is the folder; it is split off when the files are named.
        TSearchCase{"RegFilesNameWithFolder", {"regfiles", "foo", "C:\\Backups\\Foo"}, "foo", true, true, true, false,
                    false, TRegSearchRoots{rsLocalMachine, rsCurrentUser}, false, {}, TCliFormat::Tsv,
                    "C:\\Backups\\Foo"},
        TSearchCase{"RegFilesLeftovers", {"regfiles", "foo", "Foo", "--tick=leftovers"}, "foo", true, true, true,
                    false, false, TRegSearchRoots{rsLocalMachine, rsCurrentUser}, false, {}, TCliFormat::Tsv, "Foo",
                    TCliTick::Leftovers}),
    [](const ::testing::TestParamInfo<TSearchCase>& info) { return std::string(info.param.Name); });

// Puts a drive list held in memory in place of the real system for the time of one test, so the
// expected drives do not depend on the machine that runs it.
class CliSystemTest : public ::testing::Test {
protected:
  // Has to stand before FOverride, which is given its address. Members are destroyed in reverse
  // order, so the override is gone before the facts it points to.
  TMemSystemFacts FSys;
  TPlatformOverride FOverride{nullptr, nullptr, &FSys};
};

// Parsing only notes that all drives are wanted, and BuildScope turns that into names. The facts
// must therefore be set before BuildScope is called.
TEST_F(CliSystemTest, AllDrivesAreTheFixedOnesAtBuildTime) {
  FSys.DriveMask = 0b1110;  // B: removable, C: and D: fixed
  FSys.DriveTypes = {{"B:\\", kDriveRemovable}, {"C:\\", kDriveFixed}, {"D:\\", kDriveFixed}};
  const TSnapshotScope full = BuildScope(ParseCliArgs({"snapshot"}));
  EXPECT_EQ(full.Drives, (std::vector<std::string>{"C:\\", "D:\\"}));
  // The description is one text with semicolons, a heading followed by its items for each part of
  // the scope. It is stored with a snapshot and compared later, so its form matters beyond
  // display.
  EXPECT_EQ(full.Describe(), "Registry;HKCR;HKCU;HKLM;HKU;HKCC;Files;C:\\;D:\\;Applications;Programs;Services;Drivers");
  EXPECT_TRUE(full.FullScan);

  const TSnapshotScope chosen = BuildScope(ParseCliArgs({"snapshot", "--drives", "B:\\"}));
  EXPECT_EQ(chosen.Drives, std::vector<std::string>{"B:\\"}) << "a named drive is walked whatever its type";
  EXPECT_FALSE(chosen.FullScan);

  // BuildScope also brings folders into one form: "c:/Tools/" becomes "C:\Tools", with the drive
  // letter in upper case, backslashes and no separator at the end, and "C:\x\..\y" becomes "C:\y"
  // because the step up cancels "x".
  const TSnapshotScope folders = BuildScope(ParseCliArgs({"snapshot", "--folders", "c:/Tools/", "--folders", "C:\\x\\..\\y"}));
  EXPECT_EQ(folders.Folders, (std::vector<std::string>{"C:\\Tools", "C:\\y"}));
  EXPECT_TRUE(folders.Drives.empty());
  EXPECT_TRUE(folders.RegistryRoots.Empty() && folders.AppCategories.Empty()) << "only the folders";
  // Parts that select nothing are left out together with their headings, so neither Registry nor
  // Applications is named here.
  EXPECT_EQ(folders.Describe(), "Folders;C:\\Tools;C:\\y");
}

// Apply must be false unless it is asked for, and the switch may stand before the files. The usage
// line is checked here since the list of synopses above does not contain calibrate.
TEST(CliArgsTest, CalibrateTakesTwoSnapshotsAndApply) {
  const TCliOptions plain = ParseCliArgs({"calibrate", "old.hxsnap", "new.hxsnap"});
  EXPECT_EQ(plain.Command, TCliCommand::Calibrate);
  EXPECT_EQ(plain.Paths, (std::vector<std::string>{"old.hxsnap", "new.hxsnap"}));
  EXPECT_FALSE(plain.Apply);
  EXPECT_TRUE(ParseCliArgs({"calibrate", "--apply", "a", "b"}).Apply);
  EXPECT_NE(CliUsageText().find("halvexa-cli calibrate OLDER NEWER [--apply]\n"), std::string::npos);
}

}  // namespace
}  // namespace hx
