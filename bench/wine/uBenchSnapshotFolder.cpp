/*
 * Fills a folder with generated snapshot files and returns its path, reusing the folder if it
 * already exists. A per-index writer builds each file through the snapshot builder, and all
 * varying content derives from the index, so equal counts give equal rows. The folder function
 * then backdates each finished file and renames the folder last.
 */
#include "bench/wine/uBenchSnapshotFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/uBenchSnapshots.h"
#include "model/uUtil.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx::bench {
namespace {

void WriteSmallSnapshot(const std::string& APath, int AIndex) {
  TSnapshotScope scope;
  const std::string name = Format("Snapshot %03d", AIndex);
  TSnapshotBuilder builder(APath, name, &scope);
  builder.Open();
  int64_t root = 0, key = 0;
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE", root);
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", key);
  builder.AddRegistryValue(key, "Version", 4, Format("0x%08X (%d)", unsigned(AIndex), AIndex));
  builder.AddFile("C:\\", true, 0, 0, 0x10);
  builder.AddFile("C:\\readme.txt", false, 100 + AIndex, 133000000000000000LL, 0x20);
  builder.AddObject("Program", "HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App", "App", "1.0",
                    "Maker", "C:\\App", "C:\\App\\uninstall.exe");
  TSnapshotMeta meta;
  meta.Name = name;
  meta.ComputerName = Format("PC-%d", AIndex % 3);
  meta.OsCaption = "Windows 11 Pro";
  meta.OsVersion = "23H2";
  meta.OsBuild = "22631.4169";
  meta.Architecture = "x64";
  // Days stop at 28, so every month is valid: index 30 gives 3 February, 15:30:07. Dates start
  // over after 336 snapshots.
  meta.CreatedLocal = TDateTime{2026, 1 + AIndex / 28 % 12, 1 + AIndex % 28, 9 + AIndex % 8, AIndex % 60, 7, 0};
  meta.ScopeDescription = "Registry;HKLM;Files;C:\\;Applications;Programs";
  builder.Finish(meta);
}

}  // namespace

std::string BenchSnapshotFolderOf(int ACount) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(BenchSnapshotFolder()) / Format("folder-of-%d", ACount);
  // An existing folder is returned unchecked, so after changing what is written, delete the old
  // folder to see the change.
  if (fs::is_directory(folder)) return folder.string();
  const fs::path making = folder.string() + ".new";
  // An interrupted run may have left a partial folder here.
  fs::remove_all(making);
  fs::create_directories(making);
  std::fprintf(stderr, "writing %d snapshots into %s ...\n", ACount, folder.string().c_str());
  // Each file as old as a day per snapshot: a folder a user lists was not written a moment ago
  // (the snapshot list does not trust its cache for files only seconds old).
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (int i = 0; i < ACount; ++i) {
    const fs::path file = making / Format("snapshot-%03d.hxsnap", i);
    WriteSmallSnapshot(file.string(), i);
    // Must follow the writing, which would reset the time. With three files the ages are 72, 48
    // and 24 hours.
    fs::last_write_time(file, now - std::chrono::hours(24) * (ACount - i));
  }
  fs::rename(making, folder);
  return folder.string();
}

}  // namespace hx::bench
