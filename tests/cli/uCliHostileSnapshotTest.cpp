// Every reading command (info, compare, report, browse, list) on snapshot files that other
// programs changed or that were made to hurt: readers leave the folder as they found it and end
// with a message naming the file, never hang and never make a date up.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/uCliCommands.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

struct TRun {
  // Starts at a value that matches neither 0 nor 1, the codes the tests accept as success.
  int ExitCode = -1;
  std::string Out, Err;
};

// Keeps the two streams apart, so a test can tell a message on the error stream from ordinary
// output.
class TStringOutput final : public TCliOutput {
public:
  std::string OutText, ErrText;
  void Out(std::string_view text) override { OutText += text; }
  void Err(std::string_view text) override { ErrText += text; }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Raw SQL on a file, as another program would run it.
void RawSql(const std::string& path, const char* sql) {
  // The ASSERT macros return from this helper only, so the calling test runs on after a failure
  // here.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before sqlite3_free releases it, and the result is asserted only after
  // the close, so failing SQL does not leave the database open. Closing the last connection also
  // moves WAL content into the main file.
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(code, SQLITE_OK) << message;
}

// Counts rows for ever: a reader that selects from it never finishes.
constexpr const char* kEndless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";

class CliHostileSnapshotTest : public ::testing::Test {
protected:
  test::TTempFolder FTemp;
  TMemSystemFacts FFacts;
  // Declared after FFacts, whose address it is given, so it is destroyed first and never outlives
  // the facts.
  std::unique_ptr<TPlatformOverride> FOverride;
  std::string FFolder, FGood;

  void SetUp() override {
    FFacts.Env["LOCALAPPDATA"] = FTemp / "local";
    FFacts.Env["USERPROFILE"] = FTemp / "profile";
    FOverride = std::make_unique<TPlatformOverride>(nullptr, nullptr, &FFacts);
    FFolder = FTemp / "snaps";
    ASSERT_TRUE(ForceDirectories(FFolder));
    FGood = Build("good.hxsnap", {2026, 1, 10, 9, 0, 0, 0});
  }

  // Writes a small finished snapshot: one key, one value, one folder and one warning. Open comes
  // before the Add calls and Finish comes last with the meta data. The scope is declared before
  // the builder because the builder receives its address.
  std::string Build(const std::string& name, const TDateTime& created) {
    const std::string path = FFolder + kPathSeparator + name;
    TSnapshotScope scope;
    scope.RegistryRoots = {rkHKLM};
    TSnapshotBuilder builder(path, name, &scope);
    builder.Open();
    int64_t id = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", id);
    // The id filled in by AddRegistryKey ties the value to its key. The data is the file name, so
    // two snapshots built under different names differ in this value.
    builder.AddRegistryValue(id, "Name", 1, name);
    builder.AddFile("C:\\", true, 0, 0, 0x10);
    builder.AddWarning("Registry", "one");
    TSnapshotMeta meta;
    meta.Name = name;
    meta.CreatedLocal = created;
    meta.ScopeDescription = scope.Describe();
    builder.Finish(meta);
    return path;
  }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    std::string error;
    EXPECT_TRUE(ListFileNames(FFolder, names, error)) << error;
    // Sorted so that two listings can be compared whatever order the folder returns.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the command line in this process with a fresh output object, so text from an earlier
  // command cannot satisfy a later check.
  TRun Run(const std::vector<std::string>& args) {
    TStringOutput output;
    TRun run;
    run.ExitCode = RunCli(args, output);
    run.Out = output.OutText;
    run.Err = output.ErrText;
    return run;
  }

  // The five reading commands on path (compared and reported against the good snapshot).
  std::vector<std::pair<std::string, TRun>> RunReaders(const std::string& path) {
    // A braced list is evaluated left to right, and all five runs are finished before a caller's
    // loop sees the first result. The report goes to the parent temp folder, so it does not change
    // the listing of FFolder. The list command gets the folder, not path, so a spoilt file has to
    // lie in FFolder to be met.
    return {
        {"info", Run({"info", path})},
        {"compare", Run({"compare", FGood, path})},
        {"report", Run({"report", FGood, path, FTemp / "report.html"})},
        {"browse", Run({"browse", path, "files"})},
        {"list", Run({"list", FFolder})},
    };
  }
};

TEST_F(CliHostileSnapshotTest, WalModeSnapshotIsReadWithoutAnyFileAppearingBesideIt) {
  const std::string wal = Build("wal.hxsnap", {2026, 1, 10, 9, 30, 0, 0});
  RawSql(wal, "PRAGMA journal_mode=WAL; INSERT INTO warnings(section, detail) VALUES('x', 'y');");
  // Bytes 18 and 19 of an SQLite header are the write and read format versions, and both are 2 in
  // WAL mode. Without this stop the test could pass on an ordinary snapshot and prove nothing.
  ASSERT_EQ(test::ReadFileBytes(wal).substr(18, 2), std::string("\x02\x02", 2)) << "not in WAL mode";
  // Taken after RawSql has closed its connection, so the listing is the settled state that the
  // readers must preserve.
  const std::vector<std::string> before = FolderNames();
  const std::string bytes = test::ReadFileBytes(wal);

  for (const auto& [command, run] : RunReaders(wal)) {
    // Exit code 1 is accepted from compare alone, since the two snapshots really do differ, for
    // example in the value called Name.
    EXPECT_TRUE(run.ExitCode == 0 || (command == "compare" && run.ExitCode == 1)) << command << ": " << run.Err;
    EXPECT_EQ(FolderNames(), before) << command << " left a file beside the snapshot";
  }
  // Catches a reader that rewrites the file in place, such as by switching the journal mode back,
  // which the name listing would not show.
  EXPECT_EQ(test::ReadFileBytes(wal), bytes);
  EXPECT_TRUE(Has(Run({"list", FFolder}).Out, wal + "\twal.hxsnap\t")) << "the WAL-mode file is listed";
}

TEST_F(CliHostileSnapshotTest, ChangesWaitingInAWalFileAreNotSilentlyMissed) {
  const std::string wal = Build("wal.hxsnap", {2026, 1, 10, 9, 30, 0, 0});
  RawSql(wal, "PRAGMA journal_mode=WAL;");
  // What another program leaves while it still has the file open: a -wal file with changes.
  test::WriteFileBytes(wal + "-wal", std::string(4096, '\x01'));
  for (const auto& [command, run] : RunReaders(wal)) {
    // The list command covers the whole folder, so it reports the file as skipped; the other
    // commands were given the file itself and have to fail.
    if (command == "list") {
      EXPECT_TRUE(Has(run.Err, "Skipped wal.hxsnap: " + wal + " has changes in " + wal + "-wal")) << run.Err;
    } else {
      EXPECT_NE(run.ExitCode, 0) << command;
      EXPECT_TRUE(Has(run.Err, wal + " has changes in " + wal + "-wal that were never written into it"))
          << command << ": " << run.Err;
    }
  }
}

struct THostileCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores.
  const char* Label;
  std::string Sql;       // run on a good snapshot to spoil it
  std::string Reason;    // the message after the file's path
  bool MetaSpoilt;       // the meta row is spoilt (browse never reads it), else a data table
                         // (info and list never read those)
};

void PrintTo(const THostileCase& value, std::ostream* os) { *os << value.Label; }

// Joins the temp folder and the Build and Run helpers to a parameter, so every case starts from a
// newly built good snapshot.
class CliHostileTables : public CliHostileSnapshotTest, public ::testing::WithParamInterface<THostileCase> {};

// Each of these hung every reader for minutes or failed with "no such table: b.files".
TEST_P(CliHostileTables, EveryReaderFailsAtOnceNamingTheFileAndTheTable) {
  const std::string bad = Build("bad.hxsnap", {2026, 1, 10, 9, 30, 0, 0});
  RawSql(bad, GetParam().Sql.c_str());
  for (const auto& [command, run] : RunReaders(bad)) {
    const bool readsOnlyMeta = command == "info" || command == "list";
    // Works out which commands never touch the spoilt part and so must still succeed. For
    // files_view, MetaSpoilt is false, so info and list pass while compare, report and browse
    // fail. For meta_view only browse passes.
    const bool untouched = GetParam().MetaSpoilt ? command == "browse" : readsOnlyMeta;
    if (untouched) {
      EXPECT_EQ(run.ExitCode, 0) << command << ": " << run.Err;
      continue;
    }
    if (command == "list") {
      EXPECT_TRUE(Has(run.Err, "Skipped bad.hxsnap: " + bad + GetParam().Reason)) << run.Err;
      EXPECT_TRUE(Has(run.Out, FGood)) << "the good snapshot is still listed";
      continue;
    }
    EXPECT_NE(run.ExitCode, 0) << command;
    EXPECT_TRUE(Has(run.Err, bad + GetParam().Reason)) << command << ": " << run.Err;
  }
}

// Creating a view does not run its query, so spoiling the file returns at once and only a reader
// would hang. The files view yields rows without end; the meta view never yields even one, because
// i starts at 1 and i < 0 never holds. The computed column would build 100,000,000 characters for
// each row read. The bad date has the right shape but names 30 February, so checking the pattern
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliHostileTables,
    ::testing::Values(
        THostileCase{"files_view",
                     std::string("DROP TABLE files; CREATE VIEW files(path, is_dir, size, mtime, attrs) AS ") + kEndless +
                         "SELECT 'C:\\' || i, 0, 0, 0, 0 FROM n;",
                     " is not a Halvexa snapshot: files is a view, not a table.", false},
        THostileCase{"meta_view",
                     std::string("DROP TABLE meta; CREATE VIEW meta AS ") + kEndless +
                         "SELECT 1 AS schema_version, 'x' AS snapshot_name, '' AS computer_name, '' AS os_caption, "
                         "'' AS os_version, '' AS os_build, '' AS architecture, '2026-01-01T00:00:00' AS created_local, "
                         "'' AS scope_description, 0 AS elapsed_ms, 0 AS reg_keys, 0 AS reg_values, 0 AS folders, "
                         "0 AS files, 0 AS programs, 0 AS services, 0 AS drivers, 0 AS warnings, 1 AS fully_completed "
                         "FROM n WHERE i < 0;",
                     " is not a Halvexa snapshot: meta is a view, not a table.", true},
        THostileCase{"files_missing", "DROP TABLE files;", " is not a Halvexa snapshot: it has no table files.", false},
        THostileCase{"computed_column",
                     "DROP TABLE reg_keys; CREATE TABLE reg_keys(id INTEGER PRIMARY KEY, raw TEXT, "
                     "path TEXT AS (printf('%.*c', 100000000, 'x')));",
                     " is not a Halvexa snapshot: its table reg_keys has computed columns.", false},
        THostileCase{"no_date", "UPDATE meta SET created_local = NULL;",
                     " has no creation date (created_local in its meta table is empty).", true},
        THostileCase{"bad_date", "UPDATE meta SET created_local = '2026-02-30T10:00:00';",
                     " has an unreadable creation date (created_local in its meta table is \"2026-02-30T10:00:00\").",
                     true}),
    [](const ::testing::TestParamInfo<THostileCase>& info) { return std::string(info.param.Label); });

TEST_F(CliHostileSnapshotTest, ListOfAFileSaysItIsAFile) {
  const TRun run = Run({"list", FGood});
  EXPECT_EQ(run.ExitCode, 1);
  // Compares the whole error text, so the program prefix, the path and the closing line feed are
  // all fixed, and any extra message fails the test.
  EXPECT_EQ(run.Err, "halvexa-cli: The snapshots could not be listed. " + FGood + " is a file, not a folder.\n");
}

}  // namespace
}  // namespace hx
