/*
 * Drives TSnapshotBuilder through Open, the Add calls and Finish, then queries the written
 * database to see what was stored. During a capture the data lives in target + ".tmp", and the
 * target path appears once Finish succeeds. A failing Finish, or a builder destroyed without one,
 * must leave neither file behind. Finish also puts the builder's own counts into the meta it is
 * given, so the tests look both there and in the meta table. The parameterized suite at the end
 * pushes awkward strings through the text columns and expects them back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"
#include "tests/support/uTempFolder.h"
#include "uSnapshotTestSupport.h"

namespace hx {
namespace {

// One column of every row a query returns, as text, joined with "|".
std::string Rows(const std::string& path, const std::string& sql) {
  TSqliteConnection conn(path, TSqliteConnection::omReadOnly);
  TSqliteStatement query = conn.Prepare(sql);
  std::string out;
  while (query.Step()) {
    if (!out.empty()) out += "|";
    // Only column 0 is read, so callers that need several columns join them with || inside the
    // SQL. One NULL operand turns such a whole expression into NULL.
    out += query.ColumnText(0);
  }
  return out;
}

class SnapshotBuilder : public ::testing::Test {
protected:
  test::TTempFolder dir;
  TSnapshotScope scope;
  // Members initialize in declaration order: target needs dir and temp needs target, so these two
  // must stay below dir.
  std::string target = dir / "snap.hxsnap";
  std::string temp = target + ".tmp";
};

TEST_F(SnapshotBuilder, EmptyCaptureGivesCompleteFileWithIndexesAndZeroCounts) {
  TSnapshotBuilder builder(target, "Empty", &scope);
  builder.Open();
  EXPECT_TRUE(FileExists(temp));
  // The final name must stay free until Finish, because a listing picks files by extension and
  // would otherwise meet a half-written snapshot.
  EXPECT_FALSE(test::PathExists(target));
  TSnapshotMeta meta = test::SampleMeta("Empty");
  meta.RegKeyCount = 99;  // the builder's own counts replace whatever the meta held
  builder.Finish(meta);

  EXPECT_TRUE(FileExists(target));
  EXPECT_FALSE(test::PathExists(temp));
  EXPECT_EQ(meta.RegKeyCount, 0);
  EXPECT_EQ(meta.SchemaVersion, 1);
  EXPECT_EQ(Rows(target, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'"), "5");
  EXPECT_EQ(Rows(target, "SELECT count(*) FROM meta"), "1");
  // Eight counts of 0 followed by fully_completed = 1 concatenate to "000000001", so one nonzero
  // count or a missing completion mark changes the text.
  EXPECT_EQ(Rows(target,
                 "SELECT reg_keys||reg_values||folders||files||programs||services||drivers||warnings||fully_completed "
                 "FROM meta"),
            "000000001");
}

TEST_F(SnapshotBuilder, IdsCountsAndKindsFollowTheRowsAdded) {
  TSnapshotBuilder builder(target, "Rows", &scope);
  builder.Open();
  int64_t first = 0, second = 0, third = 0;
  builder.AddRegistryKey("HKEY_USERS", first);
  builder.AddRegistryKey("HKEY_CLASSES_ROOT", second);
  builder.AddRegistryKey("HKEY_CLASSES_ROOT\\.txt", third);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 3);
  builder.AddRegistryValue(third, "", 1, "txtfile");
  builder.AddRegistryValue(third, "Content Type", 1, "text/plain");
  // The largest 32-bit type must come back as 4294967295; passing through a signed 32-bit integer
  // would turn it into -1.
  builder.AddRegistryValue(third, "Flags", 0xFFFFFFFFu, "");
  builder.AddFile("C:\\", true, 0, 0, 0x10);
  builder.AddFile("C:\\Windows", true, 0, 5, 0x10);
  // The size is 2^33, which does not fit in 32 bits, and the time is negative; both must survive.
  // The attributes 0x26 read back as decimal 38.
  builder.AddFile("C:\\pagefile.sys", false, 8589934592LL, -1, 0x26);
  // Keys are NOCASE-unique per kind, so the two program rows need keys that differ in more than case.
  int n = 0;
  // Kinds are counted without regard to case, so "Program" and "program" give 2 programs. "Other"
  // raises none of the three counters but is still stored, which is why objects holds 5 rows while
  // the counters add up to 4.
  for (const char* kind : {"Program", "program", "SERVICE", "Driver", "Other"})
    builder.AddObject(kind, "key-" + std::to_string(++n), "n", "", "", "", "");
  builder.AddWarning("Registry", "Could not open HKEY_LOCAL_MACHINE\\SAM\\SAM (error 5).");

  EXPECT_EQ(builder.RegKeyCount(), 3);
  EXPECT_EQ(builder.RegValueCount(), 3);
  EXPECT_EQ(builder.FolderCount(), 2);
  EXPECT_EQ(builder.FileCount(), 1);
  EXPECT_EQ(builder.ProgramCount(), 2);
  EXPECT_EQ(builder.ServiceCount(), 1);
  EXPECT_EQ(builder.DriverCount(), 1);
  EXPECT_EQ(builder.WarningCount(), 1);

  TSnapshotMeta meta = test::SampleMeta("Rows");
  builder.Finish(meta);
  // Finish takes the meta by reference and updates it, so a caller can show the counts without
  // reading the file again.
  EXPECT_EQ(meta.ProgramCount, 2);
  EXPECT_EQ(Rows(target, "SELECT id||'='||path FROM reg_keys ORDER BY id"),
            "1=HKEY_USERS|2=HKEY_CLASSES_ROOT|3=HKEY_CLASSES_ROOT\\.txt");
  EXPECT_EQ(Rows(target, "SELECT key_id||'/'||typeof(name)||'/'||vtype||'/'||data FROM reg_values WHERE name=''"),
            "3/text/1/txtfile");
  EXPECT_EQ(Rows(target, "SELECT vtype FROM reg_values WHERE name='Flags'"), "4294967295");
  EXPECT_EQ(Rows(target, "SELECT size||','||mtime||','||attrs FROM files WHERE is_dir=0"), "8589934592,-1,38");
  EXPECT_EQ(Rows(target, "SELECT count(*) FROM objects"), "5");
  EXPECT_EQ(Rows(target, "SELECT programs||','||services||','||drivers FROM meta"), "2,1,1");
}

TEST_F(SnapshotBuilder, MetaRowCarriesTheMetaAndTheRegionalTimeSeparator) {
  // The expected time has colons. The store tests get "09.08.07" from the same sample once they
  // override the separator with a dot.
  test::BuildSampleSnapshot(target, "Before install");
  EXPECT_EQ(Rows(target, "SELECT snapshot_name||'|'||computer_name||'|'||os_caption||'|'||os_version||'|'||os_build"
                         "||'|'||architecture||'|'||created_local||'|'||scope_description||'|'||elapsed_ms FROM meta"),
            "Before install|WORKSTATION|Windows 11 Pro|23H2|22631.4169|x64|2026-03-04T09:08:07|"
            "Registry;HKLM;Files;C:\\;Applications;Programs|1234");
}

TEST_F(SnapshotBuilder, DuplicateKeyPathFailsFinishAndLeavesNoFile) {
  TSnapshotBuilder builder(target, "Dup", &scope);
  builder.Open();
  int64_t id = 0;
  builder.AddRegistryKey("HKEY_CURRENT_USER\\Software", id);
  // Differs from the first key only in case, which the NOCASE unique index on path treats as
  // equal. The Add call itself must not throw; the clash surfaces in Finish, whose message gives
  // the first spelling and the number of occurrences.
  builder.AddRegistryKey("HKEY_CURRENT_USER\\SOFTWARE", id);
  TSnapshotMeta meta = test::SampleMeta();
  try {
    builder.Finish(meta);
    FAIL() << "finished with a duplicate key";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Duplicate registry key path recorded (2 times): HKEY_CURRENT_USER\\Software");
  }
  // The builder is still alive here, so the temporary file has to be removed by the failing Finish
  // itself and not by the destructor.
  EXPECT_FALSE(test::PathExists(temp));
  EXPECT_FALSE(test::PathExists(target));
}

TEST_F(SnapshotBuilder, DuplicateFilePathFailsWithTheDatabasesUniquenessError) {
  TSnapshotBuilder builder(target, "Dup", &scope);
  builder.Open();
  builder.AddFile("C:\\Data\\File.txt", false, 1, 1, 0x20);
  builder.AddFile("C:\\data\\file.TXT", false, 1, 1, 0x20);
  TSnapshotMeta meta = test::SampleMeta();
  try {
    builder.Finish(meta);
    FAIL() << "finished with a duplicate file";
  } catch (const ESqliteError& e) {
    // Unlike duplicate registry keys, duplicate files get no message of their own: SQLite's text
    // passes through unchanged, and the narrower catch type pins the error class.
    EXPECT_STREQ(e.what(), "UNIQUE constraint failed: files.path");
  }
  EXPECT_FALSE(test::PathExists(temp));
  EXPECT_FALSE(test::PathExists(target));
}

TEST_F(SnapshotBuilder, AbandonedBuilderLeavesNothingAndStaleTempIsReplaced) {
  test::WriteFileBytes(temp, "left over from a crash");
  {
    TSnapshotBuilder builder(target, "Crash", &scope);
    builder.Open();
    int64_t id = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE", id);
    // The compared prefix is 15 characters long. Finding anything else there while the builder is
    // open shows that Open discarded the stale content instead of appending to it.
    EXPECT_NE(test::ReadFileBytes(temp).substr(0, 15), "left over from ");
  }
  EXPECT_FALSE(test::PathExists(temp));
  EXPECT_FALSE(test::PathExists(target));

  TSnapshotBuilder never(target, "Never opened", &scope);
  // Abort must also work on a builder that never opened a database, where there is nothing to
  // close or delete.
  never.Abort();
  EXPECT_FALSE(test::PathExists(temp));
}

TEST_F(SnapshotBuilder, FinishReplacesAnExistingSnapshotAndCreatesMissingFolders) {
  test::BuildSampleSnapshot(target, "Old");
  // The second build finds the target already present, so its Finish has to replace a file and not
  // just move into a free name.
  test::BuildSampleSnapshot(target, "New");
  EXPECT_EQ(Rows(target, "SELECT snapshot_name FROM meta"), "New");

  // Division binds tighter than addition, so dir / "a" yields a string first and the rest is
  // appended to it. Neither a nor b exists beforehand.
  const std::string nested = dir / "a" + kPathSeparator + "b" + kPathSeparator + "c.hxsnap";
  test::BuildSampleSnapshot(nested);
  EXPECT_TRUE(FileExists(nested));
}

struct THardText {
  const char* Label;
  std::string Text;
};

// GoogleTest finds this by argument-dependent lookup and prints the label; otherwise a failure
// would dump the raw bytes of the struct.
void PrintTo(const THardText& value, std::ostream* os) { *os << value.Label; }

class SnapshotBuilderHardText : public ::testing::TestWithParam<THardText> {};

TEST_P(SnapshotBuilderHardText, StoredExactlyAsGiven) {
  test::TTempFolder dir;
  const std::string target = dir / "hard.hxsnap";
  const std::string& text = GetParam().Text;
  TSnapshotScope scope;
  TSnapshotBuilder builder(target, "Hard", &scope);
  builder.Open();
  int64_t id = 0;
  builder.AddRegistryKey("HKEY_CURRENT_USER\\" + text, id);
  builder.AddRegistryValue(id, text, 1, text);
  builder.AddFile("C:\\" + text, false, 0, 0, 0x20);
  builder.AddObject("Program", text, text, text, text, text, text);
  builder.AddWarning("Files", text);
  TSnapshotMeta meta = test::SampleMeta(text);
  builder.Finish(meta);

  TSqliteConnection conn(target, TSqliteConnection::omReadOnly);
  // SQLite's substr counts from 1: "HKEY_CURRENT_USER\" has 18 characters, so the text starts at
  // 19, and after "C:\" it starts at 4. Each table holds a single row, so the join without further
  // conditions still gives one row.
  TSqliteStatement query = conn.Prepare(
      "SELECT substr(k.path, 19), v.name, v.data, substr(f.path, 4), o.key, o.d4, w.detail, m.snapshot_name "
      "FROM reg_keys k, reg_values v, files f, objects o, warnings w, meta m WHERE v.key_id = k.id");
  ASSERT_TRUE(query.Step());
  for (int column = 0; column < 8; ++column) EXPECT_EQ(query.ColumnText(column), text) << "column " << column;
}

// The lone_surrogate bytes ED B2 80 encode U+DC80, which strict UTF-8 forbids, so a validating
// conversion on the way would alter them. In non_ascii the literal is split after \xBC because the
// following "f" is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SnapshotBuilderHardText,
    ::testing::Values(THardText{"empty", ""}, THardText{"apostrophe", "O'Brien's"},
                      THardText{"quotes_backslash", "say \"hi\"\\there"}, THardText{"crlf", "line\r\nnext"},
                      THardText{"lone_surrogate", "a\xED\xB2\x80z"}, THardText{"astral", "\xF0\x9F\x98\x80"},
                      THardText{"long_name", std::string(16383, 'L')},
                      THardText{"non_ascii", "Pr\xC3\xBC" "fung \xE4\xB8\xAD"}),
    [](const ::testing::TestParamInfo<THardText>& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace hx
