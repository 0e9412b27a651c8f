/*
 * Runs ScanFiles over real folders and compares the stored file rows and warnings with what the
 * file system itself reports. The fixture builds a tree of awkward entries, and its tests check
 * the recorded details, the exclusions and that reader threads leave the result unchanged. The
 * remaining tests cover a missing drive and a snapshot folder reached under different names.
 * Whole-drive walks are kept small by excluding every folder that does not lead to the tree. Rows
 * are read back only after the capture has been finished.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/uScanFiles.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"
#include "tests/capture/uScanTestSupport.h"
#include "tests/support/uTempFolder.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;
using test::Utf8;

// SetUp adds 1 to 4 to this for four different entries, so a time stored against the wrong entry
// is noticed as well as a rounded one.
constexpr int64_t kTime = 133500000001234567;  // 100 ns steps on purpose: nothing may round them

// The row the file system's own listing gives for one entry: is_dir|size|mtime|attrs.
std::string ListedRow(const std::wstring& path) {
  // Asking for the exact path, without a wildcard, returns the parent folder's record of the
  // entry. For a link that describes the link and not its target, which is what the walk is
  // expected to store.
  WIN32_FIND_DATAW found{};
  HANDLE find = ::FindFirstFileW(test::Prefixed(path).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return "<not listed>";
  ::FindClose(find);
  const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Joins the two 32-bit halves: the 5000000000 bytes of big.bin arrive as high 1 and low
  // 705032704. Folders count as 0, whatever the listing says.
  const uint64_t size = folder ? 0 : (uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow);
  const uint64_t time = uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 | found.ftLastWriteTime.dwLowDateTime;
  return std::to_string(folder) + "|" + std::to_string(size) + "|" + std::to_string(int64_t(time)) + "|" +
         std::to_string(found.dwFileAttributes);
}

// Doubles each single quote so that a path can stand inside an SQL literal: it's becomes 'it''s'.
std::string SqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Compares without regard to case, since the path may spell a folder differently from the listing.
// A case-sensitive test would put the tree's own parent on the exclude list.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Every folder beside the levels of path, from its drive root down: left out, they keep a walk
// of the whole drive down to the one path, whatever else the drive holds.
Strings FoldersBeside(const std::wstring& path) {
  Strings folders;
  std::wstring level = path.substr(0, 3);
  for (std::size_t start = 3; start < path.size();) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring next = path.substr(start, end - start);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(test::Prefixed(level + (level.back() == L'\\' ? L"*" : L"\\*")).c_str(), &found);
    // A level that cannot be listed adds nothing, and the descent goes on with the next one.
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && name != L"." && name != L".." && !SameName(name, next))
          folders.push_back(Utf8(level + (level.back() == L'\\' ? L"" : L"\\") + name));
      } while (::FindNextFileW(find, &found));
      ::FindClose(find);
    }
    // Only the drive root already ends in a backslash, so only the deeper levels get one added.
    level += (level.back() == L'\\' ? L"" : L"\\") + next;
    // After the last name end equals path.size(), so this steps past it and ends the loop.
    start = end + 1;
  }
  return folders;
}

// A tree with every kind of entry the walk must get right, in the temporary folder on C:.
class ScanFilesWin32 : public ::testing::Test {
protected:
  test::TTestFolder tree;
  std::wstring deep;

  void SetUp() override {
    test::MakeFolder(tree / L"sub");
    test::MakeFile(tree / L"sub\\a.txt", "hello");
    test::SetLastWrite(tree / L"sub\\a.txt", kTime + 1);
    // Must come after a.txt is made, since creating a file changes the write time of the folder
    // holding it.
    test::SetLastWrite(tree / L"sub", kTime + 2);
    test::MakeFile(tree / L"ro.txt", "r");
    test::SetLastWrite(tree / L"ro.txt", kTime + 3);
    // Comes after the time is set, because a read-only file can no longer be opened for writing.
    ASSERT_TRUE(::SetFileAttributesW(test::Prefixed(tree / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    test::MakeFile(tree / L".hidden", "", FILE_ATTRIBUTE_HIDDEN);
    test::MakeFile(tree / L"\u00fcn\u00ef \u20ac.txt", "utf");
    // Larger than 32 bits can hold, so a size cut to its low half would show.
    test::MakeSizedFile(tree / L"big.bin", 5000000000LL);
    test::SetLastWrite(tree / L"big.bin", kTime + 4);
    deep = test::MakeDeepFolder(tree.Path(), 300);
    test::MakeFile(deep + L"\\leaf.txt", "leaf");
    test::MakeFolder(tree / L"target");
    test::MakeFile(tree / L"target\\inside.txt", "in");
    ASSERT_TRUE(test::MakeFolderLink(tree / L"link", tree / L"target"));
    test::MakeFolder(tree / L"snaps");
    test::MakeFile(tree / L"snaps\\old.hxsnap", "old");
  }
};

TEST_F(ScanFilesWin32, CapturesDriveCAsItsListingReportsIt) {
  test::TScanTarget target;
  const std::string snapshotFolder = target.Builder().TargetPath().substr(0, target.Builder().TargetPath().rfind('\\'));
  // Three things are left out: the folders beside the tree, the folder this capture is being
  // written to, and the tree's own snaps folder, which the checks at the end look for.
  Strings exclude = FoldersBeside(tree.Path());
  exclude.push_back(snapshotFolder);
  exclude.push_back(Utf8(tree / L"snaps"));
  ScanFiles(target.Builder(), {"C:\\"}, exclude, {}, {});
  target.Finish();

  DWORD rootAttributes = ::GetFileAttributesW(L"C:\\");
  // The drive root is the first row and has no size or time of its own, only its real attributes.
  EXPECT_EQ(target.Rows("SELECT path, is_dir, size, mtime, attrs FROM files ORDER BY rowid LIMIT 1", 5),
            Strings{"C:\\|1|0|0|" + std::to_string(rootAttributes)});

  const std::string root = Utf8(tree.Path());
  const Strings paths = target.Rows("SELECT path FROM files WHERE path LIKE " + SqlText(root + "\\%") +
                                        " ORDER BY rowid", 1);
  const std::vector<std::wstring> expected = {tree / L"sub",    tree / L"sub\\a.txt", tree / L"ro.txt",
                                              tree / L".hidden", tree / L"\u00fcn\u00ef \u20ac.txt",
                                              tree / L"big.bin", deep + L"\\leaf.txt", tree / L"target",
                                              tree / L"target\\inside.txt", tree / L"link"};
  for (const std::wstring& path : expected) {
    const std::string utf8 = Utf8(path);
    // The expected values come from the listing at run time, as attributes and most times are not
    // fixed by the fixture. The checks after the loop pin the values that are.
    EXPECT_EQ(target.Rows("SELECT is_dir, size, mtime, attrs FROM files WHERE path = " + SqlText(utf8), 4),
              Strings{ListedRow(path)})
        << utf8;
  }

  EXPECT_EQ(target.Rows("SELECT size, mtime FROM files WHERE path = " + SqlText(Utf8(tree / L"sub\\a.txt")), 2),
            Strings{"5|" + std::to_string(kTime + 1)});
  EXPECT_EQ(target.Rows("SELECT mtime FROM files WHERE path = " + SqlText(Utf8(tree / L"sub")), 1),
            Strings{std::to_string(kTime + 2)});
  EXPECT_EQ(target.Rows("SELECT size, mtime FROM files WHERE path = " + SqlText(Utf8(tree / L"big.bin")), 2),
            Strings{"5000000000|" + std::to_string(kTime + 4)});
  EXPECT_EQ(target.Rows("SELECT attrs & 1 FROM files WHERE path = " + SqlText(Utf8(tree / L"ro.txt")), 1),
            Strings{"1"});
  EXPECT_EQ(target.Rows("SELECT attrs & 2 FROM files WHERE path = " + SqlText(Utf8(tree / L".hidden")), 1),
            Strings{"2"});
  // 1040 is 16 + 1024, the directory and reparse point attributes: the link is recorded as a
  // folder and still marked as a link.
  EXPECT_EQ(target.Rows("SELECT is_dir, attrs & 1040 FROM files WHERE path = " + SqlText(Utf8(tree / L"link")), 2),
            Strings{"1|1040"});
  // The 9 is the length of \leaf.txt. This confirms that the tree really holds a path beyond the
  // classic 260-character limit.
  EXPECT_GT(deep.size() + 9, 260u);

  // Depth-first: a folder's entries follow it directly.
  const auto sub = std::find(paths.begin(), paths.end(), Utf8(tree / L"sub"));
  ASSERT_NE(sub, paths.end());
  ASSERT_NE(sub + 1, paths.end());
  EXPECT_EQ(sub[1], Utf8(tree / L"sub\\a.txt"));

  // A result of 0 from rfind(prefix, 0) means the path starts with that prefix. The backslash
  // after link allows the row of the link itself but nothing below it, while snaps has none, so
  // the excluded folder may not appear either. The last check keeps the long-path prefix out of
  // stored paths.
  for (const std::string& path : paths) {
    EXPECT_NE(path.rfind(root + "\\link\\", 0), 0u) << "entered the link: " << path;
    EXPECT_NE(path.rfind(root + "\\snaps", 0), 0u) << "excluded folder recorded: " << path;
    EXPECT_EQ(path.find("\\\\?\\"), std::string::npos) << path;
  }
  EXPECT_TRUE(target.Rows("SELECT path FROM files WHERE path LIKE " + SqlText(snapshotFolder + "%"), 1).empty());
}

TEST(ScanFilesWin32Drives, AMissingDriveIsAWarningAndTheNextDriveIsWalked) {
  const DWORD mask = ::GetLogicalDrives();
  // Bit 0 of the mask stands for A:, so Z: is bit 25. The search goes down from Z to the first
  // letter not in use: with Z: taken and Y: free, the missing drive is Y:\.
  char letter = 'Z';
  while (letter > 'D' && (mask >> (letter - 'A') & 1)) --letter;
  const std::string missing = std::string(1, letter) + ":\\";
  test::TTestFolder tree;
  test::MakeFile(tree / L"x.txt", "x");

  test::TScanTarget target;
  ScanFiles(target.Builder(), {missing, Utf8(tree.Path())}, {}, {}, {});
  target.Finish();

  EXPECT_EQ(target.Warnings("Files"), Strings{"Drive is not accessible: " + missing});
  EXPECT_EQ(target.Rows("SELECT path FROM files ORDER BY rowid", 1),
            (Strings{Utf8(tree.Path()), Utf8(tree / L"x.txt")}));
}

// The snapshot folder given by its short 8.3 name or through Z: (the Linux root, onto drive_c),
// or a walk that reaches the folder through Z:, still leaves the folder out: the earlier
// snapshot and the temporary file being written never show up in the next capture.
TEST(ScanFilesWin32Exclusion, TheSnapshotFolderIsLeftOutWhateverNameReachesIt) {
  test::TTestFolder tree;
  const std::wstring snaps = tree / L"Snapshot folder";
  test::MakeFolder(snaps);
  test::MakeFile(snaps + L"\\2026-01-31 14-05-09 - Before.hxsnap", "old");
  test::MakeFile(snaps + L"\\2026-01-31 14-06-00 - After.hxsnap.tmp", "new");
  test::MakeFile(tree / L"beside.txt", "b");
  struct TCase {
    const char* Name;
    std::wstring Walked;
    std::wstring Exclude;
  };
  // An empty string marks a spelling this system cannot provide, and the loop skips that case.
  const TCase cases[] = {
      {"folder by its short name", tree.Path(), test::ShortNameOf(snaps)},
      {"folder through Z:", tree.Path(), test::ThroughTheLinuxRoot(snaps)},
      {"walk through Z:", test::ThroughTheLinuxRoot(tree.Path()), snaps},
  };
  // If both names were the same, the first case would pass without testing the short name at all.
  ASSERT_NE(test::ShortNameOf(snaps), snaps) << "the folder has a short name";
  for (const TCase& c : cases) {
    if (c.Walked.empty() || c.Exclude.empty()) continue;
    SCOPED_TRACE(std::string(c.Name) + ": " + Utf8(c.Exclude));
    test::TScanTarget target;
    ScanFiles(target.Builder(), {Utf8(c.Walked)}, {Utf8(c.Exclude)}, {}, {});
    target.Finish();
    Strings paths = target.Rows("SELECT path FROM files", 1);
    std::sort(paths.begin(), paths.end());
    // Rows carry the spelling the walk was started with, so the expected paths are built from
    // Walked and not from the tree's own path.
    EXPECT_EQ(paths, (Strings{Utf8(c.Walked), Utf8(c.Walked + L"\\beside.txt")}));
  }
}

// On the real file system too, readers ahead of the walk give the rows and warnings of the walk
// alone, in its order: the fixture's tree (a path deeper than 260 characters, a link, names
// beyond ASCII) with 40 folders more, which no other test program changes while this one runs. Every capture's file
// goes into one folder elsewhere, so that each walk finds the same tree.
TEST_F(ScanFilesWin32, AnyNumberOfReadersGivesTheRowsOfTheWalkAlone) {
  // Adds 1 + 40 * (1 + 8) = 361 entries, enough to pass the check for more than 300 rows below.
  test::MakeFolder(tree / L"wide");
  for (int folder = 0; folder < 40; ++folder) {
    const std::wstring path = tree / (L"wide\\w" + std::to_wstring(folder));
    test::MakeFolder(path);
    for (int file = 0; file < 8; ++file) test::MakeFile(path + L"\\f" + std::to_wstring(file), "x");
  }
  test::TTempFolder snapshots;
  // Takes one capture with the given number of readers, 0 being the walk alone, and returns its
  // rows as text in stored order. Warnings are appended to the same list, so one comparison covers
  // both.
  auto capture = [&](int threads) {
    const std::string path = snapshots / ("readers " + std::to_string(threads) + ".hxsnap");
    // The builder is given a pointer to the scope, so the scope is declared first and outlives it.
    TSnapshotScope scope;
    TSnapshotBuilder builder(path, "readers", &scope);
    builder.Open();
    ScanFiles(builder, {Utf8(tree.Path())}, {snapshots.Path()}, {}, {}, threads);
    TSnapshotMeta meta;
    builder.Finish(meta);
    TSqliteConnection db(path, TSqliteConnection::omReadOnly);
    Strings rows;
    TSqliteStatement files = db.Prepare("SELECT path, is_dir, size, mtime, attrs FROM files ORDER BY rowid");
    while (files.Step()) {
      rows.push_back(files.ColumnText(0));
      for (int column = 1; column < 5; ++column) rows.back() += "|" + files.ColumnText(column);
    }
    TSqliteStatement warnings = db.Prepare("SELECT detail FROM warnings ORDER BY id");
    while (warnings.Step()) rows.push_back("warning: " + warnings.ColumnText(0));
    return rows;
  };
  const Strings alone = capture(0);
  ASSERT_GT(alone.size(), 300u);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    const Strings ahead = capture(threads);
    EXPECT_EQ(ahead.size(), alone.size());
    // Reports only the first row that differs, with its index, instead of printing two long lists.
    // If one list is merely the start of the other, there is no pair to compare and the size check
    // has already failed.
    const auto [a, b] = std::mismatch(ahead.begin(), ahead.end(), alone.begin(), alone.end());
    if (a != ahead.end() && b != alone.end()) {
      EXPECT_EQ(*a, *b) << "row " << (a - ahead.begin());
    }
  }
}

}  // namespace
}  // namespace hx
