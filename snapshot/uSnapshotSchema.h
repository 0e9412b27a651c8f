#pragma once
// The layout of a snapshot file: one statement of its tables, indexes, write settings and the
// statements that fill and read it. Writer, reader, comparer and browser all use these texts,
// so a file written by one is what the others expect.
#include <string_view>

namespace hx {

inline constexpr int kSnapshotSchemaVersion = 1;
// The one definition of the snapshot file names: what the program writes, what its former name
// wrote (read like a current file), and the suffix of a file still being written.
inline constexpr std::string_view kSnapshotExtension = ".hxsnap";
inline constexpr std::string_view kFormerSnapshotExtension = ".dvsnap";
inline constexpr std::string_view kTempSuffix = ".tmp";
// The names a reader lists, in listing order.
inline constexpr std::string_view kSnapshotExtensions[] = {kSnapshotExtension, kFormerSnapshotExtension};

// Issued right after the new database is opened, in this order.
extern const char* const kWritePragmas[5];
// CREATE TABLE statements, in creation order.
extern const char* const kCreateTables[6];
// CREATE INDEX statements, run once all data rows are in, in this order.
extern const char* const kCreateIndexes[5];

extern const char* const kInsertRegKeySql;
extern const char* const kInsertRegValueSql;
extern const char* const kInsertFileSql;
extern const char* const kInsertObjectSql;
extern const char* const kInsertWarningSql;
extern const char* const kInsertMetaSql;
extern const char* const kDuplicateKeySql;
extern const char* const kSelectMetaSql;

inline constexpr const char* kQueryOnlyPragma = "PRAGMA query_only=ON";

}  // namespace hx
