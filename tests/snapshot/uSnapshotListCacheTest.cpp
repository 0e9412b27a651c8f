#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "snapshot/uSnapshotListCache.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/support/uTempFolder.h"
#include "uSnapshotTestSupport.h"

namespace hx {
namespace {

namespace fs = std::filesystem;

// Sets a file's last-write time an hour back (or to AAt), so that listings may remember it.
void AgeFile(const std::string& path, fs::file_time_type AAt = fs::file_time_type::clock::now() - std::chrono::hours(1)) {
  fs::last_write_time(fs::path(path), AAt);
}

// Writes another snapshot over path and gives the file back its size and last-write time, the
// way a file no lister could tell from the first would look.
void ReplaceKeepingStamp(const std::string& path, const std::string& name) {
  const fs::file_time_type stamp = fs::last_write_time(fs::path(path));
  const auto size = fs::file_size(fs::path(path));
  DeleteFileAt(path);
  test::BuildSampleSnapshot(path, name);
  ASSERT_EQ(fs::file_size(fs::path(path)), size);
  AgeFile(path, stamp);
}

std::vector<std::string> Names(const TSnapshotMetaList& list) {
  std::vector<std::string> names;
  for (const auto& meta : list) names.push_back(meta->Name);
  return names;
}

struct TFixture {
  test::TTempFolder dir;
  std::string cacheFile = dir / "list.cache";
  std::string folder = dir / "snaps" + kPathSeparator;

  TFixture() { ForceDirectories(folder); }
  TSnapshotMetaList List(std::vector<std::string>* messages = nullptr) {
    TSnapshotListCache cache(cacheFile, folder);
    return ListSnapshots(folder, messages, &cache);
  }
};

// A remembered file is not opened again while its name, size and write time stay; any of them
// changing makes it read afresh. What is taken from the cache is the same as what was read.
TEST(SnapshotListCache, AnUnchangedFileIsNotReadAgain) {
  TFixture f;
  const std::string a = f.folder + "a.hxsnap", b = f.folder + "b.hxsnap";
  test::BuildSampleSnapshot(a, "First");
  test::BuildSampleSnapshot(b, "Second");
  AgeFile(a);
  AgeFile(b);
  const TSnapshotMetaList read = f.List();
  ASSERT_TRUE(FileExists(f.cacheFile));

  ReplaceKeepingStamp(a, "Other");
  const TSnapshotMetaList cached = f.List();
  ASSERT_EQ(Names(cached), (std::vector<std::string>{"First", "Second"}));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(cached[i]->FilePath, read[i]->FilePath);
    EXPECT_EQ(cached[i]->SizeBytes, read[i]->SizeBytes);
    EXPECT_EQ(cached[i]->ToSummaryText(), read[i]->ToSummaryText());
    EXPECT_EQ(cached[i]->CreatedLocal, read[i]->CreatedLocal);
    EXPECT_EQ(cached[i]->ScopeDescription, read[i]->ScopeDescription);
    EXPECT_EQ(cached[i]->FullyCompleted, read[i]->FullyCompleted);
  }

  AgeFile(a, fs::last_write_time(fs::path(a)) + std::chrono::seconds(1));
  EXPECT_EQ(Names(f.List()), (std::vector<std::string>{"Other", "Second"}));
  // Renamed: a new name is a new file.
  fs::rename(fs::path(b), fs::path(f.folder + "c.hxsnap"));
  ReplaceKeepingStamp(f.folder + "c.hxsnap", "Third");
  EXPECT_EQ(Names(f.List()), (std::vector<std::string>{"Other", "Third"}));
}

// A file written moments ago may still be written again within the same tick of the file clock,
// and one that could not be read is reported at every listing.
TEST(SnapshotListCache, RecentAndUnreadableFilesAreReadEachTime) {
  TFixture f;
  const std::string fresh = f.folder + "fresh.hxsnap";
  test::BuildSampleSnapshot(fresh, "Fresh");
  test::WriteFileBytes(f.folder + "junk.hxsnap", std::string(4096, 'j'));
  AgeFile(f.folder + "junk.hxsnap");
  std::vector<std::string> messages;
  EXPECT_EQ(Names(f.List(&messages)), (std::vector<std::string>{"Fresh"}));
  EXPECT_EQ(messages.size(), 1u);

  ReplaceKeepingStamp(fresh, "Rewritten");
  messages.clear();
  EXPECT_EQ(Names(f.List(&messages)), (std::vector<std::string>{"Rewritten"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Skipped junk.hxsnap: file is not a database"}));
}

// The cache is only a shortcut: a damaged one, one of another folder or one of an older format
// lists exactly what the files hold; a file gone from the folder is forgotten.
TEST(SnapshotListCache, AnythingButAGoodCacheOfTheFolderReadsAsEmpty) {
  TFixture f;
  const std::string a = f.folder + "a.hxsnap";
  test::BuildSampleSnapshot(a, "First");
  AgeFile(a);
  f.List();
  std::string good;
  ASSERT_TRUE(ReadWholeFile(f.cacheFile, good));
  ReplaceKeepingStamp(a, "Other");

  const std::vector<std::string> damaged = {
      "",
      good.substr(0, good.size() - 3),
      good + "x",
      "Halvexa snapshot list 0 schema 1\n" + good.substr(good.find('\n') + 1),
  };
  for (const std::string& bytes : damaged) {
    test::WriteFileBytes(f.cacheFile, bytes);
    TSnapshotListCache cache(f.cacheFile, f.folder);
    EXPECT_EQ(Names(ListSnapshots(f.folder, nullptr, &cache)), (std::vector<std::string>{"Other"})) << bytes.size();
  }
  test::WriteFileBytes(f.cacheFile, good);
  TSnapshotListCache otherFolder(f.cacheFile, f.dir / "elsewhere");
  EXPECT_EQ(Names(ListSnapshots(f.folder, nullptr, &otherFolder)), (std::vector<std::string>{"Other"}));

  DeleteFileAt(a);
  EXPECT_TRUE(f.List().empty());
  test::BuildSampleSnapshot(a, "Back");
  EXPECT_EQ(Names(f.List()), (std::vector<std::string>{"Back"}));
}

}  // namespace
}  // namespace hx
