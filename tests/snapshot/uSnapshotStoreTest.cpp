/*
 * Checks the reading side of snapshots: ReadSnapshotMeta for one file, OpenSnapshotReadOnly for
 * queries and ListSnapshots for a folder. Regular input comes from the sample builder, while odd
 * states are made by inserting a meta row by hand. Reading one bad file throws, whereas a listing
 * skips it and adds a message with the same reason. Tests that depend on system facts install a
 * TPlatformOverride before they write or read. Other cases cover locks, ordering, long paths and
 * the promise that readers leave the disk as it was.
 */
#include <gtest/gtest.h>

#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotSchema.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/support/uTempFolder.h"
#include "uSnapshotTestSupport.h"

namespace hx {
namespace {

// A file with the snapshot tables and a meta row written by hand, for the reader's edge cases.
void WriteMetaByHand(const std::string& path, const std::string& values) {
  TSqliteConnection conn(path, TSqliteConnection::omCreate);
  for (const char* table : kCreateTables) conn.Exec(table);
  // There is no column list, so values must supply all 19 columns in table order. An empty
  // argument leaves meta without a row, which is the "no metadata" case.
  if (!values.empty()) conn.Exec(("INSERT INTO meta VALUES(" + values + ")").c_str());
}

TEST(SnapshotStore, ReadsBackEveryMetaField) {
  test::TTempFolder dir;
  const std::string path = dir / "a.hxsnap";
  test::BuildSampleSnapshot(path, "Before install");
  std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(path);
  EXPECT_EQ(meta->Name, "Before install");
  // Path and size describe the file itself and have no column in meta; the reader has to fill them
  // in.
  EXPECT_EQ(meta->FilePath, path);
  EXPECT_EQ(meta->ComputerName, "WORKSTATION");
  // The display text joins caption, version and architecture; the build number is left out and
  // checked separately.
  EXPECT_EQ(meta->OsDisplay(), "Windows 11 Pro 23H2 x64");
  EXPECT_EQ(meta->OsBuild, "22631.4169");
  EXPECT_EQ(meta->CreatedLocal, (TDateTime{2026, 3, 4, 9, 8, 7, 0}));
  EXPECT_EQ(meta->ScopeDescription, "Registry;HKLM;Files;C:\\;Applications;Programs");
  EXPECT_EQ(meta->ElapsedMs, 1234);
  EXPECT_EQ(meta->RegKeyCount, 2);
  EXPECT_EQ(meta->RegValueCount, 2);
  EXPECT_EQ(meta->FolderCount, 1);
  EXPECT_EQ(meta->FileCount, 1);
  EXPECT_EQ(meta->ProgramCount, 1);
  EXPECT_EQ(meta->ServiceCount, 1);
  EXPECT_EQ(meta->DriverCount, 0);
  EXPECT_EQ(meta->WarningCount, 1);
  EXPECT_EQ(meta->SchemaVersion, 1);
  EXPECT_TRUE(meta->FullyCompleted);
  EXPECT_EQ(meta->SizeBytes, FileSizeOf(path));
  EXPECT_GT(meta->SizeBytes, 0);
}

TEST(SnapshotStore, NullsReadAsEmptyZeroAndNotCompleted) {
  TMemSystemFacts facts;
  // Receives the address of facts, so facts is declared first and is destroyed after the override.
  TPlatformOverride use(nullptr, nullptr, &facts);
  test::TTempFolder dir;
  const std::string path = dir / "nulls.hxsnap";
  // Only three of the 19 values are set: version and name are NOT NULL columns, and the reader
  // rejects a file without a creation date.
  WriteMetaByHand(path, "1, 'n', NULL, NULL, NULL, NULL, NULL, '2026-01-31T14:05:09', NULL, NULL, NULL, NULL, "
                        "NULL, NULL, NULL, NULL, NULL, NULL, NULL");
  std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(path);
  EXPECT_EQ(meta->ComputerName, "");
  EXPECT_EQ(meta->OsDisplay(), "Windows");
  EXPECT_EQ(meta->RegKeyCount, 0);
  EXPECT_FALSE(meta->FullyCompleted);
}

// A made-up date would decide which snapshot of a pair is the older one, and change at every
// run: an unreadable one makes the file unreadable, named with the field, and lists skip it.
TEST(SnapshotStore, UnreadableCreationDateMakesTheFileUnreadable) {
  TMemSystemFacts facts;
  TPlatformOverride use(nullptr, nullptr, &facts);
  test::TTempFolder dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"NULL", " has no creation date (created_local in its meta table is empty)."},
      {"'2026-01-31T14:05:0'", " has an unreadable creation date (created_local in its meta table is "
                               "\"2026-01-31T14:05:0\")."},
      {"'2026-13-01T00:00:00'", " has an unreadable creation date (created_local in its meta table is "
                                "\"2026-13-01T00:00:00\")."},
      {"'\x1B[31m' || printf('%.60c', 'x')", " has an unreadable creation date (created_local in its meta table is "
                                                 "\"\\x1B[31m" + std::string(35, 'x') + "...\")."},
  };
  // In the last case the stored text has 65 characters: ESC, "[31m" and 60 times x. The message
  // shows the first 40, which are the 5 leading ones and 35 x, then "...". ESC is written out as
  // \x1B so that it cannot act on a terminal.
  for (const auto& [created, reason] : cases) {
    const std::string path = dir / "d.hxsnap";
    // The path is reused in each round, and CREATE TABLE would fail on the tables of the round
    // before.
    DeleteFileAt(path);
    std::string sqlValue = created;
    if (const std::size_t esc = sqlValue.find("\\x1B"); esc != std::string::npos) sqlValue.replace(esc, 5, "char(27) || '");
    WriteMetaByHand(path, "1, 'n', '', '', '', '', '', " + sqlValue + ", '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1");
    try {
      ReadSnapshotMeta(path);
      // Records the failure without leaving the test, so the remaining dates are still tried.
      ADD_FAILURE() << created << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), path + reason) << created;
    }
    std::vector<std::string> messages;
    EXPECT_TRUE(ListSnapshots(dir.Path(), &messages).empty());
    // The listing puts the short file name in front of the reader's full message, so the path
    // appears as well.
    EXPECT_EQ(messages, std::vector<std::string>{"Skipped d.hxsnap: " + path + reason});
  }
}

TEST(SnapshotStore, CreatedLocalIsReadByPositionWhateverTheSeparator) {
  test::TTempFolder dir;
  const std::string path = dir / "dots.hxsnap";
  // The digits stand at the same offsets as in "14:05:09", so only the two separator characters
  // differ.
  WriteMetaByHand(path, "0, 'n', 'PC', '', '', '', '', '2026-01-31T14.05.09', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1");
  std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(path);
  EXPECT_EQ(meta->CreatedLocal, (TDateTime{2026, 1, 31, 14, 5, 9, 0}));
  EXPECT_EQ(meta->SchemaVersion, 0);  // older versions are accepted
}

TEST(SnapshotStore, WriterUsesTheRegionalTimeSeparator) {
  TMemSystemFacts facts;
  // Must be set before the sample is built, because the separator goes into the stored text at
  // that time.
  facts.TimeSep = ".";
  TPlatformOverride use(nullptr, nullptr, &facts);
  test::TTempFolder dir;
  const std::string path = dir / "regional.hxsnap";
  test::BuildSampleSnapshot(path);
  TSqliteConnection conn(path, TSqliteConnection::omReadOnly);
  TSqliteStatement query = conn.Prepare("SELECT created_local FROM meta");
  ASSERT_TRUE(query.Step());
  EXPECT_EQ(query.ColumnText(0), "2026-03-04T09.08.07");
  // Writer and reader have to agree: text written with a dot still gives the same date and time.
  EXPECT_EQ(ReadSnapshotMeta(path)->CreatedLocal, (TDateTime{2026, 3, 4, 9, 8, 7, 0}));
}

TEST(SnapshotStore, ReadersNeverCreateOrChangeAFile) {
  test::TTempFolder dir;
  const std::string missing = dir / "missing.hxsnap";
  EXPECT_THROW(ReadSnapshotMeta(missing), Exception);
  // Opening a missing path with SQLite's create flag would leave a new empty file; the check below
  // rules that out.
  EXPECT_THROW(OpenSnapshotReadOnly(missing), Exception);
  EXPECT_FALSE(test::PathExists(missing));

  const std::string empty = dir / "empty.hxsnap";
  test::WriteFileBytes(empty, "");
  EXPECT_THROW(ReadSnapshotMeta(empty), Exception);
  // The size must stay 0: a reader that wrote a database header or created tables would make the
  // file grow.
  EXPECT_EQ(FileSizeOf(empty), 0);

  const std::string path = dir / "a.hxsnap";
  test::BuildSampleSnapshot(path);
  const std::string before = test::ReadFileBytes(path);
  TSqliteConnection conn = OpenSnapshotReadOnly(path);
  // The connection itself has to refuse writes, both to rows and to the schema, whatever SQL a
  // caller passes.
  EXPECT_THROW(conn.Exec("DELETE FROM meta"), ESqliteError);
  EXPECT_THROW(conn.Exec("CREATE TABLE x(a)"), ESqliteError);
  conn.CloseQuietly();
  EXPECT_EQ(test::ReadFileBytes(path), before);

  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ListFileNames(dir.Path(), names, error));
  // Two names are expected, empty.hxsnap and a.hxsnap. A third would be a leftover journal or the
  // missing file having been created.
  EXPECT_EQ(names.size(), 2u) << "a reader left a journal or other file behind";
}

TEST(SnapshotStore, LockedFileFailsNamingTheFileAndLeavesNoConnection) {
  test::TTempFolder dir;
  const std::string path = dir / "locked.hxsnap";
  test::BuildSampleSnapshot(path);
  TSqliteConnection writer(path, TSqliteConnection::omCreate);
  writer.Exec("PRAGMA locking_mode=EXCLUSIVE");
  // With the exclusive locking mode set, this takes the lock at once and keeps other connections
  // from reading until writer closes.
  writer.Exec("BEGIN EXCLUSIVE");
  try {
    ReadSnapshotMeta(path);
    FAIL() << "read a locked file";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), path + " is in use by another program (database is locked).");
  }
  // SQLite defers closing a reader's descriptor while another connection holds a lock on the
  // file, so count only once the writer is gone too.
  writer.CloseQuietly();
  // The upper bound accepts 0 and also a negative result from the helper.
  EXPECT_LE(test::OpenHandlesTo(path), 0);
  // Windows refuses to delete a file that is open without delete sharing, so there this also
  // exposes a leaked handle.
  EXPECT_TRUE(DeleteFileAt(path)) << "a handle is still open on the file";
}

TEST(SnapshotStore, ListsHxsnapAndDvsnapInCaseInsensitiveOrder) {
  test::TTempFolder dir;
  test::BuildSampleSnapshot(dir / "c.dvsnap", "c");
  test::BuildSampleSnapshot(dir / "B.hxsnap", "B");
  test::BuildSampleSnapshot(dir / "a.hxsnap", "a");
  // Has to be ignored although its content is complete: the name ends in ".tmp", as during a
  // capture.
  test::BuildSampleSnapshot(dir / "sub.hxsnap.tmp", "unfinished");
  test::WriteFileBytes(dir / "notes.txt", "not a snapshot");
  ForceDirectories(dir / "folder");
  // Listing stays in the given folder, so this valid snapshot one level down must not show up.
  test::BuildSampleSnapshot(dir / "folder" + kPathSeparator + "inner.hxsnap", "inner");

  std::vector<std::string> messages;
  TSnapshotMetaList list = ListSnapshots(dir.Path(), &messages);
  ASSERT_EQ(list.size(), 3u);
  // Plain byte order would put "B" before "a"; ignoring case gives a, B, c. The extension does not
  // separate the files into groups.
  EXPECT_EQ(list[0]->Name, "a");
  EXPECT_EQ(list[1]->Name, "B");
  EXPECT_EQ(list[2]->Name, "c");
  EXPECT_EQ(list[2]->FilePath, dir / "c.dvsnap");
  EXPECT_TRUE(messages.empty());
}

TEST(SnapshotStore, UnreadableFilesAreSkippedWithTheirReason) {
  test::TTempFolder dir;
  test::BuildSampleSnapshot(dir / "good.hxsnap", "good");
  test::WriteFileBytes(dir / "x.hxsnap", "");
  test::WriteFileBytes(dir / "junk.hxsnap", std::string(4096, 'j'));
  // The creation date is empty here too, yet the expected reason is the version, so the version
  // check has to come before the date check.
  WriteMetaByHand(dir / "newer.hxsnap", "2, 'n', '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1");
  WriteMetaByHand(dir / "nometa.hxsnap", "");

  std::vector<std::string> messages;
  TSnapshotMetaList list = ListSnapshots(dir.Path(), &messages);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Name, "good");
  // Messages follow the order of the file names, not the order in which the files were made.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Skipped junk.hxsnap: file is not a database",
                          "Skipped newer.hxsnap: This snapshot was created by a newer version of Halvexa.",
                          "Skipped nometa.hxsnap: The snapshot file has no metadata.",
                          "Skipped x.hxsnap: " + (dir / "x.hxsnap") + " is not a Halvexa snapshot: it has no table meta.",
                      }));
  // A caller that does not want the reasons may pass null; the bad files are skipped all the same.
  EXPECT_TRUE(ListSnapshots(dir.Path(), nullptr).size() == 1u);
}

// A folder large enough to be read on several threads still lists, and reports, in file order.
TEST(SnapshotStore, ManyFilesKeepTheirOrderAndTheirMessagesInterleaved) {
  test::TTempFolder dir;
  std::vector<std::string> expectedNames, expectedMessages;
  for (int i = 0; i < 40; ++i) {
    // Two digits make name order equal to number order; without padding "s10" would sort before
    // "s2".
    const std::string name = Format("s%02d", i);
    // Picks 3, 10, 17, 24, 31 and 38. The next branch picks 5, 16 and 27, since 38 is already
    // taken here, which leaves 31 good files and 9 messages of two kinds that alternate
    // irregularly.
    if (i % 7 == 3) {
      test::WriteFileBytes(dir / (name + ".hxsnap"), std::string(4096, 'j'));
      expectedMessages.push_back("Skipped " + name + ".hxsnap: file is not a database");
    } else if (i % 11 == 5) {
      WriteMetaByHand(dir / (name + ".hxsnap"), "");
      expectedMessages.push_back("Skipped " + name + ".hxsnap: The snapshot file has no metadata.");
    } else {
      // Odd numbers get the other extension, so the order must hold across both.
      test::BuildSampleSnapshot(dir / (name + (i % 2 ? ".dvsnap" : ".hxsnap")), name);
      expectedNames.push_back(name);
    }
  }

  // Thread timing differs from run to run, so listing the same folder three times gives an
  // ordering mistake more chances to show.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> messages;
    TSnapshotMetaList list = ListSnapshots(dir.Path(), &messages);
    std::vector<std::string> names;
    for (const auto& meta : list) names.push_back(meta->Name);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(messages, expectedMessages);
  }
}

// SQLite's POSIX layer stopped at 512 bytes of full path; Windows takes 32,767 characters.
TEST(SnapshotStore, DeepPathsOfMoreThan512BytesAreWrittenListedAndRead) {
  test::TTempFolder dir;
  std::string folder = dir.Path();
  while (folder.size() < 700) folder += kPathSeparator + std::string(100, 'd');
  // Each added component is 100 characters long, well under the usual limit of 255 per name, so
  // only the total length is put to the test.
  ASSERT_TRUE(ForceDirectories(folder));
  const std::string path = folder + kPathSeparator + "deep.hxsnap";
  ASSERT_GT(path.size(), 700u);
  test::BuildSampleSnapshot(path, "Deep");
  EXPECT_EQ(ReadSnapshotMeta(path)->Name, "Deep");
  std::vector<std::string> messages;
  TSnapshotMetaList list = ListSnapshots(folder, &messages);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->FilePath, path);
  EXPECT_TRUE(messages.empty());
  // Opening for queries is checked apart from ReadSnapshotMeta and the listing, as it must cope
  // with the long path as well.
  TSqliteConnection conn = OpenSnapshotReadOnly(path);
  TSqliteStatement query = conn.Prepare("SELECT COUNT(*) FROM reg_keys");
  ASSERT_TRUE(query.Step());
  // The sample holds two registry keys, the same number the meta test expects in RegKeyCount.
  EXPECT_EQ(query.ColumnInt64(0), 2);
}

TEST(SnapshotStore, MissingFolderIsAnEmptyListWithoutMessage) {
  test::TTempFolder dir;
  std::vector<std::string> messages;
  // A folder that does not exist counts as having no snapshots, not as an error, and looking for
  // it must not create it.
  EXPECT_TRUE(ListSnapshots(dir / "nowhere", &messages).empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(test::PathExists(dir / "nowhere"));
}

}  // namespace
}  // namespace hx
