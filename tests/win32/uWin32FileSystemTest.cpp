// Directory listing, attributes and file operations on the real (Wine) file system, where the
// classic limits bite: paths longer than MAX_PATH, sizes above 4 GiB, reparse points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cwctype>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::TTestFolder;
using test::Utf8;

// 5368709120 bytes, past the 32-bit limit of 4294967296; a size cut to its low 32 bits would read
// 1073741824 and fail the comparisons.
constexpr int64_t kFiveGiB = 5LL << 30;
// A time in 2019 down to its 100-ns units, which must survive exactly.
constexpr int64_t kWriteTime = 132002352001234567;

// Reads a listing to its end into a map keyed by name, so results come out sorted whatever order
// the file system gives. Failures here are non-fatal and can leave the map empty or short, so
// callers check its size or count before using at().
std::map<std::string, TDirEntry> ListAll(const std::string& pattern) {
  std::unique_ptr<IDirListing> listing;
  std::map<std::string, TDirEntry> entries;
  EXPECT_EQ(FileSystem().OpenListing(pattern, listing), kErrorSuccess) << pattern;
  // EXPECT_EQ above does not stop the function, so a failed open must leave before the null
  // listing is used.
  if (!listing) return entries;
  TDirEntry entry;
  int32_t code = kErrorSuccess;
  while ((code = listing->Next(entry)) == kErrorSuccess) entries[entry.Name] = entry;
  EXPECT_EQ(code, kErrorNoMoreFiles) << "the normal end of " << pattern;
  EXPECT_EQ(listing->Next(entry), kErrorNoMoreFiles) << "a finished listing stays finished";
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
  // A short map has already failed the comparison above; going on would make at() throw on a
  // missing name.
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
  // Both bits have to be present, so the masked value is compared with the whole mask; a test for
  // non-zero would also pass for a plain folder.
  constexpr uint32_t kLinkedFolder = kFileAttributeDirectory | kFileAttributeReparsePoint;
  EXPECT_EQ(entries.at("linked").Attributes & kLinkedFolder, kLinkedFolder);
  EXPECT_EQ(entries.at("plain").Attributes & kFileAttributeReparsePoint, 0u);

  // A direct query has to report the link itself, as the listing does, and not the folder it
  // points to.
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
  // A missing parent folder gives path not found, while an existing folder with no matching name
  // gives file not found.
  const TCase listings[] = {
      {base + "\\missing\\*", kErrorPathNotFound},
      {base + "\\*.none", kErrorFileNotFound},
  };
  for (const TCase& c : listings) {
    std::unique_ptr<IDirListing> listing;
    EXPECT_EQ(FileSystem().OpenListing(c.Pattern, listing), c.Code) << c.Pattern;
    EXPECT_EQ(listing, nullptr);
  }
  // Only the last part missing gives file not found; a missing part further up gives path not
  // found.
  const TCase queries[] = {
      {base + "\\missing", kErrorFileNotFound},
      {base + "\\missing\\below", kErrorPathNotFound},
  };
  for (const TCase& c : queries) {
    // The start value is a marker: finding it again after the call shows that a failed query
    // leaves the output alone.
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
  // Guards the premise of the test: \made\by\force adds 14 characters, so a deep folder of 290
  // comes to 304, well beyond MAX_PATH.
  ASSERT_GT(created.size(), 300u);
  // One call creates all three missing levels and accepts a trailing backslash; repeating it on
  // the existing folder also succeeds.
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
  // A folder has no file size and gives -1, which keeps it distinct from an empty file's 0.
  EXPECT_EQ(FileSizeOf(created), -1);
  EXPECT_FALSE(ForceDirectories(a + "\\below"));

  // The plain move refuses an existing target and leaves both files as they were; only the
  // replacing move overwrites b, and it frees the name a for the move further down.
  EXPECT_FALSE(MoveFileTo(a, b));
  EXPECT_EQ(test::ReadWholeFile(test::Wide(a)), "first");
  EXPECT_EQ(test::ReadWholeFile(test::Wide(b)), "second");
  EXPECT_TRUE(MoveFileReplacing(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(test::ReadWholeFile(test::Wide(b)), "first");

  const std::string c = created + "\\c.txt";
  // With true as the last argument an existing target is an error, so the same copy works once and
  // then fails.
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
  // The names are sorted first so that the comparison does not depend on listing order; c.txt is
  // absent because it was moved to a.txt.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "big.bin"}));

  EXPECT_TRUE(DeleteFileAt(big));
  // Deleting a file that is already gone reports failure, and so does deleting a folder.
  EXPECT_FALSE(DeleteFileAt(big));
  EXPECT_FALSE(DeleteFileAt(created));
}

// Whatever name reaches a folder (its short 8.3 form, the Linux root's drive under Wine, another
// case, a trailing backslash), the canonical path is the one long path, through the real file
// system's helper and the platform interface alike.
TEST(Win32FileSystem, CanonicalPathGivesTheOneLongNameOfAPlace) {
  TTestFolder folder;
  const std::wstring place = folder / L"A folder with a long name";
  test::MakeFolder(place);
  test::MakeFile(place + L"\\Snapshot file with a long name.hxsnap", "x");
  std::string expected;
  ASSERT_TRUE(CanonicalPath(Utf8(place), expected));
  const std::wstring wideExpected = test::Wide(expected);
  // Case is ignored here because the canonical path may spell the test folder's own path in
  // another case. From then on expected is the reference, and each other spelling must match it
  // exactly.
  EXPECT_EQ(::CompareStringOrdinal(wideExpected.c_str(), -1, place.c_str(), -1, TRUE), CSTR_EQUAL) << expected;

  std::vector<std::wstring> names = {place + L"\\", test::ShortNameOf(place), test::ThroughTheLinuxRoot(place)};
  std::wstring upper = place;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  names.push_back(upper);
  // If the short form equalled the long one, the loop would try nothing new with it.
  EXPECT_NE(names[1], place) << "the folder has a short name";
  for (const std::wstring& name : names) {
    // An empty string stands for a spelling that could not be had on this system, so it is passed
    // over.
    if (name.empty()) continue;
    std::string canonical;
    EXPECT_TRUE(CanonicalPath(Utf8(name), canonical)) << Utf8(name);
    EXPECT_EQ(canonical, expected) << Utf8(name);
    // Cleared so that the second check cannot pass on the result left by the first call.
    canonical.clear();
    EXPECT_EQ(FileSystem().CanonicalPath(Utf8(name), canonical), kErrorSuccess) << Utf8(name);
    EXPECT_EQ(canonical, expected) << Utf8(name);
  }
  std::string file;
  EXPECT_TRUE(CanonicalPath(Utf8(test::ShortNameOf(place + L"\\Snapshot file with a long name.hxsnap")), file));
  EXPECT_EQ(file, expected + "\\Snapshot file with a long name.hxsnap");

  std::string root;
  // A drive root comes back with an upper-case letter and keeps its backslash.
  EXPECT_TRUE(CanonicalPath("c:\\", root));
  EXPECT_EQ(root, "C:\\");
  // One marker serves both failing calls: neither the helper nor the interface may write to the
  // output when the place does not exist.
  std::string untouched = "as before";
  EXPECT_FALSE(CanonicalPath(Utf8(folder / L"missing"), untouched));
  EXPECT_EQ(FileSystem().CanonicalPath(Utf8(folder / L"missing"), untouched), kErrorFileNotFound);
  EXPECT_EQ(untouched, "as before");
}

}  // namespace
}  // namespace hx
