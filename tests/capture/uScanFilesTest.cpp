/*
 * Runs ScanFiles against an in-memory file system and checks the rows and warnings it leaves in a
 * snapshot, read back with SQL in rowid order. A test first builds a tree, then puts a platform
 * override in place so that the scanner meets that tree, then scans, finishes the target and
 * compares. Tables of cases cover faults met during a walk and the many ways to name the snapshot
 * folder that must be left out. The later tests cover progress, cancellation and reading ahead,
 * where a walk with zero readers serves as the reference for walks with several.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "capture/uScanFiles.h"
#include "model/uUtil.h"
#include "platform/memory/uMemFileSystem.h"
#include "platform/uPlatform.h"
#include "uScanTestSupport.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;

// Passes every call on and keeps the patterns the scanner asked to list (from any thread).
class TRecordingFileSystem : public IFileSystem {
public:
  // Keeps a reference, so the inner file system has to outlive the recorder.
  explicit TRecordingFileSystem(IFileSystem& inner) : FInner(inner) {}
  // Holds patterns in the order of arrival, which several readers can make differ from the walk's
  // order. The tests read it without FLock, once ScanFiles has returned.
  Strings Patterns;

  int32_t OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) override {
    {
      // The lock covers the append and is released before the call is passed on, so listings
      // requested by several readers are not serialized here.
      std::lock_guard lock(FLock);
      Patterns.emplace_back(pattern);
    }
    return FInner.OpenListing(pattern, listing);
  }
  int32_t GetAttributes(std::string_view path, uint32_t& attributes) override {
    return FInner.GetAttributes(path, attributes);
  }
  int32_t CanonicalPath(std::string_view path, std::string& canonical) override {
    return FInner.CanonicalPath(path, canonical);
  }

private:
  IFileSystem& FInner;
  std::mutex FLock;
};

// The members depend on their order: recorder refers to fs and platform holds the address of
// recorder. Destruction runs backwards, so the override ends before the objects it points to.
class ScanFilesTest : public ::testing::Test {
protected:
  TMemFileSystem fs;
  TRecordingFileSystem recorder{fs};
  TPlatformOverride platform{nullptr, &recorder, nullptr};
  test::TScanTarget target;

  // Names no number of readers, so these tests run with the default of ScanFiles. Finish comes
  // before the queries below; if ScanFiles throws, it is not reached.
  void Scan(const Strings& drives, const Strings& exclude = {}, const TSnapshotProgressProc& progress = {},
            const TSnapshotCancelFunc& cancel = {}) {
    ScanFiles(target.Builder(), drives, exclude, progress, cancel);
    target.Finish();
  }
  // Ordering by rowid gives the order of insertion, which is how the tests see the order of the
  // walk. The last argument is the number of columns to read; several columns come back joined by
  // "|".
  Strings Paths() const { return target.Rows("SELECT path FROM files ORDER BY rowid", 1); }
  Strings Warnings() const { return target.Warnings("Files"); }
};

// Compares exactly, including letter case, so "C:\a\ONE.TXT" is not found when just "C:\a\one.txt"
// was recorded. The cases on names that differ in case rely on this.
bool Contains(const Strings& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(ScanFilesTest, RecordsDepthFirstInListingOrderWithTheListingsFacts) {
  fs.AddDrive("C:\\", 0x16);
  fs.AddFolder("C:\\b", 111, 0x11);
  fs.AddFile("C:\\b\\x.txt", 5, 222, 0x21);
  // The size is 2^33, which does not fit in 32 bits, and the time is -1, so both a cut-off size
  // and a lost sign would show in the row.
  fs.AddFile("C:\\a.txt", 8589934592LL, -1, 0x26);
  fs.AddFolder("C:\\c", 333);
  fs.AddFolder("C:\\c\\d", 444);
  fs.AddFile("C:\\c\\d\\e.bin", 0, 555, 0x80);
  fs.AddFile("C:\\c\\f.txt", 7, 666);
  fs.AddDrive("D:\\");
  fs.AddFile("D:\\d.txt", 1, 777);

  Scan({"D:\\", "C:\\"});

  // Attributes are set in hexadecimal and read back in decimal: 0x16 is 22, 0x26 is 38, 0x80 is
  // 128. Entries added without attributes show 32 for a file and 16 for a folder. A drive root has
  // size and time 0.
  EXPECT_EQ(target.Rows("SELECT path, is_dir, size, mtime, attrs FROM files ORDER BY rowid", 5),
            (Strings{"D:\\|1|0|0|16", "D:\\d.txt|0|1|777|32", "C:\\|1|0|0|22", "C:\\b|1|0|111|17",
                     "C:\\b\\x.txt|0|5|222|33", "C:\\a.txt|0|8589934592|-1|38", "C:\\c|1|0|333|16",
                     "C:\\c\\d|1|0|444|16", "C:\\c\\d\\e.bin|0|0|555|128", "C:\\c\\f.txt|0|7|666|32"}));
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(fs.OpenListingCount(), 0u);
}

TEST_F(ScanFilesTest, ListsThroughTheLiteralPrefixAndKeepsLongPathsWithoutIt) {
  // Starts at 3 characters and grows by 41 a round until it passes 300: after seven rounds it has
  // 290, after the eighth 331. With the file name that makes 339, beyond the classic Windows limit
  // of 260.
  std::string deep = "C:\\";
  while (deep.size() <= 300) deep += std::string(40, 'n') + "\\";
  deep += "leaf.txt";
  fs.AddFile(deep, 3);

  Scan({"C:\\"});

  EXPECT_EQ(recorder.Patterns.front(), "\\\\?\\C:\\*");
  // The second pattern is certain even with readers at work, because each folder here has a single
  // subfolder, which becomes known when its parent is listed.
  EXPECT_EQ(recorder.Patterns[1], "\\\\?\\C:\\" + std::string(40, 'n') + "\\*");
  EXPECT_TRUE(Contains(Paths(), deep));
  for (const std::string& path : Paths()) EXPECT_EQ(path.find("\\\\?\\"), std::string::npos) << path;
}

// Each fault is met in the middle of a walk: it gives exactly its warning (or none), and every
// entry after it is still recorded.
struct TFaultCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* Name;
  std::function<void(TMemFileSystem&)> Arrange;
  // Compared as a whole list, so an extra warning, a missing one or another order fails the case.
  Strings Warnings;
  Strings Present;
  Strings Absent;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name
// instead of its raw bytes.
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.Name; }

class ScanFilesFaults : public ScanFilesTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(ScanFilesFaults, GiveTheirWarningAndTheWalkGoesOn) {
  fs.AddDrive("C:\\");
  fs.AddFile("C:\\a\\one.txt");
  fs.AddFile("C:\\z\\after.txt");
  fs.AddDrive("D:\\");
  fs.AddFile("D:\\d.txt");
  GetParam().Arrange(fs);

  Scan({"C:\\", "D:\\"});

  EXPECT_EQ(Warnings(), GetParam().Warnings);
  const Strings paths = Paths();
  for (const std::string& path : GetParam().Present) EXPECT_TRUE(Contains(paths, path)) << path;
  for (const std::string& path : GetParam().Absent) EXPECT_FALSE(Contains(paths, path)) << path;
  EXPECT_TRUE(Contains(paths, "D:\\d.txt"));
  EXPECT_EQ(fs.OpenListingCount(), 0u);
}

// Error codes decide between warning and silence: 5, 21, 59 and 1117 from a listing are reported,
// while 2 counts as an empty folder. A root without the folder bit 0x10 is passed over without a
// warning. A folder whose listing fails still keeps its own row, since that came from its parent's
// listing or from the root's attributes.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanFilesFaults,
    ::testing::Values(
        TFaultCase{"NoFault", [](TMemFileSystem&) {}, {}, {"C:\\", "C:\\a\\one.txt", "C:\\z\\after.txt"}, {}},
        TFaultCase{"DriveRootUnreadable", [](TMemFileSystem& f) { f.FailAttributes("C:\\", 21); },
                   {"Drive is not accessible: C:\\"}, {}, {"C:\\", "C:\\a"}},
        TFaultCase{"DriveRootNotAFolder", [](TMemFileSystem& f) { f.AddDrive("C:\\", 0x20); }, {}, {},
                   {"C:\\", "C:\\a"}},
        TFaultCase{"FolderListingDenied", [](TMemFileSystem& f) { f.FailListing("C:\\a", 5); },
                   {"Could not enumerate C:\\a (error 5)."}, {"C:\\a", "C:\\z\\after.txt"}, {"C:\\a\\one.txt"}},
        TFaultCase{"RootListingDenied", [](TMemFileSystem& f) { f.FailListing("C:\\", 21); },
                   {"Could not enumerate C:\\ (error 21)."}, {"C:\\"}, {"C:\\a"}},
        TFaultCase{"FolderListingFailsPartWay",
                   [](TMemFileSystem& f) {
                     f.AddFile("C:\\a\\two.txt");
                     // The fault strikes before two.txt, the fourth entry, and what was listed
                     // until then stays recorded. A drive root has no "." and "..", so in the next
                     // case a count of 1 already lets the folder a through.
                     f.FailListingAfter("C:\\a", 3, 59);  // ".", "..", one.txt
                   },
                   {"Could not enumerate C:\\a (error 59)."}, {"C:\\a", "C:\\a\\one.txt", "C:\\z\\after.txt"},
                   {"C:\\a\\two.txt"}},
        TFaultCase{"RootListingFailsPartWay", [](TMemFileSystem& f) { f.FailListingAfter("C:\\", 1, 1117); },
                   {"Could not enumerate C:\\ (error 1117)."}, {"C:\\", "C:\\a", "C:\\a\\one.txt"}, {"C:\\z"}},
        TFaultCase{"ListingFindsNothing", [](TMemFileSystem& f) { f.FailListing("C:\\a", 2); }, {},
                   {"C:\\a", "C:\\z\\after.txt"}, {"C:\\a\\one.txt"}},
        TFaultCase{"FileNamesEqualApartFromCase", [](TMemFileSystem& f) { f.AddFile("C:\\a\\ONE.TXT", 9); },
                   {"Skipped C:\\a\\ONE.TXT: another entry in this folder has the same name apart from letter case."},
                   {"C:\\a\\one.txt", "C:\\z\\after.txt"}, {"C:\\a\\ONE.TXT"}},
        TFaultCase{"FolderNamesEqualApartFromCase",
                   [](TMemFileSystem& f) {
                     // Added after "C:\a", so it is listed later and is the one skipped: the first
                     // of two such names wins. Its whole subtree goes with it, under a single
                     // warning.
                     f.AddFolder("C:\\A");
                     f.AddFile("C:\\A\\inner.txt");
                   },
                   {"Skipped C:\\A: another entry in this folder has the same name apart from letter case."},
                   {"C:\\a\\one.txt", "C:\\z\\after.txt"}, {"C:\\A", "C:\\A\\inner.txt"}},
        TFaultCase{"NonAsciiNamesEqualApartFromCase",
                   [](TMemFileSystem& f) {
                     // The two names begin with the UTF-8 forms of capital and small a-umlaut, so
                     // a comparison that folds ASCII letters alone would take them for different
                     // files and record both.
                     f.AddFile("C:\\a\\\xC3\x84rger.txt");
                     f.AddFile("C:\\a\\\xC3\xA4rger.txt");
                   },
                   {"Skipped C:\\a\\\xC3\xA4rger.txt: another entry in this folder has the same name apart from "
                    "letter case."},
                   {"C:\\a\\\xC3\x84rger.txt"}, {"C:\\a\\\xC3\xA4rger.txt"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Far more entries than the builder's queue holds at once, with warnings among them: every
// row and warning in the walk's order.
TEST_F(ScanFilesTest, ACaptureOfManyBatchesKeepsTheWalkOrder) {
  fs.AddDrive("C:\\");
  Strings expected{"C:\\"};
  for (int folder = 0; folder < 12; ++folder) {
    // Counting from 10 and 1000 keeps the names equally long, so their order by name is the same
    // as the order in which they were added.
    const std::string path = "C:\\f" + std::to_string(10 + folder);
    fs.AddFolder(path);
    expected.push_back(path);
    // The folder f15 has its own row expected above, but its listing is denied, so hidden.txt is
    // left out of the expected rows. The other eleven folders bring 1000 files each, which makes
    // 11013 rows with the root.
    if (folder == 5) {
      fs.AddFile(path + "\\hidden.txt");
      fs.FailListing(path, 5);
      continue;
    }
    for (int file = 0; file < 1000; ++file) {
      fs.AddFile(path + "\\x" + std::to_string(1000 + file), file, file);
      expected.push_back(path + "\\x" + std::to_string(1000 + file));
    }
  }
  // Clashes with x1999, the last file of f20, and is listed after it, so this one is skipped. Its
  // warning arises late in the walk, far from the one for f15.
  fs.AddFile("C:\\f20\\X1999");

  Scan({"C:\\"});

  EXPECT_EQ(Paths(), expected);
  EXPECT_EQ(Warnings(), (Strings{"Could not enumerate C:\\f15 (error 5).",
                                 "Skipped C:\\f20\\X1999: another entry in this folder has the same name apart "
                                 "from letter case."}));
  // The file x1999 was added with size 999, so this checks near the end of the capture that sizes
  // still stand beside their own paths.
  EXPECT_EQ(target.Rows("SELECT size FROM files WHERE path = 'C:\\f21\\x1999'", 1), Strings{"999"});
}

TEST_F(ScanFilesTest, ReparsePointFoldersAreRecordedButNotEntered) {
  // 0x2416 is 9238 in the row below. It contains 0x10 for a folder and 0x400 for a reparse point,
  // and the latter keeps the walk from entering.
  fs.AddFolder("C:\\Documents and Settings", 9, 0x2416);
  fs.AddFile("C:\\Documents and Settings\\inside.txt");
  fs.AddFolder("C:\\Users");
  fs.AddFile("C:\\Users\\u.txt");

  Scan({"C:\\"});

  EXPECT_EQ(target.Rows("SELECT path, attrs FROM files ORDER BY rowid", 2),
            (Strings{"C:\\|16", "C:\\Documents and Settings|9238", "C:\\Users|16", "C:\\Users\\u.txt|32"}));
  // The rows alone could not tell that a reader had listed the link ahead of the walk; the
  // recorded patterns can.
  EXPECT_FALSE(Contains(recorder.Patterns, "\\\\?\\C:\\Documents and Settings\\*"));
}

// A chosen folder is walked as a drive root is: recorded itself with last-write time 0, links
// below it recorded but not entered, a link chosen itself not entered either, the snapshot
// folder left out, and one that cannot be read is a warning that names it as a folder.
TEST_F(ScanFilesTest, ChosenFoldersAreWalkedAsDriveRootsAre) {
  fs.AddFolder("C:\\Program Files", 50, 0x11);
  fs.AddFile("C:\\Program Files\\App\\a.exe", 4, 60);
  fs.AddFile("C:\\Program Files\\App\\Snaps\\x.hxsnap");
  // 0x410, 1040 in decimal, is a folder that is a reparse point. Met below a chosen folder it
  // keeps its last-write time of 70, while Tools, chosen itself with the same attributes, is
  // recorded with 0 instead of 80.
  fs.AddFolder("C:\\Program Files\\Link", 70, 0x410);
  fs.AddFile("C:\\Program Files\\Link\\inside.txt");
  fs.AddFile("C:\\Other\\o.txt");
  fs.AddFolder("C:\\Tools", 80, 0x410);
  fs.AddFile("C:\\Tools\\t.txt");
  fs.AddFile("D:\\Data\\d.txt", 2, 90);

  Scan({"C:\\Program Files", "C:\\Gone", "D:\\Data", "C:\\Tools"}, {"C:\\Program Files\\App\\Snaps"});

  EXPECT_EQ(target.Rows("SELECT path, is_dir, size, mtime, attrs FROM files ORDER BY rowid", 5),
            (Strings{"C:\\Program Files|1|0|0|17", "C:\\Program Files\\App|1|0|0|16",
                     "C:\\Program Files\\App\\a.exe|0|4|60|32", "C:\\Program Files\\Link|1|0|70|1040",
                     "D:\\Data|1|0|0|16", "D:\\Data\\d.txt|0|2|90|32", "C:\\Tools|1|0|0|1040"}));
  EXPECT_EQ(Warnings(), Strings{"Folder is not accessible: C:\\Gone"});
  EXPECT_FALSE(Contains(recorder.Patterns, "\\\\?\\C:\\Tools\\*"));
}

// When the folder to leave out is itself the root of the walk, the root stays and just the
// snapshot files directly in it go. The same extension one level down, in old, is kept.
TEST_F(ScanFilesTest, AChosenFolderThatIsTheSnapshotFolderKeepsAllButTheSnapshots) {
  fs.AddFile("C:\\Snaps\\a.hxsnap");
  fs.AddFile("C:\\Snaps\\b.hxsnap.tmp");
  fs.AddFile("C:\\Snaps\\notes.txt");
  fs.AddFile("C:\\Snaps\\old\\c.hxsnap");

  Scan({"C:\\Snaps"}, {"C:\\Snaps"});

  EXPECT_EQ(Paths(), (Strings{"C:\\Snaps", "C:\\Snaps\\notes.txt", "C:\\Snaps\\old", "C:\\Snaps\\old\\c.hxsnap"}));
}

struct TExcludeCase {
  const char* Name;
  Strings Drives;
  // Handed to the scan as a list of one folder, in whatever spelling the case is about: other
  // letter case, a trailing backslash or an alias.
  std::string Exclude;
  Strings Present;
  Strings Absent;
  // Second names (alias, place) the file system knows: short 8.3 names, other drive letters.
  std::vector<std::pair<std::string, std::string>> Aliases = {};
};

void PrintTo(const TExcludeCase& c, std::ostream* os) { *os << c.Name; }

class ScanFilesExclusion : public ScanFilesTest, public ::testing::WithParamInterface<TExcludeCase> {};

// The same tree serves the whole table. Snapshots2 begins with the name of the excluded folder, so
// a match on the bare text of the prefix would wrongly drop it.
TEST_P(ScanFilesExclusion, LeavesTheSnapshotFolderOut) {
  const char* inside[] = {"C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\a.hxsnap",
                          "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\b.hxsnap.tmp",
                          "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\notes.txt",
                          "C:\\Users\\me\\Documents\\Halvexa\\Snapshots2\\c.hxsnap"};
  for (const char* path : inside) fs.AddFile(path);
  for (const char* name : {"x.hxsnap", "Y.HXSNAP", "x.hxsnap.tmp", "x.dvsnap", "x.txt", "sub\\x.hxsnap"})
    fs.AddFile(std::string("D:\\") + name);
  // A folder whose name ends like a snapshot file; it must stay, as the rule on extensions applies
  // to files.
  fs.AddFolder("D:\\old.hxsnap");
  for (const auto& [alias, place] : GetParam().Aliases) fs.AddAlias(alias, place);

  Scan(GetParam().Drives, {GetParam().Exclude});

  const Strings paths = Paths();
  for (const std::string& path : GetParam().Present) EXPECT_TRUE(Contains(paths, path)) << path;
  for (const std::string& path : GetParam().Absent) EXPECT_FALSE(Contains(paths, path)) << path;
  // Leaving entries out is silent, also when the excluded folder is not on a scanned drive.
  EXPECT_TRUE(Warnings().empty());
}

const Strings kSnapshotFolderGone = {"C:\\Users\\me\\Documents\\Halvexa\\Snapshots",
                                     "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\a.hxsnap",
                                     "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\b.hxsnap.tmp",
                                     "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\notes.txt"};
// What has to survive next to it: the parent folder, the sibling with the longer name, and a
// snapshot file that lies in a different place.
const Strings kSnapshotFolderNeighbours = {"C:\\Users\\me\\Documents\\Halvexa",
                                           "C:\\Users\\me\\Documents\\Halvexa\\Snapshots2\\c.hxsnap",
                                           "D:\\x.hxsnap"};

INSTANTIATE_TEST_SUITE_P(
    Table, ScanFilesExclusion,
    ::testing::Values(
        TExcludeCase{"FolderInsideADrive", {"C:\\", "D:\\"}, "C:\\Users\\me\\Documents\\Halvexa\\Snapshots",
                     kSnapshotFolderNeighbours, kSnapshotFolderGone},
        TExcludeCase{"FolderWithTrailingBackslashOtherCase", {"C:\\", "D:\\"},
                     "c:\\users\\ME\\documents\\halvexa\\snapshots\\", kSnapshotFolderNeighbours,
                     kSnapshotFolderGone},
        TExcludeCase{"FolderIsADriveRoot", {"C:\\", "D:\\"}, "D:\\",
                     {"D:\\", "D:\\x.txt", "D:\\old.hxsnap", "D:\\sub\\x.hxsnap",
                      "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\a.hxsnap"},
                     {"D:\\x.hxsnap", "D:\\Y.HXSNAP", "D:\\x.hxsnap.tmp", "D:\\x.dvsnap"}},
        TExcludeCase{"DriveRootWithoutBackslash", {"D:\\"}, "d:", {"D:\\", "D:\\x.txt", "D:\\sub\\x.hxsnap"},
                     {"D:\\x.hxsnap", "D:\\x.dvsnap"}},
        TExcludeCase{"FolderIsAnUnscannedDrive", {"C:\\"}, "D:\\",
                     {"C:\\", "C:\\Users\\me\\Documents\\Halvexa\\Snapshots\\a.hxsnap"}, {"D:\\"}},
        TExcludeCase{"FolderByItsShortNames", {"C:\\", "D:\\"}, "C:\\Users\\me\\DOCUME~1\\Halvexa\\SNAPSH~1",
                     kSnapshotFolderNeighbours, kSnapshotFolderGone,
                     {{"C:\\Users\\me\\DOCUME~1", "C:\\Users\\me\\Documents"},
                      {"C:\\Users\\me\\Documents\\Halvexa\\SNAPSH~1", "C:\\Users\\me\\Documents\\Halvexa\\Snapshots"}}},
        TExcludeCase{"FolderThroughAnotherDriveLetter", {"C:\\", "D:\\"}, "S:\\Halvexa\\Snapshots",
                     kSnapshotFolderNeighbours, kSnapshotFolderGone, {{"S:", "C:\\Users\\me\\Documents"}}},
        TExcludeCase{"DriveThatIsAnotherNameForAFolder", {"S:\\"}, "C:\\Users\\me\\Documents\\Halvexa\\Snapshots",
                     {"S:\\", "S:\\Snapshots2\\c.hxsnap"}, {"S:\\Snapshots", "S:\\Snapshots\\a.hxsnap"},
                     {{"S:", "C:\\Users\\me\\Documents\\Halvexa"}}},
        TExcludeCase{"DriveRootThroughAnotherName", {"C:\\", "D:\\"}, "Z:\\wine\\drive_d",
                     {"D:\\", "D:\\x.txt", "D:\\old.hxsnap", "D:\\sub\\x.hxsnap"},
                     {"D:\\x.hxsnap", "D:\\Y.HXSNAP", "D:\\x.hxsnap.tmp", "D:\\x.dvsnap"},
                     {{"Z:\\wine\\drive_d", "D:\\"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

using TReports = std::vector<std::pair<std::string, int64_t>>;

// The root counts as an entry, so 4500 files give 4501. Reports fall at 2000 and 4000, and the
// closing one carries the total.
TEST_F(ScanFilesTest, ProgressComesEvery2000EntriesAndOnceAtTheEnd) {
  for (int i = 0; i < 4500; ++i) fs.AddFile("C:\\f" + std::to_string(i));
  TReports reports;
  Scan({"C:\\"}, {}, [&](const std::string& phase, int64_t count) { reports.emplace_back(phase, count); });
  EXPECT_EQ(reports, (TReports{{"Files", 2000}, {"Files", 4000}, {"Files", 4501}}));
}

// With no root to walk, the closing report still comes, with a count of 0, so a caller sees the
// phase end.
TEST_F(ScanFilesTest, NoDrivesRecordsNothingAndStillReportsOnce) {
  fs.AddFile("C:\\x.txt");
  TReports reports;
  Scan({}, {"C:\\Snaps"}, [&](const std::string& phase, int64_t count) { reports.emplace_back(phase, count); });
  EXPECT_EQ(reports, (TReports{{"Files", 0}}));
  EXPECT_TRUE(Paths().empty());
}

// The cancel query is asked once per drive and once per folder; answering true at any of them
// ends the walk with the cancellation and leaves no listing open.
TEST(ScanFilesCancel, AtTheFirstAMiddleAndTheLastQuery) {
  TMemFileSystem fs;
  for (const char* path : {"C:\\a\\b\\1.txt", "C:\\a\\2.txt", "C:\\c\\3.txt", "D:\\e\\4.txt"}) fs.AddFile(path);
  TPlatformOverride platform(nullptr, &fs, nullptr);
  int queries = 0;
  {
    // This run counts the queries of an undisturbed walk. The comma expression increments the
    // counter and then yields false, so nothing is cancelled.
    test::TScanTarget target;
    ScanFiles(target.Builder(), {"C:\\", "D:\\"}, {}, {}, [&] { return ++queries, false; });
  }
  ASSERT_EQ(queries, 8);  // two drives, six folders
  // Stops at queries 1, 4 and 8, so the walk is interrupted before it lists anything, in the
  // middle, and at its last folder.
  for (int stopAt : {1, queries / 2, queries}) {
    test::TScanTarget target;
    int asked = 0;
    try {
      ScanFiles(target.Builder(), {"C:\\", "D:\\"}, {}, {}, [&] { return ++asked == stopAt; });
      ADD_FAILURE() << "no cancellation at query " << stopAt;
    } catch (const EScanCanceled& e) {
      EXPECT_STREQ(e.what(), "The snapshot was cancelled.");
    }
    // No further query may follow the one that answered true.
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(fs.OpenListingCount(), 0u);
  }
}

// --- reading ahead

// Wide and deep enough for the readers to run far ahead of the walk, with every kind of entry
// and fault among the folders they list.
void BuildWideTree(TMemFileSystem& f) {
  f.AddDrive("C:\\");
  for (int top = 0; top < 8; ++top) {
    const std::string t = "C:\\t" + std::to_string(top);
    for (int sub = 0; sub < 30; ++sub) {
      const std::string folder = t + "\\s" + std::to_string(sub);
      f.AddFolder(folder, 1000 + sub);
      // Size, time and attributes vary with the file and the folder, so a row given the facts of
      // another entry would differ from the reference.
      for (int file = 0; file < 5; ++file) f.AddFile(folder + "\\f" + std::to_string(file), file, sub, 0x20 + file);
      // Applies to s0, s7, s14, s21 and s28, and adds two further levels of folders there.
      if (sub % 7 == 0) f.AddFile(folder + "\\deeper\\deepest\\leaf.txt", 1, 2);
    }
  }
  f.FailListing("C:\\t1\\s3", 5);
  f.FailListingAfter("C:\\t2\\s4", 4, 59);  // ".", "..", f0, f1
  // Error 2 means that nothing was found, so this folder stays empty without a warning and does
  // not appear in the expected list.
  f.FailListing("C:\\t3\\s5", 2);
  f.AddFile("C:\\t4\\s6\\F1", 9);  // a file and a folder named as others apart from case
  f.AddFolder("C:\\t4\\S7");
  f.AddFile("C:\\t4\\S7\\hidden.txt");
  f.AddFolder("C:\\t5\\s8\\link", 3, 0x410);
  f.AddFile("C:\\t5\\s8\\link\\inside.txt");
  // The traced walks exclude this folder, so neither its row nor a listing of it may appear, even
  // with readers ahead.
  f.AddFile("C:\\t6\\Snaps\\old.hxsnap");
  f.AddFile("D:\\other.txt");
}

struct TFileWalkTrace {
  Strings Rows;
  Strings Warnings;
  std::vector<int64_t> Progress;
  int CancelQueries = 0;
  // Several readers ask in an order that varies from run to run, so just the sorted list can be
  // compared. Duplicates remain in it, so a folder listed twice would show.
  Strings Patterns;  // sorted
};

// Borrows the file system and builds the recorder, override and target anew, so successive traces
// of one tree do not mix. The optional atQuery gets the number of the cancel query, counted from
// 1, and lets a test change the tree at a known point of the walk.
TFileWalkTrace TraceFileWalk(TMemFileSystem& fs, int threads, const std::function<void(int)>& atQuery = {}) {
  TRecordingFileSystem recorder(fs);
  TPlatformOverride platform(nullptr, &recorder, nullptr);
  test::TScanTarget target;
  TFileWalkTrace trace;
  ScanFiles(
      target.Builder(), {"C:\\", "D:\\"}, {"C:\\t6\\Snaps"},
      [&](const std::string&, int64_t count) { trace.Progress.push_back(count); },
      [&] {
        if (atQuery) atQuery(++trace.CancelQueries);
        else ++trace.CancelQueries;
        return false;
      },
      threads);
  target.Finish();
  trace.Rows = target.Rows("SELECT path, is_dir, size, mtime, attrs FROM files ORDER BY rowid", 5);
  trace.Warnings = target.Warnings("Files");
  trace.Patterns = recorder.Patterns;
  std::sort(trace.Patterns.begin(), trace.Patterns.end());
  EXPECT_EQ(fs.OpenListingCount(), 0u);
  return trace;
}

// However many readers run ahead, the walk gives the rows, warnings, progress and cancel
// queries of the walk alone, and lists the same folders: none it does not enter.
TEST(ScanFilesReadAhead, EveryNumberOfReadersGivesWhatTheWalkAloneGives) {
  TMemFileSystem fs;
  BuildWideTree(fs);
  // Zero readers means that the walk does its own listing; this trace is the reference for the
  // comparisons below.
  const TFileWalkTrace alone = TraceFileWalk(fs, 0);
  ASSERT_GT(alone.Rows.size(), 1500u);
  EXPECT_EQ(alone.Warnings,
            (Strings{"Could not enumerate C:\\t1\\s3 (error 5).", "Could not enumerate C:\\t2\\s4 (error 59).",
                     "Skipped C:\\t4\\s6\\F1: another entry in this folder has the same name apart from letter case.",
                     "Skipped C:\\t4\\S7: another entry in this folder has the same name apart from letter case."}));
  EXPECT_TRUE(Contains(alone.Rows, "C:\\t5\\s8\\link|1|0|3|1040"));
  for (int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    const TFileWalkTrace ahead = TraceFileWalk(fs, threads);
    EXPECT_EQ(ahead.Rows, alone.Rows);
    EXPECT_EQ(ahead.Warnings, alone.Warnings);
    EXPECT_EQ(ahead.Progress, alone.Progress);
    EXPECT_EQ(ahead.CancelQueries, alone.CancelQueries);
    EXPECT_EQ(ahead.Patterns, alone.Patterns);
  }
}

// Folders deleted while the readers are ahead of the walk: whether a folder was listed before
// it went or not, the capture is one a walk could have made (every entry below its folder, the
// untouched folders complete, a warning only for what went), and no listing stays open.
TEST(ScanFilesReadAhead, FoldersDeletedDuringTheWalkGiveAPossibleCaptureAndLeaveNoListingOpen) {
  const Strings gone = {"C:\\t3", "C:\\t0\\s20", "C:\\t0\\s14\\deeper"};
  for (int threads : {0, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    // Built again for each number of readers, because the deletion below alters the tree.
    TMemFileSystem fs;
    BuildWideTree(fs);
    const TFileWalkTrace trace = TraceFileWalk(fs, threads, [&](int query) {
      if (query == 10)
        for (const std::string& path : gone) fs.Remove(path);
    });
    auto isGone = [&](const std::string& path) {
      return std::any_of(gone.begin(), gone.end(), [&](const std::string& g) { return IsSameOrUnderPath(path, g); });
    };
    // Filled row by row, so a parent is found just when its row came earlier; a child recorded
    // before its folder fails. The roots are put in first.
    Strings seen{"C:\\", "D:\\"};
    for (const std::string& row : trace.Rows) {
      const std::string path = row.substr(0, row.find('|'));
      const std::size_t split = path.rfind('\\');
      if (path.size() > 3) {
        // A backslash at index 2 is that of the drive, which belongs to the root's name: "C:\t0"
        // has the parent "C:\", while "C:\t0\s1" splits at 5 and gives "C:\t0".
        const std::string parent = split == 2 ? path.substr(0, 3) : path.substr(0, split);
        EXPECT_TRUE(Contains(seen, parent)) << path;
      }
      seen.push_back(path);
    }
    // The first two are neighbours of the deleted s20, and the others lie in a later top folder
    // and on the other drive.
    for (const char* untouched : {"C:\\t0\\s19\\f4", "C:\\t0\\s21\\deeper\\deepest\\leaf.txt",
                                  "C:\\t7\\s29\\f4", "D:\\other.txt"})
      EXPECT_TRUE(Contains(seen, untouched)) << untouched;
    // The walk alone lists each folder when it comes to it: two of them went after their parent's listing.
    if (threads == 0) {
      // Checked without readers alone, since a reader may have listed these folders before they
      // were deleted, and then no warning is due.
      EXPECT_TRUE(Contains(trace.Warnings, "Could not enumerate C:\\t0\\s20 (error 3)."));
      EXPECT_TRUE(Contains(trace.Warnings, "Could not enumerate C:\\t3 (error 3)."));
    }
    for (const std::string& warning : trace.Warnings) {
      // The space or colon after the name marks its end, so a longer path that merely begins the
      // same is not taken for one of these faults.
      if (warning.find("t1\\s3 ") != std::string::npos || warning.find("t2\\s4 ") != std::string::npos ||
          warning.find("t4\\s6\\F1:") != std::string::npos || warning.find("t4\\S7:") != std::string::npos)
        continue;  // the tree's own faults
      const std::string prefix = "Could not enumerate ";
      // An assertion that stops the test here, because the path below is cut out on the strength
      // of this prefix.
      ASSERT_EQ(warning.rfind(prefix, 0), 0u) << warning;
      EXPECT_TRUE(warning.ends_with(" (error 3).")) << warning;
      // The ending " (error 3)." has 11 characters. From "Could not enumerate C:\t3 (error 3)."
      // the prefix of 20 and that ending are removed, which leaves "C:\t3", one of the deleted
      // folders.
      EXPECT_TRUE(isGone(warning.substr(prefix.size(), warning.size() - prefix.size() - 11))) << warning;
    }
  }
}

}  // namespace
}  // namespace hx
