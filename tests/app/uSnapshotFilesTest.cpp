// Deleting, exporting and importing snapshot files on the real file system: the per-file
// counting, the names an import takes, and what a failed copy leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/uSnapshotFiles.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"
#include "tests/app/uAppFixture.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"
#ifdef _WIN32
#include "platform/win32/uWin32Text.h"
#endif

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
                           "imported: not a valid snapshot, or could not be copied.\r\njunk.hxsnap: file is not a database\r\n");

  // The same file chosen twice in one go is imported once.
  const TImportResult twice = ImportSnapshotFiles({In(FOut, "a.dvsnap"), In(FOut, "a.dvsnap")}, {}, folder);
  EXPECT_EQ(twice.Imported, 1);
  EXPECT_EQ(twice.Duplicates.empty(), false);
  EXPECT_TRUE(FileExists(folder + "a (3).hxsnap"));
  EXPECT_EQ(ImportTargetPath(folder, "D:\\x\\a.hxsnap"), folder + "a (4).hxsnap");
  EXPECT_EQ(ImportTargetPath(folder, "b"), folder + "b.hxsnap");
}

// A copy that stopped early still opens and gives its metadata; it is refused at the import,
// not left to fail at the first comparison. A whole one goes in, even after its folder went.
TEST_F(SnapshotFiles, ImportRefusesASnapshotCutShort) {
  const TSnapshotMeta whole = BuildSnapshot(FOut, {"whole.hxsnap", "Whole", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  const std::string bytes = ReadFileBytes(whole.FilePath);
  ASSERT_GT(bytes.size(), 8192u);
  for (const std::size_t kept : {bytes.size() - 512, bytes.size() - 4096, bytes.size() / 2}) {
    const std::string cut = In(FOut, "cut.hxsnap");
    WriteFileBytes(cut, bytes.substr(0, kept));
    const TImportResult result = ImportSnapshotFiles({cut}, {}, Slash(FSnaps));
    EXPECT_EQ(result.Imported, 0) << kept;
    ASSERT_EQ(result.Failures.size(), 1u) << kept;
    EXPECT_EQ(result.Failures[0].rfind("cut.hxsnap: ", 0), 0u) << result.Failures[0];
    EXPECT_EQ(FilesIn(FSnaps), 0) << kept;
  }
  // The whole file, into a snapshot folder removed since it was listed.
  ASSERT_TRUE(RemoveEmptyFolder(FSnaps));
  EXPECT_EQ(ImportSnapshotFiles({whole.FilePath}, {}, Slash(FSnaps)).Text(), "Imported 1 snapshot(s).");
  EXPECT_EQ(FilesIn(FSnaps), 1);
}

// Every hard name the file system takes, as long as a file name may be: exported and imported
// under its own name, and the temporary copy beside it must fit the same limit.
TEST_F(SnapshotFiles, HardFileNamesAreExportedAndImportedUnderTheirOwnNames) {
  const TSnapshotMeta built = BuildSnapshot(FRoot.Path(), {"x.hxsnap", "X", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  const std::string bytes = ReadFileBytes(built.FilePath);
  const std::string back = FRoot / "Back";
  ASSERT_TRUE(ForceDirectories(back));
  for (const test::THardName& hard : test::HardNames()) {
    if (!hard.FileName) continue;
    SCOPED_TRACE(hard.Label);
    // A file name holds 255 characters, the extension included.
    const std::string name = hard.Text.substr(0, std::min<std::size_t>(hard.Text.size(), 248)) + ".hxsnap";
    const std::string source = In(FSnaps, name.c_str());
    if (!CopyFileTo(built.FilePath, source, true)) continue;  // a name this file system refuses
    const TExportResult exported = ExportSnapshotFiles({source}, Slash(FOut), false);
    EXPECT_EQ(exported.Text(), "Exported 1 snapshot(s).");
    EXPECT_EQ(ReadFileBytes(In(FOut, name.c_str())), bytes);
    const TImportResult imported = ImportSnapshotFiles({In(FOut, name.c_str())}, {}, Slash(back));
    EXPECT_EQ(imported.Text(), "Imported 1 snapshot(s).");
    EXPECT_EQ(ReadFileBytes(In(back, name.c_str())), bytes);
    for (const std::string& folder : {FSnaps, FOut, back}) {
      EXPECT_EQ(DeleteSnapshotFiles({In(folder, name.c_str())}).Deleted, 1);
      EXPECT_EQ(FilesIn(folder), 0);
    }
  }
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
  // The line names the file and says why, in the system's words.
  const std::string head = "Exported 1 snapshot(s).\r\n\r\n1 could not be exported:\r\ngone.hxsnap: The file could "
                           "not be copied to " + target + "gone.hxsnap: ";
  EXPECT_EQ(failed.Text().substr(0, head.size()), head);
  EXPECT_GT(failed.Text().size(), head.size() + 4);
  EXPECT_EQ(ReadFileBytes(target + "gone.hxsnap"), "old export");
  // Nothing but the exported files is left in the folder.
  EXPECT_EQ(FilesIn(FOut), 3);
}

#ifdef _WIN32
// Another program holding a snapshot open without sharing, and a snapshot marked read-only (as
// files copied from a CD are): each file's line says which file and why, the rest go on, and
// no temporary file or read-only copy stays behind.
TEST_F(SnapshotFiles, AHeldOrReadOnlyFileIsNamedWithItsCauseAndLeavesNothingBehind) {
  const TSnapshotMeta held = BuildSnapshot(FSnaps, {"held.hxsnap", "Held", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  const TSnapshotMeta marked =
      BuildSnapshot(FSnaps, {"marked.hxsnap", "Marked", "PC", {2026, 1, 1, 10}, test::SampleContent()});
  ASSERT_TRUE(::SetFileAttributesW(Widen(marked.FilePath).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string target = Slash(FOut);
  const std::string sharing = ": " + SystemMessage(ERROR_SHARING_VIOLATION);
  auto endsWith = [](const std::string& AText, const std::string& AEnd) {
    return AText.size() >= AEnd.size() && AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
  };
  {
    const HANDLE file = ::CreateFileW(Widen(held.FilePath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const TExportResult exported = ExportSnapshotFiles({held.FilePath, marked.FilePath}, target, true);
    EXPECT_EQ(exported.Exported, 1);
    ASSERT_EQ(exported.Failures.size(), 1u);
    EXPECT_EQ(exported.Failures[0], "held.hxsnap: The file could not be copied to " + target + "held.hxsnap" + sharing);

    const TImportResult imported = ImportSnapshotFiles({held.FilePath, marked.FilePath}, {}, target);
    EXPECT_EQ(imported.Imported, 1);
    ASSERT_EQ(imported.Failures.size(), 1u);
    EXPECT_EQ(imported.Failures[0].rfind("held.hxsnap: ", 0), 0u) << imported.Failures[0];
    EXPECT_TRUE(endsWith(imported.Text(), "could not be copied.\r\n" + imported.Failures[0] + "\r\n"));

    const TDeleteResult deleted = DeleteSnapshotFiles({held.FilePath});
    EXPECT_EQ(deleted.Failed, 1);
    EXPECT_EQ(deleted.FailureText(), "Deleted 0 snapshot(s). 1 could not be deleted.\r\n\r\nheld.hxsnap" + sharing + "\r\n");
    ::CloseHandle(file);
  }
  EXPECT_TRUE(FileExists(held.FilePath));
  // The exported and the imported copy of the read-only snapshot, and nothing else.
  EXPECT_EQ(FilesIn(FOut), 2);
  for (const std::string& copy : {target + "marked.hxsnap", target + "marked (2).hxsnap"}) {
    EXPECT_EQ(::GetFileAttributesW(Widen(copy).c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << copy;
    EXPECT_EQ(DeleteSnapshotFiles({copy}).Deleted, 1) << copy;
  }
}

// A file chosen by its short 8.3 name is stored under its real name.
TEST_F(SnapshotFiles, AnImportTypedByItsShortNameTakesTheLongOne) {
  const TSnapshotMeta source =
      BuildSnapshot(FOut, {"Before the big install.hxsnap", "B", "PC", {2026, 1, 1, 9}, test::SampleContent()});
  wchar_t shortName[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(Widen(source.FilePath).c_str(), shortName, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  const std::string typed = Narrow(std::wstring_view(shortName, length));
  ASSERT_NE(ExtractFileName(typed), "Before the big install.hxsnap");
  EXPECT_EQ(ImportSnapshotFiles({typed}, {}, Slash(FSnaps)).Imported, 1);
  EXPECT_TRUE(FileExists(In(FSnaps, "Before the big install.hxsnap")));
}
#endif

}  // namespace
}  // namespace hx
