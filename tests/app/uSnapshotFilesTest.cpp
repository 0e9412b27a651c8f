// Deleting, exporting and importing snapshot files on the real file system: the per-file
// counting, the names an import takes, and what a failed copy leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/uSnapshotFiles.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"
#include "tests/app/uAppFixture.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using test::BuildSnapshot;
using test::ReadFileBytes;
using test::TSnapshotSpec;
using test::TTempFolder;
using test::WriteFileBytes;

class SnapshotFiles : public ::testing::Test {
protected:
  SnapshotFiles() : FSnaps(FRoot / "Snapshots"), FOut(FRoot / "Out") {
    EXPECT_TRUE(ForceDirectories(FSnaps));
    EXPECT_TRUE(ForceDirectories(FOut));
  }
#ifdef _WIN32
  static constexpr const char* kSeparator = "\\";
#else
  static constexpr const char* kSeparator = "/";
#endif
  static std::string Slash(const std::string& AFolder) { return AFolder + kSeparator; }
  static std::string In(const std::string& AFolder, const char* AName) { return Slash(AFolder) + AName; }
  static int FilesIn(const std::string& AFolder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(AFolder)) ++count;
    return count;
  }

  TTempFolder FRoot;
  std::string FSnaps;
  std::string FOut;
};

TEST_F(SnapshotFiles, DeleteCountsOnlyFilesThatWereThere) {
  const TSnapshotMeta a = BuildSnapshot(FSnaps, {"a.hxsnap", "A", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  const TDeleteResult result = DeleteSnapshotFiles({a.FilePath, In(FSnaps, "gone.hxsnap")});
  EXPECT_EQ(result.Deleted, 1);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(result.FailureText(), "");
  EXPECT_FALSE(FileExists(a.FilePath));
  EXPECT_EQ((TDeleteResult{2, 1}).FailureText(), "Deleted 2 snapshot(s). 1 could not be deleted.");
}

TEST_F(SnapshotFiles, ImportNamesDuplicatesAndFailures) {
  // One snapshot is listed already; the folder to import from holds a copy of it, an older
  // format file of the same base name and a file that is no snapshot.
  const TSnapshotMeta listed = BuildSnapshot(FSnaps, {"a.hxsnap", "Before", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  TSnapshotMetaList list;
  list.push_back(std::make_unique<TSnapshotMeta>(listed));
  ASSERT_TRUE(CopyFileTo(listed.FilePath, In(FOut, "copy.hxsnap"), true));
  BuildSnapshot(FOut, {"a.dvsnap", "Old product", "PC", {2025, 6, 1, 8, 5}, test::SampleContent()});
  WriteFileBytes(In(FOut, "junk.hxsnap"), "not a database");
  const std::string folder = Slash(FSnaps);

  const TImportResult result =
      ImportSnapshotFiles({In(FOut, "copy.hxsnap"), In(FOut, "a.dvsnap"), In(FOut, "junk.hxsnap")}, list, folder);
  EXPECT_EQ(result.Imported, 1);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_TRUE(FileExists(folder + "a (2).hxsnap"));
  EXPECT_FALSE(FileExists(folder + "a.dvsnap"));
  EXPECT_FALSE(FileExists(folder + "junk.hxsnap"));
  EXPECT_FALSE(FileExists(folder + "copy.hxsnap"));
  EXPECT_EQ(result.Text(), "Imported 1 snapshot(s).\r\n\r\nAlready in your snapshot list, so not imported again:\r\n"
                           "  Before (2026-01-01 09" + System().TimeSeparator() + "00)\r\n\r\n1 file(s) could not be "
                           "imported: not a valid snapshot, or could not be copied.");

  // The same file chosen twice in one go is imported once.
  const TImportResult twice = ImportSnapshotFiles({In(FOut, "a.dvsnap"), In(FOut, "a.dvsnap")}, {}, folder);
  EXPECT_EQ(twice.Imported, 1);
  EXPECT_EQ(twice.Duplicates.empty(), false);
  EXPECT_TRUE(FileExists(folder + "a (3).hxsnap"));
  EXPECT_EQ(ImportTargetPath(folder, "D:\\x\\a.hxsnap"), folder + "a (4).hxsnap");
  EXPECT_EQ(ImportTargetPath(folder, "b"), folder + "b.hxsnap");
}

TEST_F(SnapshotFiles, ExportReplacesOrSkipsNamesakesAndAFailedCopyKeepsTheOldFile) {
  const TSnapshotMeta a = BuildSnapshot(FSnaps, {"a.hxsnap", "A", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  const TSnapshotMeta b = BuildSnapshot(FSnaps, {"b.hxsnap", "B", "PC", {2026, 1, 1, 10}, test::SampleContent()});
  const std::string target = Slash(FOut);
  WriteFileBytes(target + "a.hxsnap", "old export");
  EXPECT_EQ(CountExistingIn({a.FilePath, b.FilePath}, target), 1);

  const TExportResult skipped = ExportSnapshotFiles({a.FilePath, b.FilePath}, target, false);
  EXPECT_EQ(skipped.Text(), "Exported 1 snapshot(s). Skipped 1 that already existed.");
  EXPECT_EQ(ReadFileBytes(target + "a.hxsnap"), "old export");

  const TExportResult replaced = ExportSnapshotFiles({a.FilePath}, target, true);
  EXPECT_EQ(replaced.Text(), "Exported 1 snapshot(s).");
  EXPECT_EQ(ReadFileBytes(target + "a.hxsnap"), ReadFileBytes(a.FilePath));

  WriteFileBytes(target + "gone.hxsnap", "old export");
  const TExportResult failed = ExportSnapshotFiles({Slash(FSnaps) + "gone.hxsnap", b.FilePath}, target, true);
  EXPECT_EQ(failed.Exported, 1);
  ASSERT_EQ(failed.Failures.size(), 1u);
  EXPECT_EQ(failed.Text(), "Exported 1 snapshot(s).\r\n\r\n1 could not be exported:\r\ngone.hxsnap: The file could "
                           "not be copied to " + target + "gone.hxsnap.\r\n");
  EXPECT_EQ(ReadFileBytes(target + "gone.hxsnap"), "old export");
  // Nothing but the exported files is left in the folder.
  EXPECT_EQ(FilesIn(FOut), 3);
}

}  // namespace
}  // namespace hx
