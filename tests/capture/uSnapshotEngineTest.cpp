/*
 * Runs captures through TakeSnapshot against an in-memory registry, file system and set of system
 * facts, while the snapshot itself is a real SQLite file in a temporary folder. The fixture
 * installs the fakes and fills them with a machine whose rows can be counted by hand, and the
 * tests compare those counts with the returned meta, the tables and the progress reports. The
 * progress and cancel callbacks also serve as probes: they move the fake clock or look at the disk
 * and the threads in mid-capture. Refused, cancelled and failed captures are held to one rule,
 * that the folder is left with nothing new in it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/uReadAhead.h"
#include "capture/uSnapshotEngine.h"
#include "model/uErrors.h"
#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotStore.h"
#include "snapshot/uSqlite.h"
#include "tests/support/uTempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace hx {
namespace {

constexpr const char* kCurrentVersion = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
// Of the Uninstall locations only this one is filled. The 32-bit and per-user ones stay absent,
// which gives the two warnings a capture of all categories is expected to report.
constexpr const char* kUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kServices = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services";

// The phases in the order they were reported, each run of one phase collapsed to one entry.
struct TProgressLog {
  // Reports Registry, Registry, Files give the phases Registry, Files but three entries in
  // Reports. A phase that came back after another one would be listed again, so the log also shows
  // a wrong order.
  std::vector<std::string> Phases;
  std::vector<std::pair<std::string, int64_t>> Reports;

  void Add(const std::string& phase, int64_t count) {
    Reports.emplace_back(phase, count);
    if (Phases.empty() || Phases.back() != phase) Phases.push_back(phase);
  }
};

// A small machine: a Windows version, two registry roots with a few keys, one program (and
// an entry without a display name), a service and a driver, and a drive with a few files.
class SnapshotEngineTest : public ::testing::Test {
public:
  TMemRegistry FReg;
  TMemFileSystem FFiles;
  TMemSystemFacts FSys;
  // Takes the addresses of the three fakes, so it has to be declared after them: members are built
  // in this order and destroyed in reverse, and the override ends while the fakes still exist.
  TPlatformOverride FOverride{&FReg, &FFiles, &FSys};
  test::TTempFolder FTemp;

  void SetUp() override {
    FSys.Env["COMPUTERNAME"] = "WORKSTATION";
    FSys.Env["PROCESSOR_ARCHITECTURE"] = "AMD64";
    // The capture's starting tick. The meta test moves the ticks on from inside the progress
    // callback and works out the elapsed time from this 1000.
    FSys.Ticks = 1000;
    FReg.SetStringValue(kCurrentVersion, "ProductName", "Windows 10 Pro");
    FReg.SetStringValue(kCurrentVersion, "DisplayVersion", "23H2");
    // Joined with UBR below into the expected build "22631.4169". The product name above still
    // says Windows 10, as it does on real Windows 11 machines, yet the expected caption is
    // "Windows 11 Pro", so the caption cannot be a plain copy of that value.
    FReg.SetStringValue(kCurrentVersion, "CurrentBuildNumber", "22631");
    FReg.SetDwordValue(kCurrentVersion, "UBR", 4169);
    FReg.SetStringValue(std::string(kUninstall) + "\\App", "DisplayName", "App One");
    FReg.SetStringValue(std::string(kUninstall) + "\\App", "DisplayVersion", "1.0");
    // Has no DisplayName, so it adds a key and a value to the registry counts but no program:
    // ProgramCount stays 1.
    FReg.SetStringValue(std::string(kUninstall) + "\\KB123", "ParentKeyName", "App");
    // Type tells the two entries apart: 0x10 is a service with a process of its own and 1, given
    // to Drv below, is a kernel driver.
    FReg.SetDwordValue(std::string(kServices) + "\\Svc", "Type", 0x10);
    FReg.SetDwordValue(std::string(kServices) + "\\Svc", "Start", 2);
    FReg.SetDwordValue(std::string(kServices) + "\\Drv", "Type", 1);
    FReg.SetStringValue("HKEY_CURRENT_USER\\Software\\Test", "Colour", "blue");
    FFiles.AddDrive("C:\\");
    FFiles.AddFile("C:\\Windows\\win.ini", 92);
    FFiles.AddFile("C:\\Users\\me\\notes.txt", 5);
  }

  // HKLM: the root, SOFTWARE, Microsoft, Windows NT, CurrentVersion, Windows, CurrentVersion,
  // Uninstall, App, KB123, SYSTEM, CurrentControlSet, Services, Svc, Drv; HKCU: the root,
  // Software, Test.
  static constexpr int64_t kKeys = 18;
  // In order: CurrentVersion, App, KB123, Svc, Drv and the one under HKEY_CURRENT_USER, 11 in all.
  // A value added in SetUp has to be added here too, and a new key in kKeys.
  static constexpr int64_t kValues = 4 + 2 + 1 + 2 + 1 + 1;
  static constexpr int64_t kFolders = 4;  // C:\, Windows, Users, me
  static constexpr int64_t kFiles = 2;

  static TSnapshotScope FullScope() {
    TSnapshotScope scope;
    // HKLM is named first on purpose of the last check in the meta test, which expects HKCU to be
    // recorded first whatever the order here.
    scope.RegistryRoots = {rkHKLM, rkHKCU};
    scope.Drives = {"C:\\"};
    scope.AppCategories = kFullAppCategories;
    return scope;
  }

  // The default name carries the time the fake clock starts with, but nothing ties the two
  // together: TakeSnapshot writes to the path it is given.
  std::string Target(const std::string& name = "2026-01-31 14-05-09 - Test.hxsnap") const { return FTemp / name; }

  // Names only, without descending into subfolders, and in no set order. Folders are listed as
  // well as files, so a leftover of either kind shows up.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FTemp.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

int64_t CountRows(const std::string& path, const char* sql) {
  // The connection is declared before the statement, so the statement is destroyed first, while
  // its database is still open.
  TSqliteConnection db = OpenSnapshotReadOnly(path);
  TSqliteStatement query = db.Prepare(sql);
  // Without a row the answer is -1, which no count can be, so an empty result is not mistaken for
  // a count of 0.
  return query.Step() ? query.ColumnInt64(0) : -1;
}

TEST_F(SnapshotEngineTest, MakeSnapshotPathNamesByTimeAndNameAndCountsUpWhileTaken) {
  const std::string folder = FTemp / "Snaps";
  const std::string base = folder + kPathSeparator + "2026-01-31 14-05-09 - Before Foo install";

  const std::string first = MakeSnapshotPath(folder, "Before Foo install");
  EXPECT_EQ(first, base + ".hxsnap");
  EXPECT_TRUE(DirectoryExists(folder)) << "the folder is created on the way";
  EXPECT_FALSE(FileExists(first));

  // Only a file that exists takes a name. MakeSnapshotPath creates the folder but not the file, so
  // without this write the second call would give the same path again.
  test::WriteFileBytes(first, "x");
  EXPECT_EQ(MakeSnapshotPath(folder, "Before Foo install"), base + " (2).hxsnap");
  test::WriteFileBytes(base + " (2).hxsnap", "x");
  EXPECT_EQ(MakeSnapshotPath(folder + kPathSeparator, "Before Foo install"), base + " (3).hxsnap")
      << "a trailing separator is not doubled";

  // With a new time the plain name is free again, so no number is added although three names were
  // handed out before. The milliseconds, 789 here, do not appear in the name.
  FSys.Now = TDateTime{2026, 2, 3, 4, 5, 6, 789};
  EXPECT_EQ(MakeSnapshotPath(folder, "Before Foo install"),
            folder + kPathSeparator + "2026-02-03 04-05-06 - Before Foo install.hxsnap");
}

TEST_F(SnapshotEngineTest, MakeSnapshotPathMakesTheNameSafe) {
  const std::string stamp = FTemp.Path() + kPathSeparator + "2026-01-31 14-05-09 - ";
  // The whole run of nine forbidden characters becomes a single underscore. In "a/b: c" below, the
  // slash and the colon stand apart and become one each, and the space is kept, giving "a_b_ c".
  EXPECT_EQ(MakeSnapshotPath(FTemp.Path(), "<>:\"/\\|?*"), stamp + "_.hxsnap");
  EXPECT_EQ(MakeSnapshotPath(FTemp.Path(), ""), stamp + "Snapshot.hxsnap");
  EXPECT_EQ(MakeSnapshotPath(FTemp.Path(), "a/b: c"), stamp + "a_b_ c.hxsnap");
}

TEST_F(SnapshotEngineTest, MakeSnapshotPathRefusesAnEmptyFolder) {
  try {
    MakeSnapshotPath("", "x");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No snapshot folder was selected.");
  }
}

TEST_F(SnapshotEngineTest, TakeSnapshotRecordsEverythingAndFillsTheMeta) {
  const std::string name = "<>:\"/\\|?*";
  const std::string target = MakeSnapshotPath(FTemp.Path(), name);
  EXPECT_EQ(ExtractFileName(target), "2026-01-31 14-05-09 - _.hxsnap");
  const TSnapshotScope scope = FullScope();
  TProgressLog log;
  bool finalOnlyAfterFinish = true;
  auto progress = [&](const std::string& phase, int64_t count) {
    log.Add(phase, count);
    // Changed after the start tick should have been read. Were the start taken after this report,
    // the elapsed time would be 3500 - 1500 = 2000 instead of the expected 3500 - 1000 = 2500.
    if (phase == "Preparing") FSys.Ticks = 1500;
    if (phase == "Finalizing") {
      FSys.Ticks = 3500;
      // Moves the clock nearly four minutes on, so that a creation time read at the end would
      // differ from the expected 14:05:09.
      FSys.Now = TDateTime{2026, 1, 31, 14, 9, 0, 0};
    }
    if (phase == "Done") {
      // Far beyond the end tick: an elapsed time measured after Finalizing, with the index build
      // in it, would come out as 89000. Done is also the one report at which the final file may
      // already exist, so the check below leaves it out.
      FSys.Ticks = 90000;
    } else if (FileExists(target) || (phase != "Preparing" && !FileExists(target + ".tmp"))) {
      finalOnlyAfterFinish = false;
    }
  };

  std::unique_ptr<TSnapshotMeta> meta = TakeSnapshot(name, target, &scope, progress, {});

  ASSERT_TRUE(meta);
  EXPECT_TRUE(finalOnlyAfterFinish) << "until Finish only the temporary file exists";
  // The one entry is the finished file, so neither the temporary file nor a journal beside it has
  // been left.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{ExtractFileName(target)});
  EXPECT_EQ(log.Phases, (std::vector<std::string>{"Preparing", "Registry", "Files", "Applications", "Finalizing", "Done"}));
  EXPECT_EQ(log.Reports.front(), std::make_pair(std::string("Preparing"), int64_t{0}));
  // 18 + 4 + 2 = 24. Keys, folders and files count as progress; registry values and application
  // entries do not.
  const int64_t total = kKeys + kFolders + kFiles;
  EXPECT_EQ(log.Reports.back(), std::make_pair(std::string("Done"), total));
  EXPECT_EQ(log.Reports[log.Reports.size() - 2], std::make_pair(std::string("Finalizing"), total));

  EXPECT_EQ(meta->Name, name) << "the meta keeps the name as given";
  EXPECT_EQ(meta->FilePath, target);
  // Compared with the file on disk after the call, so the size has to be taken once the file has
  // its final content.
  EXPECT_EQ(meta->SizeBytes, FileSizeOf(target));
  EXPECT_GT(meta->SizeBytes, 0);
  EXPECT_EQ(meta->ElapsedMs, 2500) << "from the start up to Finalizing, without the index build";
  EXPECT_EQ(meta->CreatedLocal, (TDateTime{2026, 1, 31, 14, 5, 9, 0})) << "the start of the capture";
  EXPECT_EQ(meta->ComputerName, "WORKSTATION");
  EXPECT_EQ(meta->OsCaption, "Windows 11 Pro");
  EXPECT_EQ(meta->OsVersion, "23H2");
  EXPECT_EQ(meta->OsBuild, "22631.4169");
  EXPECT_EQ(meta->Architecture, "x64");
  EXPECT_EQ(meta->ScopeDescription, scope.Describe());
  EXPECT_EQ(meta->RegKeyCount, kKeys);
  EXPECT_EQ(meta->RegValueCount, kValues);
  EXPECT_EQ(meta->FolderCount, kFolders);
  EXPECT_EQ(meta->FileCount, kFiles);
  EXPECT_EQ(meta->ProgramCount, 1);
  EXPECT_EQ(meta->ServiceCount, 1);
  EXPECT_EQ(meta->DriverCount, 1);
  EXPECT_EQ(meta->WarningCount, 2) << "the 32-bit and per-user Uninstall locations do not exist";
  EXPECT_EQ(meta->SchemaVersion, 1);
  EXPECT_TRUE(meta->FullyCompleted);

  // Read back from the file, since the checks above would pass even if the returned meta were
  // right and the stored one were not.
  const std::unique_ptr<TSnapshotMeta> stored = ReadSnapshotMeta(target);
  EXPECT_EQ(stored->Name, name);
  EXPECT_EQ(stored->ScopeDescription, meta->ScopeDescription);
  EXPECT_EQ(stored->ElapsedMs, 2500);
  EXPECT_EQ(stored->CreatedLocal, meta->CreatedLocal);
  EXPECT_EQ(stored->RegKeyCount, kKeys);
  EXPECT_EQ(stored->FileCount, kFiles);
  EXPECT_EQ(stored->WarningCount, 2);
  EXPECT_TRUE(stored->FullyCompleted);
  EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM reg_keys"), kKeys);
  EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM reg_values"), kValues);
  // Folders and files share one table, so 4 + 2 = 6 rows. The objects table below likewise holds
  // the program, the service and the driver together.
  EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM files"), kFolders + kFiles);
  EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM objects"), 3);
  EXPECT_EQ(CountRows(target, "SELECT COUNT(*) FROM warnings"), 2);
  EXPECT_EQ(CountRows(target, "SELECT MIN(id) FROM reg_keys WHERE path = 'HKEY_CURRENT_USER'"), 1)
      << "the registry is walked first and HKCU before HKLM";
}

TEST_F(SnapshotEngineTest, ADrivesOnlyScopeRecordsFilesOnly) {
  TSnapshotScope scope;
  scope.Drives = {"C:\\"};
  TProgressLog log;
  const std::unique_ptr<TSnapshotMeta> meta =
      TakeSnapshot("Files", Target(), &scope, [&](const std::string& p, int64_t c) { log.Add(p, c); }, {});
  EXPECT_EQ(log.Phases, (std::vector<std::string>{"Preparing", "Files", "Finalizing", "Done"}));
  EXPECT_EQ(meta->RegKeyCount, 0);
  EXPECT_EQ(meta->AppCount(), 0);
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM reg_keys"), 0);
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM objects"), 0);
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM files"), kFolders + kFiles);
}

// Only the chosen folders are recorded, and the scope the file keeps names them.
TEST_F(SnapshotEngineTest, AFoldersScopeRecordsThoseFoldersOnly) {
  // Creates the AppData folder below me as well. The expected two folders are Windows and AppData,
  // the chosen ones themselves. Their parents are not recorded, nor is notes.txt, which lies in me
  // but outside AppData.
  FFiles.AddFile("C:\\Users\\me\\AppData\\app.ini", 7);
  TSnapshotScope scope;
  scope.Folders = {"C:\\Windows", "C:\\Users\\me\\AppData"};
  TProgressLog log;
  const std::unique_ptr<TSnapshotMeta> meta =
      TakeSnapshot("Folders", Target(), &scope, [&](const std::string& p, int64_t c) { log.Add(p, c); }, {});
  EXPECT_EQ(log.Phases, (std::vector<std::string>{"Preparing", "Files", "Finalizing", "Done"}));
  EXPECT_EQ(meta->ScopeDescription, "Folders;C:\\Windows;C:\\Users\\me\\AppData");
  EXPECT_EQ(ReadSnapshotMeta(Target())->ScopeDescription, meta->ScopeDescription);
  EXPECT_EQ(meta->FolderCount, 2);
  EXPECT_EQ(meta->FileCount, 2);
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM files WHERE path IN ('C:\\Windows\\win.ini', "
                                "'C:\\Users\\me\\AppData\\app.ini')"),
            2);
}

TEST_F(SnapshotEngineTest, FoldersThatCannotBeWalkedAreRefusedBeforeAnythingIsWritten) {
  TSnapshotScope scope;
  // Two things are wrong here and one message names both, a line each: the missing folder comes
  // first although it stands last in the list, then the one nested in another.
  scope.Folders = {"C:\\Users", "C:\\Users\\me", "C:\\Nowhere"};
  int reports = 0;
  try {
    TakeSnapshot("x", Target(), &scope, [&](const std::string&, int64_t) { ++reports; }, {});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "The folder \"C:\\Nowhere\" does not exist.\n"
              "The folder \"C:\\Users\\me\" is inside \"C:\\Users\", which is given too.");
  }
  // Not even Preparing is reported, so the scope is checked before the capture begins.
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(FolderEntries().empty());
}

// The snapshot folder itself lies on a walked drive: it and the file being written stay out.
TEST_F(SnapshotEngineTest, TheSnapshotFolderIsLeftOutOfTheFileWalk) {
  const std::string snapshots = AbsolutePath(FTemp.Path());
  TSnapshotScope scope;
  // Cuts up to and including the first backslash: for "C:\Temp\x" that is found at 2, so three
  // characters, "C:\", remain. Without a backslash find gives npos, npos + 1 wraps to 0 and the
  // text is empty, which the size check below turns into a skip.
  scope.Drives = {snapshots.substr(0, snapshots.find('\\') + 1)};
  if (scope.Drives[0].size() != 3) GTEST_SKIP() << "the temporary folder is not on a drive letter here";
  // These two exist only in the fake file system, at paths matching the real temporary folder. The
  // file beside the folder proves that the walk came this way, so the missing old.hxsnap is due to
  // the exclusion.
  FFiles.AddFile(snapshots + "\\old.hxsnap", 4096);
  FFiles.AddFile(ExtractFileDir(snapshots) + "\\beside.txt", 1);
  TakeSnapshot("x", Target(), &scope, {}, {});
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM files WHERE path LIKE '%old.hxsnap'"), 0);
  EXPECT_EQ(CountRows(Target(), "SELECT COUNT(*) FROM files WHERE path LIKE '%beside.txt'"), 1);
}

TEST_F(SnapshotEngineTest, AMissingOrEmptyScopeIsRefusedBeforeAnythingIsWritten) {
  const TSnapshotScope empty;
  const std::pair<const TSnapshotScope*, const char*> cases[] = {
      {nullptr, "No scan scope was supplied."}, {&empty, "Select at least one item to snapshot."}};
  for (const auto& [scope, message] : cases) {
    int reports = 0;
    try {
      TakeSnapshot("x", Target(), scope, [&](const std::string&, int64_t) { ++reports; }, {});
      ADD_FAILURE() << "no exception for " << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(FolderEntries().empty());
  }
}

// Cancel queries are counted in one complete run; then the capture is cancelled at the first,
// a middle and the last of them, which lie in the registry, file and application scanners.
TEST_F(SnapshotEngineTest, CancelAtAnyQueryLeavesNoFile) {
  const TSnapshotScope scope = FullScope();
  int queries = 0;
  TakeSnapshot("count", FTemp / "count.hxsnap", &scope, {}, [&] {
    ++queries;
    return false;
  });
  // At least four queries are needed for three different points: 4 gives 1, 2 and 4, while with 3
  // the middle would be 3 / 2 = 1, the same as the first.
  ASSERT_GT(queries, 3);
  // The counting run succeeds and leaves its file, which would spoil the checks below for an empty
  // folder.
  DeleteFileAt(FTemp / "count.hxsnap");

  for (const int cancelAt : {1, queries / 2, queries}) {
    SCOPED_TRACE("cancelled at query " + std::to_string(cancelAt) + " of " + std::to_string(queries));
    int calls = 0;
    bool sawTemp = false;
    TProgressLog log;
    auto cancel = [&] {
      // Looked up while the capture runs. Without it the empty folder at the end could also mean
      // that no temporary file was ever made.
      sawTemp = sawTemp || FileExists(Target() + ".tmp");
      // Stays true from the chosen query on, so a capture that asked again after the first true
      // answer would raise calls above cancelAt and fail the check below.
      return ++calls >= cancelAt;
    };
    try {
      TakeSnapshot("x", Target(), &scope, [&](const std::string& p, int64_t c) { log.Add(p, c); }, cancel);
      ADD_FAILURE() << "no exception";
    } catch (const EScanCanceled& e) {
      EXPECT_EQ(e.Message(), "The snapshot was cancelled.");
    }
    EXPECT_EQ(calls, cancelAt) << "the capture stops at the first true answer";
    EXPECT_TRUE(sawTemp);
    EXPECT_TRUE(FolderEntries().empty());
    // The log ends in a scanning phase even when the very last query is the one answered with
    // true, so no query is made once Finalizing has been reported.
    EXPECT_NE(log.Phases.back(), "Finalizing");
    EXPECT_NE(log.Phases.back(), "Done");
  }
}

// The owner's cancel usually arrives through the progress side: a flag set in one report is
// answered at the next query.
TEST_F(SnapshotEngineTest, ACancelRequestedDuringAReportStopsAtTheNextQuery) {
  const TSnapshotScope scope = FullScope();
  bool cancelled = false;
  EXPECT_THROW(TakeSnapshot(
                   "x", Target(), &scope, [&](const std::string& phase, int64_t) { cancelled = cancelled || phase == "Files"; },
                   [&] { return cancelled; }),
               EScanCanceled);
  EXPECT_TRUE(FolderEntries().empty());
}

struct TBuilderFault {
  // Also becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* Name;
  // Breaks something and gives the target path.
  std::function<std::string(SnapshotEngineTest&, TSnapshotScope&)> Prepare;
  const char* Message;  // empty: the database's own message
};
// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const TBuilderFault& c, std::ostream* os) { *os << c.Name; }

class SnapshotEngineFaultTest : public SnapshotEngineTest, public ::testing::WithParamInterface<TBuilderFault> {};

TEST_P(SnapshotEngineFaultTest, ABuilderFailureLeavesNothingBehind) {
  TSnapshotScope scope = FullScope();
  // Runs before the folder is listed, so whatever the fault itself creates counts as already
  // there. It may change the scope as well, which is why the scope is not const.
  const std::string target = GetParam().Prepare(*this, scope);
  const std::vector<std::string> before = FolderEntries();
  try {
    TakeSnapshot("x", target, &scope, {}, {});
    FAIL() << "no exception";
  } catch (const EScanCanceled&) {
    FAIL() << "a failure is not a cancel";
  } catch (const Exception& e) {
    if (*GetParam().Message)
      EXPECT_EQ(e.Message(), GetParam().Message);
    else
      EXPECT_FALSE(e.Message().empty());
  }
  EXPECT_FALSE(FileExists(target));
  EXPECT_FALSE(FileExists(target + ".tmp"));
  // Besides leftovers this catches too much cleaning up: the plain file or the folder standing at
  // the target must still be there after the failure.
  EXPECT_EQ(FolderEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotEngineFaultTest,
    ::testing::Values(
        TBuilderFault{"FolderIsAFile",
                      [](SnapshotEngineTest& t, TSnapshotScope&) {
                        // The target's folder is then a path below a plain file, where no folder
                        // can be created.
                        test::WriteFileBytes(t.Target("plain"), "not a folder");
                        return t.Target("plain") + kPathSeparator + "x.hxsnap";
                      },
                      ""},
        TBuilderFault{"TargetIsAFolder",
                      [](SnapshotEngineTest& t, TSnapshotScope&) {
                        ForceDirectories(t.Target("taken.hxsnap"));
                        return t.Target("taken.hxsnap");
                      },
                      "The snapshot path is a directory."},
        // The same drive walked twice breaks the unique file index, built by Finish.
        TBuilderFault{"DuplicateFilesAtFinish",
                      [](SnapshotEngineTest& t, TSnapshotScope& scope) {
                        scope.Drives = {"C:\\", "c:\\"};
                        return t.Target();
                      },
                      ""}),
    [](const ::testing::TestParamInfo<TBuilderFault>& info) { return std::string(info.param.Name); });

// A capture that was killed leaves its temporary file; the next capture into the folder removes
// it, but never the file of a capture still running (held here by another process's lock, as
// SQLite holds its database), nor anything that is not a temporary snapshot file.
TEST_F(SnapshotEngineTest, StaleTemporaryFilesOfEarlierCapturesAreRemoved) {
  const std::string killed = Target("2026-01-30 10-00-00 - killed.hxsnap.tmp");
  const std::string upper = Target("OLD.HXSNAP.TMP");
  // One near miss each: a finished snapshot, a .tmp that is no snapshot, and two other extensions.
  // None ends in .hxsnap.tmp, which is what the two files above have in common.
  const std::vector<std::string> kept = {Target("2026-01-30 09-00-00 - done.hxsnap"), Target("notes.tmp"),
                                         Target("report.html.part"), Target("x.dvsnap")};
  test::WriteFileBytes(killed, std::string(4096, 'k'));
  test::WriteFileBytes(upper, "u");
  for (const std::string& path : kept) test::WriteFileBytes(path, "keep");
#ifndef _WIN32
  const std::string running = Target("2026-01-31 14-00-00 - running.hxsnap.tmp");
  test::WriteFileBytes(running, "r");
  // The child writes to ready once it has tried the lock, and waits on release until the parent is
  // done with the capture.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // A second process is needed because these locks belong to a process: one taken here would not
  // stand in the way of the capture, which runs in this same process.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  // The child leaves through _exit and never returns from this block, so it runs no further tests
  // and no destructors, which would include those of the fixture it shares a copy of.
  if (holder == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    // The child has just closed its own copy of the release write end. With that copy open, its
    // read below would never see the end of the pipe and the child would not finish.
    const int fd = ::open(running.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;  // where SQLite keeps its lock bytes
    // Covers SQLite's whole lock range: one pending byte, one reserved byte and 510 shared ones.
    // The range lies far beyond the end of this one-byte file, which such locks allow.
    lock.l_len = 512;
    char byte = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);  // until the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char locked = 0;
  // Blocks until the child has answered, so the capture cannot start before the lock is held. If
  // the child died first, the pipe would be at its end, the read would give 0 and the test would
  // stop here.
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(locked, 'y');
#endif

  TSnapshotScope scope;
  scope.Drives = {"C:\\"};
  TakeSnapshot("x", Target(), &scope, {}, {});

  EXPECT_FALSE(FileExists(killed));
  EXPECT_FALSE(FileExists(upper)) << "the extension is matched ignoring case";
  for (const std::string& path : kept) EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_TRUE(FileExists(Target()));
  EXPECT_FALSE(FileExists(Target() + ".tmp"));
#ifndef _WIN32
  EXPECT_TRUE(FileExists(running)) << "a capture still running keeps its file";
  ::close(release[1]);
  // Closing the pipe just above ends the child's wait and with it the lock; waitpid then collects
  // the child so that no zombie process is left.
  int status = 0;
  ::waitpid(holder, &status, 0);
#endif
}

#ifndef _WIN32
// Writing past this size fails as a full disk does, so that the builder fails in the middle of
// the application scan.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) {
    // By default this signal ends the process. Ignored, it lets the write fail with an error,
    // which SQLite can report. The old handler is kept for the destructor, which puts it back only
    // after the limit is lifted.
    FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit limited = FOld;
    // Only the soft limit is lowered. The hard one stays as it was, so the destructor can raise
    // the soft limit again without special rights. The limit holds for the whole process,
    // including the thread that writes the rows.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    ::signal(SIGXFSZ, FOldHandler);
  }
  // A copy would put the old limit and handler back a second time, possibly while another limit is
  // in force.
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};

// A storage failure is not a program entry that could not be read: the capture ends with the
// builder's message, which names the file, and leaves no file, instead of going on with a warning.
TEST_F(SnapshotEngineTest, AStorageFailureEndsTheCaptureWithTheBuildersMessage) {
  FReg.SetStringValue(std::string(kUninstall) + "\\Big", "DisplayName", "Big");
  // 8 MiB of text against a file limit of 1 MiB, so this single entry cannot be stored.
  FReg.SetStringValue(std::string(kUninstall) + "\\Big", "UninstallString", std::string(8 << 20, 'u'));
  // A further entry for the scan to go on to if it took the failed write for an unreadable
  // program.
  FReg.SetStringValue(std::string(kUninstall) + "\\Later", "DisplayName", "Later");
  TSnapshotScope scope;
  scope.AppCategories = kFullAppCategories;
  std::string message;
  {
    // The limit ends with this block, so the checks and the later tests can write files of any
    // size again.
    TFileSizeLimit limit(1 << 20);
    try {
      TakeSnapshot("x", Target(), &scope, {}, {});
      ADD_FAILURE() << "the capture went on";
    } catch (const ESqliteError& e) {
      message = e.what();
    }
  }
  const std::string temp = Target() + ".tmp";
  // SQLite may report the failed write as a full disk or as an I/O error, so both texts are
  // accepted. Each names the temporary file, not the target.
  EXPECT_TRUE(message == "The disk is full: " + temp + " could not be written (database or disk is full)." ||
              message == temp + " could not be written (disk I/O error).")
      << message;
  EXPECT_TRUE(FolderEntries().empty());
}

int ThreadCount() {
  // Linux keeps one entry per thread of the process in this folder, and the distance to the end
  // iterator counts them.
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                        std::filesystem::directory_iterator()));
}

// A thread that was joined leaves the process's list a moment later.
bool ThreadCountReturnsTo(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadCount() != count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Counts once more, so that running into the ten second deadline gives false and not a hang.
  return ThreadCount() == count;
}

// Rows are written on the builder's own thread, batches behind the walk: a registry of tens of
// megabytes of rows, far more than the queue between them holds.
void AddManyKeys(TMemRegistry& registry) {
  // 3000 values of 2000 bytes make 6,000,000 bytes, well over the 1 MiB file limit used below.
  // Starting at 1000 gives every name four digits, k1000 to k3999, so sorting by name keeps the
  // order of the numbers.
  for (int i = 0; i < 3000; ++i)
    registry.SetValueBytes("HKEY_CURRENT_USER\\Software\\Big\\k" + std::to_string(1000 + i), "data", kRegBinary,
                           std::vector<uint8_t>(2000, static_cast<uint8_t>(i)));
}

// The database's thread fails in the middle of the registry walk: the walk stops soon after,
// with the builder's message, both threads end and nothing is left.
TEST_F(SnapshotEngineTest, AWriteFailureMidCaptureStopsTheWalkAndLeavesNoFile) {
  AddManyKeys(FReg);
  TSnapshotScope scope = FullScope();
  int complete = 0;
  // The comma expression counts the query and answers no. This run has no limit, so complete is
  // the number of queries for the whole walk over the same data.
  TakeSnapshot("count", FTemp / "count.hxsnap", &scope, {}, [&] { return ++complete, false; });
  DeleteFileAt(FTemp / "count.hxsnap");

  // Taken after the complete run and before the failing one, so that any thread the failed capture
  // leaves behind shows as a difference.
  const int threads = ThreadCount();
  int queries = 0;
  std::string message;
  {
    TFileSizeLimit limit(1 << 20);
    try {
      TakeSnapshot("x", Target(), &scope, {}, [&] { return ++queries, false; });
      ADD_FAILURE() << "the capture went on";
    } catch (const ESqliteError& e) {
      message = e.what();
    }
  }
  const std::string temp = Target() + ".tmp";
  EXPECT_TRUE(message == "The disk is full: " + temp + " could not be written (database or disk is full)." ||
              message == temp + " could not be written (disk I/O error).")
      << message;
  // The limit is reached after about 1,048,576 / 2000 = 524 of the 3000 big values. The walk may
  // run ahead by what the queue holds, so the bound is loose: with 4000 queries in a full run,
  // fewer than 3000 are allowed.
  EXPECT_LT(queries, complete * 3 / 4) << "the walk went on after the writing failed";
  EXPECT_TRUE(ThreadCountReturnsTo(threads));
  EXPECT_TRUE(FolderEntries().empty());
}

// Cancelled while the queue is full and its thread is writing: both threads stop and the
// temporary file goes.
TEST_F(SnapshotEngineTest, ACancelMidCaptureStopsBothThreadsAndLeavesNoFile) {
  AddManyKeys(FReg);
  TSnapshotScope scope = FullScope();
  const int threads = ThreadCount();
  int queries = 0;
  // Stays 0 if the capture ends before the 4000th query, and then the comparison below fails too.
  int threadsDuring = 0;
  try {
    TakeSnapshot("x", Target(), &scope, {}, [&] {
      // The first 3999 queries are answered with no, which takes the walk deep into the keys added
      // above, so that rows are being queued and written when the cancel comes.
      if (++queries < 4000) return false;
      threadsDuring = ThreadCount();
      return true;
    });
    ADD_FAILURE() << "no cancellation";
  } catch (const EScanCanceled&) {
  }
  // The threads from before, one that writes the rows, and kReadAheadThreads that read the
  // registry ahead. A further thread in the capture would have to be added to this sum.
  EXPECT_EQ(threadsDuring, threads + 1 + kReadAheadThreads)
      << "the rows are written on a thread of their own and the registry read ahead on others";
  EXPECT_TRUE(ThreadCountReturnsTo(threads));
  EXPECT_TRUE(FolderEntries().empty());
}
#endif

}  // namespace
}  // namespace hx
