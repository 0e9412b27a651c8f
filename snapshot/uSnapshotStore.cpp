#include "snapshot/uSnapshotStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <set>
#include <thread>

#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFileStream.h"
#include "platform/uFolderList.h"
#include "platform/uTextCompare.h"
#include "snapshot/uSnapshotListCache.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {

namespace {

// Reading a meta row takes a few hundred steps; a file that needs more is not one of ours.
constexpr int64_t kMetaReadSteps = 1000000;
// The longest piece of a stored text quoted in a message.
constexpr std::size_t kQuotedChars = 40;

// Bytes 18 and 19 of a SQLite file are its write and read format versions; 2 is WAL.
bool IsWalModeFile(const std::string& path) {
  TFileStream file;
  if (!file.OpenRead(path)) return false;
  char header[20] = {};
  std::size_t got = 0;
  while (got < sizeof header) {
    const std::ptrdiff_t read = file.Read(header + got, sizeof header - got);
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  return got == sizeof header && (header[18] == 2 || header[19] == 2);
}

std::string Quoted(const std::string& text) {
  if (text.size() <= kQuotedChars) return "\"" + EscapeControlChars(text) + "\"";
  std::size_t end = kQuotedChars;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters only
  return "\"" + EscapeControlChars(text.substr(0, end)) + "...\"";
}

TDateTime CreatedLocalOf(const std::string& path, const std::string& stored) {
  const std::optional<TDateTime> value = ParseCreatedLocal(stored);
  if (value) return *value;
  if (stored.empty()) throw ESnapshotFileError(path, path + " has no creation date (created_local in its meta table is empty).");
  throw ESnapshotFileError(path, path + " has an unreadable creation date (created_local in its meta table is " +
                                     Quoted(stored) + ").");
}

// A database error met while reading, in plain words where the cause is clear.
[[noreturn]] void RaiseReadError(const std::string& path, const ESqliteError& e, const char* what) {
  if (e.Code() == SQLITE_BUSY || e.Code() == SQLITE_LOCKED)
    throw ESnapshotFileError(path, path + " is in use by another program (database is locked).");
  if (e.Code() == SQLITE_INTERRUPT)
    throw ESnapshotFileError(path, path + " is not a Halvexa snapshot: reading its " + what + " did not end.");
  throw e;
}

}  // namespace

std::string SnapshotReaderName(const std::string& path) {
  if (!IsWalModeFile(path)) return SqliteFileUri(path, "");
  // Read as immutable, SQLite touches neither a -wal nor a -shm file; changes still waiting in a
  // -wal file would then be missed, so such a file is refused instead.
  if (FileSizeOf(path + "-wal") > 0)
    throw ESnapshotFileError(path, path + " has changes in " + path +
                                       "-wal that were never written into it; close the program that has it open.");
  return SqliteFileUri(path, "immutable=1");
}

TSqliteConnection OpenSnapshotReadOnly(const std::string& path) {
  if (!FileExists(path)) {
    if (DirectoryExists(path)) throw ESnapshotFileError(path, path + " is a folder, not a snapshot file.");
    throw Exception("The snapshot file does not exist.");
  }
  TSqliteConnection conn;
  try {
    conn = TSqliteConnection(SnapshotReaderName(path), TSqliteConnection::omReadOnly);
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(path, ExplainOpenFailure(path, false, e.SystemCode(), e.Message()));
  }
  conn.Exec(kQueryOnlyPragma);
  return conn;
}

void RequireSnapshotTables(TSqliteConnection& conn, const char* db, const std::string& path,
                           std::initializer_list<const char*> tables) {
  const std::string schema = std::string("\"") + db + "\"";
  TSqliteStatement kind = conn.Prepare("SELECT type FROM " + schema + ".sqlite_master WHERE name = :name COLLATE NOCASE");
  // A computed column is worked out at every read, by an expression the file brings along.
  TSqliteStatement computed =
      conn.Prepare("SELECT 1 FROM pragma_table_xinfo(:name, :db) WHERE hidden NOT IN (0, 1) LIMIT 1");
  for (const char* table : tables) {
    kind.BindText(":name", table);
    const bool found = kind.Step();
    const std::string type = found ? kind.ColumnText(0) : std::string();
    kind.Reset();
    if (!found) throw ESnapshotFileError(path, Format("%s is not a Halvexa snapshot: it has no table %s.", path.c_str(), table));
    if (type != "table")
      throw ESnapshotFileError(path, Format("%s is not a Halvexa snapshot: %s is a %s, not a table.", path.c_str(), table,
                                            type.c_str()));
    computed.BindText(":name", table);
    computed.BindText(":db", db);
    const bool hasComputed = computed.Step();
    computed.Reset();
    if (hasComputed)
      throw ESnapshotFileError(
          path, Format("%s is not a Halvexa snapshot: its table %s has computed columns.", path.c_str(), table));
  }
}

std::unique_ptr<TSnapshotMeta> ReadSnapshotMeta(const std::string& path) {
  auto meta = std::make_unique<TSnapshotMeta>();
  TSqliteConnection conn = OpenSnapshotReadOnly(path);
  conn.LimitWork(kMetaReadSteps);
  try {
    // The shared lock is then taken once, for the schema and the row together, and dropped at
    // the close; by default each statement takes and drops its own, and rereads the header, and
    // under Wine every lock and unlock is a round trip to the server.
    conn.Exec("PRAGMA locking_mode=EXCLUSIVE");
    RequireSnapshotTables(conn, "main", path, {"meta"});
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
    meta->CreatedLocal = CreatedLocalOf(path, query.ColumnText(7));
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
  } catch (const ESqliteError& e) {
    RaiseReadError(path, e, "metadata");
  }
  meta->SizeBytes = FileSizeOf(path);
  return meta;
}

namespace {

// Reading a file is mostly waiting (for the disk, and under Wine for the server's answer to each
// file call), so a second thread reads a folder of snapshots about a fifth faster; more gain
// nothing under Wine, whose one server answers them all in turn, and slow the window being built
// meanwhile. The thread pays for itself only from a handful of files on.
constexpr std::size_t kListHelperThreads = 1;
constexpr std::size_t kFilesPerListThread = 8;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + kPathSeparator + name;
}

}  // namespace

TSnapshotMetaList ListSnapshots(const std::string& folder, std::vector<std::string>* messages,
                                TSnapshotListCache* cache) {
  TSnapshotMetaList result;
  if (!DirectoryExists(folder)) return result;

  std::vector<TFolderFile> files;
  std::string error;
  if (!ListFolderFiles(folder, files, error)) {
    if (messages != nullptr) messages->push_back("Could not read the snapshot folder: " + error);
    return result;
  }
  const int64_t listedAt = FolderFileTimeNow();
  if (cache != nullptr && cache->Folder() != folder) cache = nullptr;

  // Each file the cache does not know is read on one of a few threads; the outcomes are then
  // taken in the files' order, so that the list and the messages are the same as one thread
  // reading them in turn.
  struct TOutcome {
    const TFolderFile* File = nullptr;
    std::string Path;
    std::unique_ptr<TSnapshotMeta> Meta;
    std::exception_ptr Error;
    bool Read = false;
  };
  std::vector<TOutcome> outcomes;
  for (std::string_view extension : kSnapshotExtensions)
    for (const TFolderFile& file : files)
      if (EndsTextAscii(file.Name, extension)) outcomes.push_back({&file, JoinPath(folder, file.Name)});
  std::stable_sort(outcomes.begin(), outcomes.end(),
                   [](const TOutcome& a, const TOutcome& b) { return CompareTextLocale(a.Path, b.Path) < 0; });
  std::vector<std::size_t> unread;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    TOutcome& outcome = outcomes[i];
    if (cache != nullptr) outcome.Meta = cache->Find(outcome.File->Name, outcome.File->Size, outcome.File->WriteTime);
    if (outcome.Meta)
      outcome.Meta->FilePath = outcome.Path;
    else
      unread.push_back(i);
  }
  std::atomic<std::size_t> next{0};
  auto readFiles = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < unread.size();) {
      TOutcome& outcome = outcomes[unread[i]];
      outcome.Read = true;
      try {
        outcome.Meta = ReadSnapshotMeta(outcome.Path);
      } catch (...) {
        outcome.Error = std::current_exception();
      }
    }
  };
  const std::size_t helpers = std::min<std::size_t>(kListHelperThreads, unread.size() / kFilesPerListThread);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(readFiles);
  readFiles();
  for (std::thread& thread : threads) thread.join();

  std::set<std::string> listed;
  for (TOutcome& outcome : outcomes) {
    try {
      if (outcome.Error) std::rethrow_exception(outcome.Error);
      if (cache != nullptr) {
        listed.insert(outcome.File->Name);
        if (outcome.Read)
          cache->Remember(outcome.File->Name, outcome.File->Size, outcome.File->WriteTime, listedAt, *outcome.Meta);
      }
      result.push_back(std::move(outcome.Meta));
    } catch (const std::exception& e) {
      if (messages != nullptr) messages->push_back(Format("Skipped %s: %s", ExtractFileName(outcome.Path).c_str(), e.what()));
    }
  }
  if (cache != nullptr) {
    cache->KeepOnly(listed);
    cache->Save();
  }
  return result;
}

}  // namespace hx
