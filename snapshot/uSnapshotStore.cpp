#include "snapshot/uSnapshotStore.h"

#include <algorithm>

#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uTextCompare.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {

TSqliteConnection OpenSnapshotReadOnly(const std::string& path) {
  if (!FileExists(path)) throw Exception("The snapshot file does not exist.");
  TSqliteConnection conn(path, TSqliteConnection::omReadOnly);
  conn.Exec(kQueryOnlyPragma);
  return conn;
}

std::unique_ptr<TSnapshotMeta> ReadSnapshotMeta(const std::string& path) {
  auto meta = std::make_unique<TSnapshotMeta>();
  TSqliteConnection conn = OpenSnapshotReadOnly(path);
  TSqliteStatement query = conn.Prepare(kSelectMetaSql);
  if (!query.Step()) throw Exception("The snapshot file has no metadata.");
  meta->FilePath = path;
  meta->SchemaVersion = static_cast<int32_t>(query.ColumnInt64(0));
  if (query.ColumnInt64(0) > kSnapshotSchemaVersion)
    throw Exception("This snapshot was created by a newer version of Halvexa.");
  meta->Name = query.ColumnText(1);
  meta->ComputerName = query.ColumnText(2);
  meta->OsCaption = query.ColumnText(3);
  meta->OsVersion = query.ColumnText(4);
  meta->OsBuild = query.ColumnText(5);
  meta->Architecture = query.ColumnText(6);
  meta->CreatedLocal = ParseCreatedLocal(query.ColumnText(7));
  meta->ScopeDescription = query.ColumnText(8);
  meta->ElapsedMs = query.ColumnInt64(9);
  meta->RegKeyCount = query.ColumnInt64(10);
  meta->RegValueCount = query.ColumnInt64(11);
  meta->FolderCount = query.ColumnInt64(12);
  meta->FileCount = query.ColumnInt64(13);
  meta->ProgramCount = query.ColumnInt64(14);
  meta->ServiceCount = query.ColumnInt64(15);
  meta->DriverCount = query.ColumnInt64(16);
  meta->WarningCount = query.ColumnInt64(17);
  meta->FullyCompleted = query.ColumnInt64(18) != 0;
  meta->SizeBytes = FileSizeOf(path);
  return meta;
}

namespace {

bool IsSnapshotName(const std::string& name, std::string_view extension) { return EndsTextAscii(name, extension); }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + kPathSeparator + name;
}

}  // namespace

TSnapshotMetaList ListSnapshots(const std::string& folder, std::vector<std::string>* messages) {
  TSnapshotMetaList result;
  if (!DirectoryExists(folder)) return result;

  std::vector<std::string> names;
  std::string error;
  if (!ListFileNames(folder, names, error)) {
    if (messages != nullptr) messages->push_back("Could not read the snapshot folder: " + error);
    return result;
  }

  std::vector<std::string> paths;
  for (std::string_view extension : {kSnapshotExtension, kFormerSnapshotExtension})
    for (const std::string& name : names)
      if (IsSnapshotName(name, extension)) paths.push_back(JoinPath(folder, name));
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) < 0; });

  for (const std::string& path : paths) {
    try {
      result.push_back(ReadSnapshotMeta(path));
    } catch (const std::exception& e) {
      if (messages != nullptr) messages->push_back(Format("Skipped %s: %s", ExtractFileName(path).c_str(), e.what()));
    }
  }
  return result;
}

}  // namespace hx
