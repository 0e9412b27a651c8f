// The commands run in-process on real snapshot files, with the user's folders in a temporary
// folder, as a script calling the program would see them.
#include "cli/uCliCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

// The first time is used for a file that is the same in both snapshots, the second for the files
// of the demo program. As readme.txt has an equal size and time on both sides, it must not show up
// as a difference.
constexpr int64_t kT1 = 133000000000000000LL;
constexpr int64_t kT2 = 133100000000000000LL;
// The value type that the output shows as REG_SZ.
constexpr uint32_t kSz = 1;

struct TRun {
  // No command is expected to return -1, so a result that was not filled in cannot pass for one of
  // the codes 0, 1 or 2 that the tests look for.
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Collects what a command writes, with the two streams kept apart. The tests depend on that split:
// rows go to stdout, while summaries, notes and errors go to stderr. The text is appended, so it
// does not matter in how many pieces a command writes it.
class TStringOutput final : public TCliOutput {
public:
  std::string OutText, ErrText;
  void Out(std::string_view text) override { OutText += text; }
  void Err(std::string_view text) override { ErrText += text; }
};

// A line break at the end does not produce an empty last line: "a\nb\n" gives "a" and "b". Empty
// lines in between are kept, and so is a '\r' before the break.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Without a further line break, end is npos and the length is far too large, but substr cuts
    // it at the end of the text. The break below then has to leave the loop, because npos + 1
    // would be 0 and start over.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct TSnap {
  const char* Name;
  TDateTime Created;
  bool Installed;  // the demo program's traces are there
  bool Noise;      // a change Windows makes on its own
};

// Each test gets two snapshot files in a temporary folder and runs the commands on them through
// Run. FOverride points to FFacts and is declared after it, so it is destroyed first.
class CliCommandsTest : public ::testing::Test {
protected:
  test::TTempFolder FTemp;
  TMemSystemFacts FFacts;
  std::unique_ptr<TPlatformOverride> FOverride;
  std::string FBefore, FAfter;

  // The user's folders are redirected before the first command runs. The two paths are only named
  // here and not created, so tests can check whether a command has made them.
  void SetUp() override {
    FFacts.Env["LOCALAPPDATA"] = FTemp / "local";
    FFacts.Env["USERPROFILE"] = FTemp / "profile";
    FOverride = std::make_unique<TPlatformOverride>(nullptr, nullptr, &FFacts);
    // The creation time, not the file name or the order of building, decides which snapshot is the
    // older one. Half an hour lies between these two.
    FBefore = Build("before.hxsnap", {"Before", {2026, 1, 10, 9, 0, 0, 0}, false, false});
    FAfter = Build("after.hxsnap", {"After \xE2\x9C\x93", {2026, 1, 10, 9, 30, 0, 0}, true, true});
  }

  // Writes a snapshot file in the order the builder needs: Open, then the rows, then Finish with
  // the metadata. Both flags only add rows to a common base, so comparing a plain snapshot with a
  // richer one gives additions and nothing else.
  std::string Build(const std::string& file, const TSnap& snap) {
    const std::string path = FTemp / file;
    TSnapshotScope scope;
    scope.RegistryRoots = {rkHKLM};
    scope.Drives = {"C:\\"};
    TSnapshotBuilder builder(path, snap.Name, &scope);
    builder.Open();
    // AddRegistryKey sets this to the key it has just added, and the values that follow are
    // attached to it. A value therefore has to be added before the next key.
    int64_t id = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", id);
    builder.AddRegistryValue(id, "Stable", kSz, "same");
    if (snap.Installed) {
      builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo", id);
      // The tab and the line break in the data would split a row of the TSV output if they were
      // printed as they are.
      builder.AddRegistryValue(id, "Motto", kSz, "tab\there\r\nnext");
      // The three bytes ED A0 80 encode U+D800, half of a surrogate pair, which is not valid
      // UTF-8. TSV and JSON treat it differently, and both are tested below.
      builder.AddRegistryValue(id, "Odd\xED\xA0\x80", kSz, "x");
    }
    if (snap.Noise) builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION", id);
    builder.AddFile("C:\\", true, 0, 0, 0x10);
    builder.AddFile("C:\\readme.txt", false, 10, kT1, 0x20);
    if (snap.Installed) {
      builder.AddFile("C:\\Demo", true, 0, kT2, 0x10);
      builder.AddFile("C:\\Demo\\demo.exe", false, 4096, kT2, 0x20);
      builder.AddObject("Program", "Demo", "Demo App", "1.0", "Demo Corp", "C:\\Demo", "C:\\Demo\\uninstall.exe");
    }
    TSnapshotMeta meta;
    meta.Name = snap.Name;
    meta.ComputerName = "PC1";
    meta.CreatedLocal = snap.Created;
    meta.ScopeDescription = scope.Describe();
    builder.Finish(meta);
    return path;
  }

  // Calls the program's entry in-process with a fresh output each time, so text from an earlier
  // run cannot satisfy a later check.
  TRun Run(const std::vector<std::string>& args) {
    TStringOutput output;
    TRun run;
    run.ExitCode = RunCli(args, output);
    run.Out = output.OutText;
    run.Err = output.ErrText;
    return run;
  }
};

// Shared by the tests with and without --all, which only append columns to it. The line break and
// the tab in the data appear as written-out escapes, so the row stays one line.
constexpr const char* kDemoValueLine =
    "Registry\tAdded\tHKEY_LOCAL_MACHINE\tHKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Motto\tREG_SZ\t\ttab\\there\\r\\nnext";
constexpr const char* kNoiseItem = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION";

// The demo program brings two file rows, three registry rows and one program row, which makes
// seven lines with the header. The hardware key is the seventh difference and is hidden. Exit code
// 1 means that differences were shown, not that something failed.
TEST_F(CliCommandsTest, CompareListsTheVisibleRowsSortedAndExitsWithOne) {
  const TRun run = Run({"compare", FBefore, FAfter});
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  // Has to stop the test on a mismatch, because the checks below index into the lines.
  ASSERT_EQ(lines.size(), 7u) << run.Out;
  EXPECT_EQ(lines[0], "Category\tKind\tGroup\tItem\tType\tOld\tNew");
  // Only the start of the row is compared, up to the empty Old column. What follows describes the
  // new item and is left open here.
  EXPECT_EQ(lines[1].rfind("Files\tAdded\tC:\\\tC:\\Demo\tFolder\t\t", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Files\tAdded\tC:\\\tC:\\Demo\\demo.exe\t", 0), 0u) << lines[2];
  EXPECT_EQ(lines[4], kDemoValueLine);
  EXPECT_EQ(lines[5], "Registry\tAdded\tHKEY_LOCAL_MACHINE\tHKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Odd\xED\xA0\x80\tREG_SZ\t\tx")
      << "TSV keeps every byte";
  EXPECT_EQ(lines[6].rfind("Programs\tAdded\tProgram\tDemo App\t", 0), 0u) << lines[6];
  EXPECT_FALSE(Has(run.Out, kNoiseItem));

  EXPECT_TRUE(Has(run.Err, "Older: \"Before\" (2026-01-10 09:00:00) " + FBefore + "\n")) << run.Err;
  EXPECT_TRUE(Has(run.Err, "Newer: \"After \xE2\x9C\x93\" (2026-01-10 09:30:00) " + FAfter + "\n"));
  EXPECT_TRUE(Has(run.Err, "\nFiles: 2 added, 0 removed, 0 modified\nRegistry: 3 added, 0 removed, 0 modified\n"
                           "Programs: 1 added, 0 removed, 0 modified\n"));
  EXPECT_TRUE(Has(run.Err, "\nHidden: 1 ("));
  EXPECT_TRUE(Has(run.Err, "\n6 of 7 difference(s) shown.\n"));
  EXPECT_FALSE(Has(run.Err, "Note:")) << "both recorded the same items";
}

// The hidden key sorts before the SOFTWARE keys and takes index 3, which moves the demo value from
// 4 to 5. Two columns are added to every row: a visible one says "none" and has an empty note.
TEST_F(CliCommandsTest, CompareAllAddsTheHiddenRowsWithReasonAndNote) {
  const TRun run = Run({"compare", "--all", FBefore, FAfter});
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 8u) << run.Out;
  EXPECT_EQ(lines[0], "Category\tKind\tGroup\tItem\tType\tOld\tNew\tHidden\tNote");
  EXPECT_EQ(lines[3], std::string("Registry\tAdded\tHKEY_LOCAL_MACHINE\t") + kNoiseItem +
                          "\tKey\t\t\tbackground\tHardware list that Windows rebuilds at every start");
  EXPECT_EQ(lines[5], std::string(kDemoValueLine) + "\tnone\t");
  EXPECT_TRUE(Has(run.Err, "\n7 of 7 difference(s) shown.\n"));
  // One more than without --all, where the same pair gives 3.
  EXPECT_TRUE(Has(run.Err, "\nRegistry: 4 added, 0 removed, 0 modified\n")) << "the counts count what is listed";
}

// The files may be given in either order. Even stderr must be identical, as it names the older
// snapshot first by its creation time.
TEST_F(CliCommandsTest, ThePairIsOrderedByCreationTimeWhateverTheOrderGiven) {
  const TRun forward = Run({"compare", FBefore, FAfter, "--all"});
  const TRun reverse = Run({"compare", FAfter, FBefore, "--all"});
  EXPECT_EQ(reverse.ExitCode, 1);
  EXPECT_EQ(reverse.Out, forward.Out) << "added stays added";
  EXPECT_EQ(reverse.Err, forward.Err);

  // On the same creation time the order given stands: everything turns into a removal.
  const std::string early = Build("early.hxsnap", {"Early", {2026, 1, 10, 9, 0, 0, 0}, true, false});
  // Both were created at 09:00:00, so the time cannot decide. The one with the demo program comes
  // first and counts as older, and its rows are therefore removals.
  const TRun tie = Run({"compare", early, FBefore});
  EXPECT_EQ(tie.ExitCode, 1);
  EXPECT_TRUE(Has(tie.Out, "Registry\tRemoved\tHKEY_LOCAL_MACHINE\tHKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\t")) << tie.Out;
  EXPECT_FALSE(Has(tie.Out, "\tAdded\t"));
}

// The exit code follows the rows shown, not the differences found: one hidden difference gives 0,
// and the same pair with --all gives 1. The output still has its header, or an empty array in
// JSON, so a script can read it without a special case.
TEST_F(CliCommandsTest, NothingShownExitsWithZero) {
  const std::string noiseOnly = Build("noise.hxsnap", {"Noise", {2026, 1, 11, 8, 0, 0, 0}, false, true});
  TRun run = Run({"compare", FBefore, noiseOnly});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "Category\tKind\tGroup\tItem\tType\tOld\tNew\n");
  EXPECT_TRUE(Has(run.Err, "\n0 of 1 difference(s) shown.\n")) << run.Err;

  run = Run({"compare", FBefore, noiseOnly, "--format", "json"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "[]\n");

  run = Run({"compare", FBefore, noiseOnly, "--all"});
  EXPECT_EQ(run.ExitCode, 1) << "with --all the hidden row is shown";

  run = Run({"compare", FBefore, FBefore});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(Has(run.Err, "\n0 of 0 difference(s) shown.\n"));
}

// Seven objects between two brackets make nine lines. The opening bracket takes the place of the
// TSV header, so a row has the same index as in the TSV output with --all.
TEST_F(CliCommandsTest, CompareAsJson) {
  const TRun run = Run({"compare", FBefore, FAfter, "--format=json", "--all"});
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 9u) << run.Out;
  EXPECT_EQ(lines.front(), "[");
  EXPECT_EQ(lines.back(), "]");
  EXPECT_EQ(lines[5], R"(  {"Category":"Registry","Kind":"Added","Group":"HKEY_LOCAL_MACHINE",)"
                      R"("Item":"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Motto","Type":"REG_SZ","Old":"",)"
                      R"("New":"tab\there\r\nnext","Hidden":"none","Note":""},)");
  // JSON text has to be valid Unicode, so the lone surrogate is written as an escape here, where
  // TSV passes its bytes on.
  EXPECT_TRUE(Has(lines[6], R"("Item":"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Odd\uD800")")) << lines[6];
  EXPECT_EQ(lines[7].back(), '}') << "no comma after the last object";
}

// Failures give 2, since 1 already means that differences were found. Nothing may be on stdout
// then, so a script does not take part of a result for the whole.
TEST_F(CliCommandsTest, CompareFailuresExitWithTwo) {
  const std::string missing = FTemp / "missing.hxsnap";
  TRun run = Run({"compare", FBefore, missing});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "halvexa-cli: The snapshots could not be compared. " + missing +
                         ": The snapshot file does not exist.\n");

  const std::string junk = FTemp / "junk.hxsnap";
  test::WriteFileBytes(junk, "not a database");
  run = Run({"compare", junk, FAfter});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(Has(run.Err, "halvexa-cli: The snapshots could not be compared. " + junk + ": ")) << run.Err;

  // A wrong command line has the same code as a failure, but the usage follows its message after
  // an empty line.
  run = Run({"compare", FBefore});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(Has(run.Err, "\n\nUsage: halvexa-cli compare OLDER NEWER"));
}

// The other snapshot holds no rows at all, which the builder accepts. The note depends on the two
// stored scope descriptions, and both are quoted in it.
TEST_F(CliCommandsTest, DifferentScopesAreNoted) {
  TSnapshotScope scope;
  scope.RegistryRoots = {rkHKCU};
  const std::string other = FTemp / "other.hxsnap";
  TSnapshotBuilder builder(other, "Other", &scope);
  builder.Open();
  TSnapshotMeta meta;
  meta.Name = "Other";
  meta.CreatedLocal = {2026, 2, 1, 0, 0, 0, 0};
  meta.ScopeDescription = scope.Describe();
  builder.Finish(meta);
  const TRun run = Run({"compare", FBefore, other});
  EXPECT_TRUE(Has(run.Err, "Note: these snapshots recorded different items (Registry;HKLM;Files;C:\\ | Registry;HKCU)"))
      << run.Err;
}

// The summary ends its lines with "\r\n", unlike the rows of the other commands. The three keys
// are SOFTWARE, Demo and the hardware key, and the three values are Stable, Motto and the one with
// the odd name. A file that cannot be read gives 1 here, not 2 as in compare.
TEST_F(CliCommandsTest, InfoPrintsTheSummary) {
  TRun run = Run({"info", FAfter});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("Name: After \xE2\x9C\x93\r\nFile: " + FAfter + "\r\nComputer: PC1\r\n", 0), 0u) << run.Out;
  EXPECT_TRUE(Has(run.Out, "\r\nRegistry: 3 keys, 3 values\r\n"));

  run = Run({"info", FTemp / "missing.hxsnap"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(Has(run.Err, "halvexa-cli: The snapshot could not be read. ")) << run.Err;
}

// A damaged file does not spoil the list: it is reported on stderr, the others are printed and the
// exit code stays 0. Only a folder that does not exist makes the command fail.
TEST_F(CliCommandsTest, ListNamesEachSnapshotAndTheFilesItSkipped) {
  test::WriteFileBytes(FTemp / "broken.hxsnap", "not a database");
  TRun run = Run({"list", FTemp.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, FAfter + "\tAfter \xE2\x9C\x93\tPC1\t2026-01-10 09:30:00\n" + FBefore +
                         "\tBefore\tPC1\t2026-01-10 09:00:00\n");
  EXPECT_EQ(run.Err.rfind("Skipped broken.hxsnap: ", 0), 0u) << run.Err;

  run = Run({"list", FTemp / "nowhere"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Has(run.Err, "does not exist.")) << run.Err;
}

// The first run finds nothing but creates the folder below the redirected profile, which the loop
// checks level by level. The copy placed there can then be found by the second run.
TEST_F(CliCommandsTest, ListWithoutAFolderReadsTheProgramsSnapshotFolder) {
  TRun run = Run({"list"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  std::string copy = FTemp / "profile";
  for (const char* name : {"Documents", "Halvexa", "Snapshots"}) {
    copy += kPathSeparator;
    copy += name;
    ASSERT_TRUE(DirectoryExists(copy));
  }
  // The separator is a single char, and adding a char to a literal would move the pointer and not
  // join the texts. Making it a string first avoids that.
  copy += std::string(1, kPathSeparator) + "copy.hxsnap";
  ASSERT_TRUE(CopyFileTo(FBefore, copy, true));
  run = Run({"list"});
  EXPECT_EQ(run.Out, copy + "\tBefore\tPC1\t2026-01-10 09:00:00\n");
}

// The newer file is given first, yet the page has to start with the older one. All seven
// differences are exported, the hidden one included, and the exit code is 0 even though there are
// differences.
TEST_F(CliCommandsTest, ReportWritesThePageAndSaysWhere) {
  const std::string target = FTemp / "report.html";
  TRun run = Run({"report", FAfter, FBefore, target});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "Exported 7 difference(s) to:\n" + target + "\n");
  const std::string page = test::ReadFileBytes(target);
  EXPECT_TRUE(Has(page, "demo.exe"));
  EXPECT_LT(page.find("Before"), page.find("After")) << "the older snapshot comes first";

  run = Run({"report", FBefore, FTemp / "missing.hxsnap", FTemp / "never.html"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(Has(run.Err, "halvexa-cli: The differences could not be exported. ")) << run.Err;
  // A failed export must not leave a file behind that looks like a report.
  EXPECT_FALSE(FileExists(FTemp / "never.html"));
}

// The report may not land on a snapshot it compares: the snapshot stays as it was, and so does
// an earlier report when the export fails.
TEST_F(CliCommandsTest, ReportRefusesAnInputAsItsTargetAndKeepsAnEarlierReport) {
  // Kept from before the run, so that the check below covers the whole content of the snapshot and
  // not just that the file still exists.
  const std::string bytes = test::ReadFileBytes(FAfter);
  TRun run = Run({"report", FBefore, FAfter, FAfter});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Err, "halvexa-cli: The differences could not be exported. The report cannot be written to " +
                         FAfter + ": that is the snapshot file " + FAfter + " it compares. Choose another file name.\n");
  EXPECT_EQ(test::ReadFileBytes(FAfter), bytes);

  const std::string target = FTemp / "report.html";
  // The second snapshot cannot be read, so the export fails while a report already stands at the
  // target. Its content must be the same afterwards.
  test::WriteFileBytes(target, "earlier report");
  const std::string junk = FTemp / "junk.hxsnap";
  test::WriteFileBytes(junk, "not a database");
  run = Run({"report", FBefore, junk, target});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(test::ReadFileBytes(target), "earlier report");
}

// Every text a snapshot brings (names, computer, paths, value names) is written out when it
// holds control characters, on stdout and stderr alike, so nothing reaches the terminal raw.
TEST_F(CliCommandsTest, ControlCharactersFromASnapshotArePrintedWrittenOut) {
  const std::string path = FTemp / "hostile.hxsnap";
  {
    TSnapshotScope scope;
    scope.RegistryRoots = {rkHKLM};
    TSnapshotBuilder builder(path, "x", &scope);
    builder.Open();
    int64_t id = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Esc\x1B[31m", id);
    // The length is given because a string made from the literal alone would end at the zero byte:
    // 3 letters, the zero and 4 letters make 8.
    builder.AddRegistryValue(id, std::string("nul\0name", 8), kSz, "bell\x07");
    TSnapshotMeta meta;
    // Printed raw, the first part would change the title of a terminal and the line break would
    // make the rest look like a second Name line.
    meta.Name = "Evil\x1B]0;owned\x07\nName: forged";
    // C2 9B is the UTF-8 form of U+009B, a single control code that starts a terminal sequence
    // just as ESC [ does. The literal is split because "\x9B31m" would be read as one longer hex
    // escape.
    meta.ComputerName = "PC\x1B[2J\xC2\x9B" "31m";
    meta.CreatedLocal = {2026, 1, 11, 9, 0, 0, 0};
    meta.ScopeDescription = scope.Describe();
    builder.Finish(meta);
  }
  // Allows a line break, a tab and a '\r' directly before a line break, as these separate lines
  // and fields. Any other code below 0x20, and 0x7F, fails the check.
  const auto expectNoRawControl = [](const std::string& text, const char* what) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const bool lineOrField = c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
      EXPECT_TRUE((c >= 0x20 && c != 0x7F) || lineOrField) << what << " has the raw code " << int(c) << " at " << i;
      // The codes U+0080 to U+009F are encoded as C2 80 to C2 9F. Both bytes are above 0x20 and
      // pass the test before this one, so the pair has to be looked for separately.
      EXPECT_FALSE(c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) << what;
    }
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", path}, {"list", FTemp.Path()}, {"compare", FBefore, path},
        {"compare", FBefore, path, "--all"}, {"browse", path, "values"}, {"browse", path, "keys"}}) {
    const TRun run = Run(args);
    SCOPED_TRACE(args[0] + " " + args.back());
    // compare finds differences and returns 1, the other commands return 0. A 2 would mean that
    // the command failed and the output checks had little to look at.
    EXPECT_LT(run.ExitCode, 2) << run.Err;
    expectNoRawControl(run.Out, "stdout");
    expectNoRawControl(run.Err, "stderr");
  }
  const TRun info = Run({"info", path});
  EXPECT_TRUE(Has(info.Out, "Name: Evil\\x1B]0;owned\\x07\\nName: forged\r\n")) << info.Out;
  // U+009B is written by its code, \x9B, and not as the two bytes that encode it.
  EXPECT_TRUE(Has(info.Out, "Computer: PC\\x1B[2J\\x9B31m\r\n")) << info.Out;
  const TRun compare = Run({"compare", FBefore, path});
  EXPECT_TRUE(Has(compare.Out, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Esc\\x1B[31m\\nul\\0name\tREG_SZ\t\tbell\\x07\n"))
      << compare.Out;
  EXPECT_TRUE(Has(compare.Err, "Newer: \"Evil\\x1B]0;owned\\x07\\nName: forged\" (")) << compare.Err;
}

// The rows go to stdout and the position to stderr, so the output can be piped on without the line
// that counts it.
TEST_F(CliCommandsTest, BrowsePrintsOnePageUnderItsCaptions) {
  TRun run = Run({"browse", FAfter, "values"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 4u) << run.Out;
  EXPECT_EQ(lines[0], "Key path\tValue name\tType\tData");
  EXPECT_EQ(lines[1], "HKEY_LOCAL_MACHINE\\SOFTWARE\tStable\tREG_SZ\tsame");
  EXPECT_EQ(lines[2], "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\tMotto\tREG_SZ\ttab\\there\\r\\nnext");
  EXPECT_EQ(run.Err, "1 - 3 of 3\n");

  // The search ignores letter case, as "demo" finds the key Demo, and the total counts the matches
  // only.
  run = Run({"browse", FAfter, "keys", "--search", "demo"});
  EXPECT_EQ(run.Out, "Key path\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\n");
  EXPECT_EQ(run.Err, "1 - 1 of 1\n");

  // A category without rows is a valid answer: the captions are printed and the exit code is 0.
  run = Run({"browse", FBefore, "programs"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "Name\tVersion\tPublisher\tInstall location\tUninstall command\tStable key\n");
  EXPECT_EQ(run.Err, "0 rows\n");

  // The snapshot has two files, readme.txt and demo.exe, while folders are a category of their
  // own. Both rows fit on page 1, so page 2 is an error and not even the captions are printed.
  run = Run({"browse", FAfter, "files", "--page", "2"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "halvexa-cli: Page 2 is past the last page, 1 (2 rows).\n");

  run = Run({"browse", FTemp / "missing.hxsnap", "files"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Has(run.Err, "The snapshot file does not exist.")) << run.Err;
}

#ifndef _WIN32
// The cli_win32 tests take real snapshots; here the registry and drives are empty stand-ins.
TEST_F(CliCommandsTest, SnapshotsAreTakenOnWindowsOnly) {
  const TRun run = Run({"snapshot", "--registry", "HKCU", "--folder", FTemp / "snaps"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Has(run.Err, "Windows")) << run.Err;
  // The refusal has to come before the target folder is created.
  EXPECT_FALSE(DirectoryExists(FTemp / "snaps"));
}
#endif

// The Find in Registry window's information texts, in its order, before anything is searched
// or written; they are not usage errors, so no usage follows them.
TEST_F(CliCommandsTest, SearchInputIsRefusedInTheWindowsWords) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Text;
  };
  // The checks run in a fixed order: the word, then where in a key to look, then the places. The
  // third row breaks all three rules and must get only the message about the word. In the first
  // regfiles row the word is two letters of two bytes each, so it is refused only if characters
  // are counted and not bytes.
  const TCase cases[] = {
      {{"find", "ab"}, "Type at least 3 characters to search for."},
      {{"find", "   a   "}, "Type at least 3 characters to search for."},
      {{"find", "ab", "--in", "none", "--look", "none"}, "Type at least 3 characters to search for."},
      {{"find", "Foo", "--in", "none", "--look", "none"}, "Choose at least one of Key names, Value names or Data."},
      {{"find", "Foo", "--look", "none"}, "Choose at least one place to look in."},
      {{"regfiles", "\xC3\xA9\xC3\xA9", "Foo"}, "Type at least 3 characters to search for."},
      {{"regfiles", "Foo", "Foo", "--in=none"}, "Choose at least one of Key names, Value names or Data."},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 2) << c.Text;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, std::string("halvexa-cli: ") + c.Text + "\n");
  }
  EXPECT_FALSE(DirectoryExists(FTemp / "profile")) << "no backups folder was made";
}

#ifndef _WIN32
// Here the registry is an empty stand-in, so "nothing found" would be a false answer.
TEST_F(CliCommandsTest, TheRegistryIsSearchedOnWindowsOnly) {
  TRun run = Run({"find", "FooCorp"});
  EXPECT_EQ(run.ExitCode, 2) << "find's 1 would say hits were found";
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(Has(run.Err, "Windows")) << run.Err;
  run = Run({"regfiles", "FooCorp", "Foo"});
  // regfiles reports a failure with 1, since it has no result that uses this code.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Has(run.Err, "Windows")) << run.Err;
  EXPECT_FALSE(DirectoryExists(FTemp / "profile"));
}
#endif

// Help that was asked for goes to stdout with code 0. The same kind of text after a mistake goes
// to stderr with code 2, and stdout stays empty.
TEST_F(CliCommandsTest, HelpAndUsage) {
  TRun run = Run({"report", "--help"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out.rfind("Usage: halvexa-cli report OLDER NEWER OUT.html\n", 0), 0u);
  EXPECT_EQ(run.Err, "");
  run = Run({"browse", FAfter, "keys", "--page", "0"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("halvexa-cli: --page needs a page number from 1 up, not \"0\".\n\nUsage: halvexa-cli browse ", 0),
            0u)
      << run.Err;
}

}  // namespace
}  // namespace hx
