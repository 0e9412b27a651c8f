#include "capture/uSnapshotEngine.h"

#include <vector>

#include "capture/uScanApps.h"
#include "capture/uScanFiles.h"
#include "capture/uScanRegistry.h"
#include "capture/uScopeFolders.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {
namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string TimeStampText(const TDateTime& t) {
  return Format("%04d-%02d-%02d %02d-%02d-%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

// A folder of that name would make the builder refuse the path later, so it counts as taken too.
bool PathTaken(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

void Report(const TSnapshotProgressProc& progress, const char* phase, int64_t count) {
  if (progress) progress(phase, count);
}

int64_t EntryTotal(const TSnapshotBuilder& builder) {
  return builder.RegKeyCount() + builder.FileCount() + builder.FolderCount();
}

// The snapshot folder is left out of the file walk, so that earlier snapshots and the one
// being written never show up as changes; the walk compares absolute paths.
std::vector<std::string> ExcludeFoldersFor(const std::string& targetPath) {
  return {ExtractFileDir(AbsolutePath(targetPath))};
}

// A capture that was killed (or ended with its console) leaves its temporary file, often tens
// of megabytes, that nothing else would ever remove. A capture still running holds its own
// open (see DeleteFileNotInUse), so only the abandoned ones go. Failures change nothing.
void RemoveStaleTemporaryFiles(const TSnapshotBuilder& builder) {
  const std::string tempPath = AbsolutePath(builder.TempPath());
  const std::string tempSuffix = std::string(kSnapshotExtension) + std::string(kTempSuffix);
  const std::string folder = ExtractFileDir(tempPath);
  if (folder.empty()) return;
  std::vector<std::string> names;
  std::string error;
  if (!ListFileNames(folder, names, error)) return;
  for (const std::string& name : names) {
    if (!EndsTextAscii(name, tempSuffix)) continue;
    const std::string path = folder + kPathSeparator + name;
    if (!SameTextAscii(path, tempPath)) (void)DeleteFileNotInUse(path);
  }
}

}  // namespace

std::string MakeSnapshotPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) throw Exception("No snapshot folder was selected.");
  // A folder that cannot be made shows up as the builder's error when the file is created.
  (void)ForceDirectories(folder);
  const std::string safe = SanitizeFileName(name);
  const std::string base = (EndsWithSeparator(folder) ? folder : folder + kPathSeparator) +
                           TimeStampText(System().LocalNow()) + " - " + safe;
  const std::string extension(kSnapshotExtension);
  std::string candidate = base + extension;
  for (int n = 2; PathTaken(candidate); ++n) candidate = Format("%s (%d)%s", base.c_str(), n, extension.c_str());
  return candidate;
}

std::unique_ptr<TSnapshotMeta> TakeSnapshot(const std::string& name, const std::string& targetPath,
                                            const TSnapshotScope* scope, const TSnapshotProgressProc& progress,
                                            const TSnapshotCancelFunc& cancel) {
  if (!scope) throw Exception("No scan scope was supplied.");
  if (!scope->HasAnything()) throw Exception("Select at least one item to snapshot.");
  CheckScopeFolders(*scope);

  auto meta = std::make_unique<TSnapshotMeta>();
  meta->Name = name;
  meta->FilePath = targetPath;
  meta->CreatedLocal = System().LocalNow();
  FillSystemInfo(*meta);
  meta->ScopeDescription = scope->Describe();

  const uint64_t startTick = System().TickCount();
  // Destroying an unfinished builder deletes its temporary file: every exception below leaves
  // neither that nor a file under the final name.
  TSnapshotBuilder builder(targetPath, name, scope);
  Report(progress, "Preparing", 0);
  builder.Open();
  RemoveStaleTemporaryFiles(builder);

  if (!scope->RegistryRoots.Empty()) ScanRegistry(builder, scope->RegistryRoots, progress, cancel);
  if (const std::vector<std::string> roots = FileRootsOf(*scope); !roots.empty())
    ScanFiles(builder, roots, ExcludeFoldersFor(targetPath), progress, cancel);
  if (!scope->AppCategories.Empty()) ScanApplications(builder, scope->AppCategories, progress, cancel);

  Report(progress, "Finalizing", EntryTotal(builder));
  // Measured before Finish: the index build is not part of the scan time.
  meta->ElapsedMs = static_cast<int64_t>(System().TickCount() - startTick);
  builder.Finish(*meta);

  meta->FilePath = targetPath;
  meta->SizeBytes = FileSizeOf(targetPath);
  Report(progress, "Done", EntryTotal(builder));
  return meta;
}

}  // namespace hx
