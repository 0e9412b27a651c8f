/*
 * Checks how the folders chosen for a snapshot scope are normalised, judged and turned into walk
 * roots. ScopeFolderPath is tested on plain strings, and FileRootsOf on a scope alone. The problem
 * checks run against an in-memory file system that the fixture installs as the platform, so no
 * real disk decides the outcome. Each table row supplies folders, drives and the exact messages
 * expected, and one parameterised test feeds it to both ScopeFolderProblems and the throwing
 * CheckScopeFolders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/uScopeFolders.h"
#include "model/uErrors.h"
#include "platform/memory/uMemFileSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;

TEST(ScopeFolderPath, GivesTheOneFormAScopeHolds) {
  // The drive letter is raised to upper case and the trailing slash dropped, while the case of the
  // other names is kept.
  EXPECT_EQ(ScopeFolderPath("c:/Program Files/"), "C:\\Program Files");
  // Worked through: "." vanishes, ".." cancels "old", the doubled backslash counts as one and the
  // last one goes, leaving Tools, new, bin.
  EXPECT_EQ(ScopeFolderPath("C:\\Tools\\.\\old\\..\\new\\\\bin\\"), "C:\\Tools\\new\\bin");
  EXPECT_EQ(ScopeFolderPath("C:\\..\\Tools"), "C:\\Tools") << "nothing above a drive root";
  // A root keeps its backslash, because "D:" alone means the current folder on that drive.
  EXPECT_EQ(ScopeFolderPath("D:\\"), "D:\\");
  EXPECT_EQ(ScopeFolderPath("C:\\a;b,c\\d"), "C:\\a;b,c\\d") << "separators of other lists are names here";
}

// One scope's folders on a small machine, and every problem they have, in the scope's order.
struct TFolderCase {
  // Also becomes the suffix of the generated test name, so it must be unique and hold only
  // letters, digits or underscores.
  const char* Name;
  Strings Folders;
  Strings Problems;
  // Drives recorded whole; rows that leave this out get none.
  Strings Drives = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const TFolderCase& c, std::ostream* os) { *os << c.Name; }

class ScopeFolderProblemsTest : public ::testing::TestWithParam<TFolderCase> {
protected:
  TMemFileSystem fs;
  // Holds a pointer to fs, so it must stay declared after it: members are destroyed in reverse
  // order, and the override ends first.
  TPlatformOverride platform{nullptr, &fs, nullptr};

  void SetUp() override {
    fs.AddDrive("C:\\");
    // Also brings C:\Program Files into being, which several rows use as a folder in its own
    // right.
    fs.AddFolder("C:\\Program Files\\App");
    fs.AddFolder("C:\\ProgramData");
    fs.AddFile("C:\\notes.txt", 3);
    fs.AddFolder("C:\\Documents and Settings", 0, kFileAttributeDirectory | kFileAttributeReparsePoint);
    fs.AddFolder("C:\\Locked");
    fs.FailAttributes("C:\\Locked", 5);
    // A second name for the same folder, so duplicates and nesting have to be found by identity
    // and not by comparing text.
    fs.AddAlias("C:\\PROGRA~1", "C:\\Program Files");
    fs.AddDrive("D:\\");
    fs.AddFolder("D:\\Data");
  }
};

TEST_P(ScopeFolderProblemsTest, NameEachFolderAndWhatIsWrongWithIt) {
  TSnapshotScope scope;
  scope.Folders = GetParam().Folders;
  scope.Drives = GetParam().Drives;
  EXPECT_EQ(ScopeFolderProblems(scope), GetParam().Problems);
  if (GetParam().Problems.empty()) {
    EXPECT_NO_THROW(CheckScopeFolders(scope));
  } else {
    try {
      CheckScopeFolders(scope);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      // Only the first line of the message is compared, and it must be the first problem in scope
      // order. With no line break, find gives npos and substr keeps the whole message.
      EXPECT_EQ(e.Message().substr(0, e.Message().find('\n')), GetParam().Problems.front());
    }
  }
}

// Of two equal folders the later is reported; of two nested ones the inner is, whichever comes
// first. Paths with ".." are refused here, not resolved, so input has to be in normal form
// already.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopeFolderProblemsTest,
    ::testing::Values(
        TFolderCase{"SideBySideAndOnAnotherDrive", {"C:\\Program Files", "C:\\ProgramData", "D:\\Data"}, {}},
        TFolderCase{"OnADriveNotWalkedWhole", {"C:\\ProgramData"}, {}, {"D:\\"}},
        TFolderCase{"Missing", {"C:\\Gone", "C:\\Gone\\Deeper"},
                    {"The folder \"C:\\Gone\" does not exist.", "The folder \"C:\\Gone\\Deeper\" does not exist."}},
        TFolderCase{"AFile", {"C:\\notes.txt"}, {"\"C:\\notes.txt\" is a file, not a folder."}},
        TFolderCase{"Unreadable", {"C:\\Locked"}, {"The folder \"C:\\Locked\" cannot be read (error 5)."}},
        TFolderCase{"AJunction",
                    {"C:\\Documents and Settings"},
                    {"The folder \"C:\\Documents and Settings\" is a junction or symbolic link, which a snapshot "
                     "records but never enters: choose the folder it leads to instead."}},
        TFolderCase{"ADriveRoot", {"D:\\"}, {"\"D:\\\" is a whole drive: choose it as a drive, not as a folder."}},
        TFolderCase{"NotOnADrive",
                    {"\\\\server\\share\\x", "Program Files", "C:\\a\\..\\b"},
                    {"The folder \"\\\\server\\share\\x\" is not a full path on a drive, such as C:\\Program Files.",
                     "The folder \"Program Files\" is not a full path on a drive, such as C:\\Program Files.",
                     "The folder \"C:\\a\\..\\b\" is not a full path on a drive, such as C:\\Program Files."}},
        TFolderCase{"GivenTwiceInAnotherCase",
                    {"C:\\ProgramData", "c:\\programdata"},
                    {"The folder \"c:\\programdata\" is given twice."}},
        TFolderCase{"GivenTwiceUnderAnotherName",
                    {"C:\\Program Files", "C:\\PROGRA~1"},
                    {"The folder \"C:\\PROGRA~1\" is given twice: \"C:\\Program Files\" is the same folder."}},
        TFolderCase{"InsideALaterOne",
                    {"C:\\Program Files\\App", "C:\\Program Files"},
                    {"The folder \"C:\\Program Files\\App\" is inside \"C:\\Program Files\", which is given too."}},
        TFolderCase{"InsideAnEarlierOneUnderAnotherName",
                    {"C:\\PROGRA~1", "C:\\Program Files\\App"},
                    {"The folder \"C:\\Program Files\\App\" is inside \"C:\\PROGRA~1\", which is given too."}},
        TFolderCase{"OnADriveWalkedWhole",
                    {"C:\\ProgramData", "D:\\Data"},
                    {"The folder \"D:\\Data\" is on drive D:\\, which is recorded whole."},
                    {"D:\\"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FileRootsOf, WalksTheDrivesThenTheFolders) {
  TSnapshotScope scope;
  scope.Folders = {"C:\\Tools", "C:\\Data"};
  scope.Drives = {"D:\\"};
  // Folders keep the scope's order and are not sorted: Tools stays ahead of Data.
  EXPECT_EQ(FileRootsOf(scope), (Strings{"D:\\", "C:\\Tools", "C:\\Data"}));
}

}  // namespace
}  // namespace hx
