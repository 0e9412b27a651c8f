#pragma once
// Read-only access to snapshot files: open one, read its meta row, list a folder of them.
// Readers never create or change a file: a missing file is reported before any open, the
// connection is read-only at the library level and queries run with query_only on.
#include <memory>
#include <string>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSqlite.h"

namespace hx {

TSqliteConnection OpenSnapshotReadOnly(const std::string& path);
std::unique_ptr<TSnapshotMeta> ReadSnapshotMeta(const std::string& path);
// Problems are appended to messages when it is given.
TSnapshotMetaList ListSnapshots(const std::string& folder, std::vector<std::string>* messages);

}  // namespace hx
