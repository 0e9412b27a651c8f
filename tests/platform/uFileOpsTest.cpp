// File operations on the real file system (the build's own: Linux natively, Wine's drive under Wine).
#include <gtest/gtest.h>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uTempFile.h"
#include "platform/uUnicode.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using test::ReadFileBytes;
using test::TTempFolder;
using test::WriteFileBytes;

TEST(FileOps, ExistsTellsFilesFromFolders) {
  TTempFolder temp;
  WriteFileBytes(temp / "a.txt", "abc");
  EXPECT_TRUE(FileExists(temp / "a.txt"));
  EXPECT_FALSE(DirectoryExists(temp / "a.txt"));
  EXPECT_TRUE(DirectoryExists(temp.Path()));
  EXPECT_FALSE(FileExists(temp.Path()));
  EXPECT_FALSE(FileExists(temp / "missing"));
  EXPECT_FALSE(DirectoryExists(temp / "missing"));
  EXPECT_EQ(FileSizeOf(temp / "a.txt"), 3);
  // A missing file gives -1 rather than 0, since 0 is a real size: that of an empty file.
  EXPECT_EQ(FileSizeOf(temp / "missing"), -1);
}

TEST(FileOps, ForceDirectoriesMakesTheWholeChainAndRefusesAFileInTheWay) {
  TTempFolder temp;
  // The slash binds tighter than the plus: the temporary folder joins only the first name, and the
  // rest is appended as plain text with the platform's separator. Neither "one" nor "two" exists
  // before the call.
  const std::string deep = temp / "one" + kPathSeparator + "two" + kPathSeparator + "three";
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));  // already there
  WriteFileBytes(temp / "file", "x");
  // A plain file stands where a folder is needed, so the chain cannot go on and the call reports
  // failure.
  EXPECT_FALSE(ForceDirectories(temp / "file" + kPathSeparator + "below"));
}

TEST(FileOps, MoveWithoutOverwriteKeepsBothFilesWhenTheTargetExists) {
  TTempFolder temp;
  WriteFileBytes(temp / "from", "new");
  WriteFileBytes(temp / "to", "old");
  // Both files are read back after the refusal: a move that did not happen must neither consume
  // the source nor truncate the target.
  EXPECT_FALSE(MoveFileTo(temp / "from", temp / "to"));
  EXPECT_EQ(ReadFileBytes(temp / "from"), "new");
  EXPECT_EQ(ReadFileBytes(temp / "to"), "old");

  EXPECT_TRUE(MoveFileReplacing(temp / "from", temp / "to"));
  EXPECT_FALSE(FileExists(temp / "from"));
  EXPECT_EQ(ReadFileBytes(temp / "to"), "new");

  EXPECT_TRUE(MoveFileTo(temp / "to", temp / "moved"));
  EXPECT_EQ(ReadFileBytes(temp / "moved"), "new");
  EXPECT_FALSE(MoveFileTo(temp / "missing", temp / "other"));
}

TEST(FileOps, CopyHonoursFailIfExists) {
  TTempFolder temp;
  WriteFileBytes(temp / "a", "first");
  WriteFileBytes(temp / "b", "second");
  EXPECT_FALSE(CopyFileTo(temp / "a", temp / "b", true));
  EXPECT_EQ(ReadFileBytes(temp / "b"), "second");
  EXPECT_TRUE(CopyFileTo(temp / "a", temp / "b", false));
  EXPECT_EQ(ReadFileBytes(temp / "b"), "first");
  EXPECT_EQ(ReadFileBytes(temp / "a"), "first");
  EXPECT_TRUE(DeleteFileAt(temp / "a"));
  // The second delete finds nothing and returns false, so true means that a file was really
  // removed.
  EXPECT_FALSE(DeleteFileAt(temp / "a"));
}

TEST(FileOps, NonAsciiNamesWork) {
  TTempFolder temp;
  // Characters of two, three and four UTF-8 bytes in one name. The literal is broken after \x9F
  // because a hex escape takes in every hex digit that follows, and the "e" would become part of
  // it.
  const std::string name = temp / "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80.txt";
  WriteFileBytes(name, "x");
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(FileSizeOf(name), 1);
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ListFileNames(temp.Path(), names, error)) << error;
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], ExtractFileName(name));
}

TEST(FileOps, ListFileNamesListsFilesOnlyAndReportsAMissingFolder) {
  TTempFolder temp;
  WriteFileBytes(temp / "b.hxsnap", "");
  WriteFileBytes(temp / "a.txt", "");
  // A folder with a file's extension: the listing has to go by what the entry is, not by how its
  // name ends.
  ASSERT_TRUE(ForceDirectories(temp / "sub.hxsnap"));
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ListFileNames(temp.Path(), names, error)) << error;
  // The order of a directory listing depends on the file system, so the names are sorted before
  // they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.hxsnap"}));
  names = {"stale"};
  EXPECT_FALSE(ListFileNames(temp / "missing", names, error));
  EXPECT_FALSE(error.empty());
}

// Shares its name with the struct in the date tests, but each sits in the unnamed namespace of its
// own source file, so the two do not clash.
struct TSplitCase {
  const char* Path;
  const char* Dir;
  const char* Name;
};

class ExtractParts : public testing::TestWithParam<TSplitCase> {};

TEST_P(ExtractParts, SplitsAtTheLastSeparatorAndKeepsRoots) {
  EXPECT_EQ(ExtractFileDir(GetParam().Path), GetParam().Dir);
  EXPECT_EQ(ExtractFileName(GetParam().Path), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtractParts,
                         testing::Values(TSplitCase{"C:\\Snapshots\\a.hxsnap", "C:\\Snapshots", "a.hxsnap"},
                                         TSplitCase{"C:\\a.hxsnap", "C:\\", "a.hxsnap"},
                                         TSplitCase{"C:a.hxsnap", "C:", "a.hxsnap"},
                                         TSplitCase{"a.hxsnap", "", "a.hxsnap"},
                                         TSplitCase{"C:\\Snapshots\\", "C:\\Snapshots", ""},
                                         TSplitCase{"/tmp/x/a.hxsnap", "/tmp/x", "a.hxsnap"},
                                         TSplitCase{"/a.hxsnap", "/", "a.hxsnap"},
                                         TSplitCase{"\\\\server\\share\\a", "\\\\server\\share", "a"},
                                         TSplitCase{"", "", ""}));

TEST(TempFile, KeptReplacesTheTargetDiscardedLeavesItAsItWas) {
  TTempFolder temp;
  const std::string target = temp / "report.html";
  WriteFileBytes(target, "old");
  {
    TTempFile file(target, ".tmp");
    WriteFileBytes(file.Path(), "half");
  }  // an early exit: the destructor discards
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_FALSE(FileExists(target + ".tmp"));
  {
    TTempFile file = TTempFile::Unique(target);
    // Two temporary files for one target must not share a path, or two writers would overwrite
    // each other's unfinished output. The second object lives only until the end of this
    // statement.
    EXPECT_NE(file.Path(), TTempFile::Unique(target).Path());
    WriteFileBytes(file.Path(), "new");
    // Called without an argument, Keep puts the temporary file in the place of an existing target;
    // Keep(false) refuses to.
    ASSERT_TRUE(file.Keep());
  }
  EXPECT_EQ(ReadFileBytes(target), "new");
}

// A target named as long as a file name may be (in ASCII, and in characters of several bytes
// that the cut must not split) still gets a temporary file of its own and is kept.
TEST(TempFile, ATargetWithTheLongestNameStillGetsATemporaryFile) {
  TTempFolder temp;
  // Both names are 255 bytes long: 255 ASCII letters, and 84 letters plus 57 euro signs of three
  // bytes each (84 + 171). Nothing can be added to such a name unless part of it is cut away.
  for (const std::string& name : {std::string(255, 'f'), std::string(84, 'x') + [] {
         std::string euros;
         for (int i = 0; i < 57; ++i) euros += "\xE2\x82\xAC";
         return euros;
       }()}) {
    SCOPED_TRACE(name.size());
    const std::string target = temp / name;
    {
      TTempFile file = TTempFile::Unique(target);
      const std::string temporaryName = ExtractFileName(file.Path());
      EXPECT_LE(temporaryName.size(), 255u);
      // A cut inside a euro sign would leave stray bytes. The conversion to UTF-16 turns those
      // into U+FFFD, so the text coming back would differ from what went in.
      EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(temporaryName)), temporaryName);  // no character split
      WriteFileBytes(file.Path(), "whole");
      ASSERT_TRUE(file.Keep());
    }
    EXPECT_EQ(ReadFileBytes(target), "whole");
  }
}

TEST(TempFile, KeepWithoutReplacingFailsOnAnExistingTargetAndStillDiscards) {
  TTempFolder temp;
  const std::string target = temp / "a.hxsnap";
  WriteFileBytes(target, "first");
  {
    TTempFile file(target, ".tmp");
    WriteFileBytes(file.Path(), "second");
    // After the refusal the temporary file is left to the destructor, which runs at the closing
    // brace. The check that target.tmp is gone therefore has to come after the block.
    EXPECT_FALSE(file.Keep(false));
  }
  EXPECT_EQ(ReadFileBytes(target), "first");
  EXPECT_FALSE(FileExists(target + ".tmp"));
}

}  // namespace
}  // namespace hx
