#include "bench/uBareRead.h"

#include <sqlite3.h>

#include <cstdio>

#include "compare/uDiffQueries.h"
#include "snapshot/uSnapshotStore.h"
#include "snapshot/uSqlite.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

namespace hx::bench {

namespace {

struct TTableRead {
  const char* Sql;  // %s is the database
  int Columns;
};

const TTableRead kTables[] = {
    {"SELECT id, path FROM %s.reg_keys ORDER BY path COLLATE NOCASE", 2},
    {"SELECT key_id, name, vtype, data FROM %s.reg_values ORDER BY key_id, name COLLATE NOCASE", 4},
    {"SELECT path, is_dir, size, mtime, attrs FROM %s.files ORDER BY path COLLATE NOCASE", 5},
    {"SELECT kind, key, name, d1, d2, d3, d4 FROM %s.objects ORDER BY kind COLLATE NOCASE, key COLLATE NOCASE", 7},
};

}  // namespace

int64_t BareIndexRead(const std::string& AOlder, const std::string& ANewer) {
  TSqliteConnection conn(SnapshotReaderName(AOlder), TSqliteConnection::omReadOnly);
  const std::string nameB = SnapshotReaderName(ANewer);
  TSqliteStatement attach = conn.Prepare(kAttachNewerSql);
  attach.BindText(":file", nameB);
  attach.Execute();
  for (std::size_t i = 0; i < kComparePragmaCount; ++i) conn.Exec(kComparePragmas[i]);
  int64_t rows = 0, bytes = 0;
  for (const char* db : {kMainDb, kNewerDb}) {
    for (const TTableRead& table : kTables) {
      char sql[256];
      std::snprintf(sql, sizeof sql, table.Sql, db);
      TSqliteStatement query = conn.Prepare(sql);
      while (query.Step()) {
        ++rows;
        for (int column = 0; column < table.Columns; ++column) {
          if (query.ColumnType(column) == SQLITE_INTEGER)
            bytes += query.ColumnInt64(column) & 1;
          else
            bytes += static_cast<int64_t>(query.ColumnView(column).size());
        }
      }
    }
  }
  // Every byte taken counts, so that no read can be left out.
  return bytes >= 0 ? rows : -1;
}

int64_t PeakResidentBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<int64_t>(counters.PeakWorkingSetSize);
#else
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1) break;
  std::fclose(status);
  return kib * 1024;
#endif
}

}  // namespace hx::bench
