#pragma once
// Read-only access to snapshot files: open one, read its meta row, list a folder of them.
// Readers never create or change a file: a missing file is reported before any open, the
// connection is read-only at the library level, queries run with query_only on, and a file in
// WAL mode is opened as immutable, so that no -wal or -shm file appears beside it.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSnapshotFileErrors.h"
#include "snapshot/uSqlite.h"

namespace hx {

TSqliteConnection OpenSnapshotReadOnly(const std::string& path);
std::unique_ptr<TSnapshotMeta> ReadSnapshotMeta(const std::string& path);
class TSnapshotListCache;

// Problems are appended to messages when it is given. With a cache of the same folder, files the
// cache knows are not opened, and the cache learns (and saves) what the others held.
TSnapshotMetaList ListSnapshots(const std::string& folder, std::vector<std::string>* messages,
                                TSnapshotListCache* cache = nullptr);

// The name under which a reader hands path to SQLite (to open it or to ATTACH it): a URI that
// asks for an immutable file when the file is in WAL mode. Fails, naming the file, when a WAL
// file beside it holds changes that reading without it would silently miss.
std::string SnapshotReaderName(const std::string& path);

// Every table a snapshot has, in creation order.
inline constexpr std::initializer_list<const char*> kAllSnapshotTables = {"meta",  "reg_keys", "reg_values",
                                                                          "files", "objects",  "warnings"};
// Fails, naming the file, unless each of tables is a table of database db (a view or a missing
// table would make the statements that follow hang or fail without saying which file is wrong).
void RequireSnapshotTables(TSqliteConnection& conn, const char* db, const std::string& path,
                           std::initializer_list<const char*> tables);

}  // namespace hx
