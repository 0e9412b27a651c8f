// A finished snapshot read back by SQLite's own shell: an independent reader sees exactly the
// layout other programs and later versions rely on.
#include <gtest/gtest.h>

#include "platform/uFileOps.h"
#include "tests/support/uTempFolder.h"
#include "uSnapshotTestSupport.h"

namespace hx {
namespace {

TEST(SnapshotShell, FinishedFileHasExactlyTheLayoutAndCounts) {
  test::TTempFolder dir;
  const std::string path = dir / "shell.hxsnap";
  test::BuildSampleSnapshot(path, "Shell");
  std::string out;
  // A trial query finds out whether the shell can be run at all. Without it the test is skipped
  // instead of failing, since the tool belongs to the system and not to the program.
  if (!test::RunSqliteShell(path, "SELECT 1", out)) GTEST_SKIP() << "no sqlite3 shell on this system";

  // sqlite_master keeps the text of each CREATE statement, so even the double spaces between
  // columns count in the comparison. Ordering by rowid gives creation order here: six tables
  // first, then five indexes. An automatic index would add a row with NULL sql and so an extra
  // empty line; INTEGER PRIMARY KEY creates none because it is the rowid itself.
  ASSERT_TRUE(test::RunSqliteShell(path, "SELECT sql FROM sqlite_master ORDER BY rowid", out));
  EXPECT_EQ(out,
            "CREATE TABLE meta(  schema_version INTEGER NOT NULL,  snapshot_name TEXT NOT NULL,  computer_name TEXT,  "
            "os_caption TEXT,  os_version TEXT,  os_build TEXT,  architecture TEXT,  created_local TEXT,  "
            "scope_description TEXT,  elapsed_ms BIGINT,  reg_keys BIGINT,  reg_values BIGINT,  folders BIGINT,  "
            "files BIGINT,  programs BIGINT,  services BIGINT,  drivers BIGINT,  warnings BIGINT,  "
            "fully_completed INTEGER)\n"
            "CREATE TABLE reg_keys(  id INTEGER PRIMARY KEY,  path TEXT NOT NULL COLLATE NOCASE)\n"
            "CREATE TABLE reg_values(  key_id INTEGER NOT NULL,  name TEXT NOT NULL COLLATE NOCASE,  "
            "vtype INTEGER NOT NULL,  data TEXT)\n"
            "CREATE TABLE files(  path TEXT NOT NULL COLLATE NOCASE,  is_dir INTEGER NOT NULL,  size BIGINT NOT NULL,  "
            "mtime BIGINT NOT NULL,  attrs BIGINT NOT NULL)\n"
            "CREATE TABLE objects(  kind TEXT NOT NULL COLLATE NOCASE,  key TEXT NOT NULL COLLATE NOCASE,  name TEXT,  "
            "d1 TEXT,  d2 TEXT,  d3 TEXT,  d4 TEXT)\n"
            "CREATE TABLE warnings(  id INTEGER PRIMARY KEY,  section TEXT,  detail TEXT)\n"
            "CREATE UNIQUE INDEX idx_reg_keys_path ON reg_keys(path COLLATE NOCASE)\n"
            "CREATE UNIQUE INDEX idx_reg_values_name ON reg_values(key_id, name COLLATE NOCASE)\n"
            "CREATE UNIQUE INDEX idx_files_path ON files(path COLLATE NOCASE)\n"
            "CREATE INDEX idx_reg_values_key ON reg_values(key_id)\n"
            "CREATE UNIQUE INDEX idx_objects_key ON objects(kind, key COLLATE NOCASE)\n");

  // Three statements give three lines. The first pins meta to one row, so the second also prints
  // once; its AND chain gives 1 only if every stored count matches a fresh count of the rows and
  // both the completion mark and the schema version are 1. The last has SQLite check the file's
  // structure and prints "ok".
  ASSERT_TRUE(test::RunSqliteShell(
      path,
      "SELECT count(*) FROM meta; "
      "SELECT (SELECT count(*) FROM reg_keys) = m.reg_keys AND (SELECT count(*) FROM reg_values) = m.reg_values "
      "AND (SELECT count(*) FROM files WHERE is_dir = 1) = m.folders "
      "AND (SELECT count(*) FROM files WHERE is_dir = 0) = m.files "
      "AND (SELECT count(*) FROM objects WHERE kind = 'Program') = m.programs "
      "AND (SELECT count(*) FROM objects WHERE kind = 'Service') = m.services "
      "AND (SELECT count(*) FROM objects WHERE kind = 'Driver') = m.drivers "
      "AND (SELECT count(*) FROM warnings) = m.warnings AND m.fully_completed = 1 "
      "AND m.schema_version = 1 FROM meta m; "
      "PRAGMA integrity_check;",
      out));
  // A 0 or an empty second line means some count differs or is NULL; compare the terms singly to
  // find which.
  EXPECT_EQ(out, "1\n1\nok\n");
  EXPECT_FALSE(FileExists(path + ".tmp"));
}

}  // namespace
}  // namespace hx
