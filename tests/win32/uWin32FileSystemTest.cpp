// Directory listing, attributes and file operations on the real (Wine) file system, where the
// classic limits bite: paths longer than MAX_PATH, sizes above 4 GiB, reparse points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::TTestFolder;
using test::Utf8;

constexpr int64_t kFiveGiB = 5LL << 30;
// A time in 2019 down to its 100-ns units, which must survive exactly.
constexpr int64_t kWriteTime = 132002352001234567;

std::map<std::string, TDirEntry> ListAll(const std::string& pattern) {
  std::unique_ptr<IDirListing> listing;
  std::map<std::string, TDirEntry> entries;
  EXPECT_EQ(FileSystem().OpenListing(pattern, listing), kErrorSuccess) << pattern;
  if (!listing) return entries;
  TDirEntry entry;
  while (listing->Next(entry)) entries[entry.Name] = entry;
  EXPECT_FALSE(listing->Next(entry)) << "a finished listing stays finished";
  return entries;
}

TEST(Win32FileSystem, ListsAFolderDeeperThanMaxPathWithSizesAndTimes) {
  TTestFolder folder;
  const std::wstring deep = test::MakeDeepFolder(folder.Path(), 300);
  test::MakeFile(deep + L"\\a.txt", "hello");
  test::SetLastWrite(deep + L"\\a.txt", kWriteTime);
  test::MakeSizedFile(deep + L"\\big.bin", kFiveGiB);
  test::MakeFolder(deep + L"\\sub");

  const auto entries = ListAll("\\\\?\\" + Utf8(deep) + "\\*");
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "big.bin", "sub"}));
  if (entries.size() != 5) return;
  EXPECT_EQ(entries.at("a.txt").Size, 5);
  EXPECT_EQ(entries.at("a.txt").LastWriteTime, kWriteTime);
  EXPECT_EQ(entries.at("a.txt").Attributes & kFileAttributeDirectory, 0u);
  EXPECT_EQ(entries.at("big.bin").Size, kFiveGiB);
  EXPECT_NE(entries.at("sub").Attributes & kFileAttributeDirectory, 0u);

  uint32_t attributes = 0;
  ASSERT_EQ(FileSystem().GetAttributes("\\\\?\\" + Utf8(deep) + "\\sub", attributes), kErrorSuccess);
  EXPECT_NE(attributes & kFileAttributeDirectory, 0u);
}

TEST(Win32FileSystem, FolderLinksAreReparsePoints) {
  TTestFolder folder;
  test::MakeFolder(folder / L"plain");
  test::MakeFile(folder / L"plain\\inside.txt", "x");
  if (!test::MakeFolderLink(folder / L"linked", folder / L"plain")) GTEST_SKIP() << "no right to create links";

  const auto entries = ListAll(Utf8(folder.Path()) + "\\*");
  ASSERT_EQ(entries.count("linked"), 1u);
  ASSERT_EQ(entries.count("plain"), 1u);
  constexpr uint32_t kLinkedFolder = kFileAttributeDirectory | kFileAttributeReparsePoint;
  EXPECT_EQ(entries.at("linked").Attributes & kLinkedFolder, kLinkedFolder);
  EXPECT_EQ(entries.at("plain").Attributes & kFileAttributeReparsePoint, 0u);

  uint32_t attributes = 0;
  ASSERT_EQ(FileSystem().GetAttributes(Utf8(folder / L"linked"), attributes), kErrorSuccess);
  EXPECT_EQ(attributes & kLinkedFolder, kLinkedFolder);
}

TEST(Win32FileSystem, ReportsTheCodesOfFailedListingsAndQueries) {
  TTestFolder folder;
  const std::string base = Utf8(folder.Path());
  struct TCase {
    std::string Pattern;
    int32_t Code;
  };
  const TCase listings[] = {
      {base + "\\missing\\*", kErrorPathNotFound},
      {base + "\\*.none", kErrorFileNotFound},
  };
  for (const TCase& c : listings) {
    std::unique_ptr<IDirListing> listing;
    EXPECT_EQ(FileSystem().OpenListing(c.Pattern, listing), c.Code) << c.Pattern;
    EXPECT_EQ(listing, nullptr);
  }
  const TCase queries[] = {
      {base + "\\missing", kErrorFileNotFound},
      {base + "\\missing\\below", kErrorPathNotFound},
  };
  for (const TCase& c : queries) {
    uint32_t attributes = 0xABCD;
    EXPECT_EQ(FileSystem().GetAttributes(c.Pattern, attributes), c.Code) << c.Pattern;
    EXPECT_EQ(attributes, 0xABCDu);
  }
}

// The file operations take plain paths of any length: the prefix is theirs to add.
TEST(Win32FileOps, WorkBeyondMaxPath) {
  TTestFolder folder;
  const std::string deep = Utf8(test::MakeDeepFolder(folder.Path(), 290));
  const std::string created = deep + "\\made\\by\\force";
  ASSERT_GT(created.size(), 300u);
  EXPECT_TRUE(ForceDirectories(created + "\\"));
  EXPECT_TRUE(DirectoryExists(created));
  EXPECT_TRUE(ForceDirectories(created));

  const std::string a = created + "\\a.txt";
  const std::string b = created + "\\b.txt";
  test::MakeFile(test::Wide(a), "first");
  test::MakeFile(test::Wide(b), "second");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(DirectoryExists(a));
  EXPECT_FALSE(FileExists(created));
  EXPECT_EQ(FileSizeOf(a), 5);
  EXPECT_EQ(FileSizeOf(created), -1);
  EXPECT_FALSE(ForceDirectories(a + "\\below"));

  EXPECT_FALSE(MoveFileTo(a, b));
  EXPECT_EQ(test::ReadWholeFile(test::Wide(a)), "first");
  EXPECT_EQ(test::ReadWholeFile(test::Wide(b)), "second");
  EXPECT_TRUE(MoveFileReplacing(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(test::ReadWholeFile(test::Wide(b)), "first");

  const std::string c = created + "\\c.txt";
  EXPECT_TRUE(CopyFileTo(b, c, true));
  EXPECT_FALSE(CopyFileTo(b, c, true));
  EXPECT_TRUE(MoveFileTo(c, a));
  EXPECT_EQ(test::ReadWholeFile(test::Wide(a)), "first");

  const std::string big = created + "\\big.bin";
  test::MakeSizedFile(test::Wide(big), kFiveGiB);
  EXPECT_EQ(FileSizeOf(big), kFiveGiB);

  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ListFileNames(created, names, error)) << error;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "big.bin"}));

  EXPECT_TRUE(DeleteFileAt(big));
  EXPECT_FALSE(DeleteFileAt(big));
  EXPECT_FALSE(DeleteFileAt(created));
}

}  // namespace
}  // namespace hx
