#pragma once
// The statements a comparison runs against an older snapshot (the main database) and a newer
// one (attached as "b"). Every value that enters them is a bound parameter; only the database
// name, which SQL does not let one bind, is spliced in, and it is always "main" or "b".
#include <string>
#include <string_view>

namespace hx {

inline constexpr const char* kMainDb = "main";
inline constexpr const char* kNewerDb = "b";

// ATTACH binds the newer file's name as :file.
extern const char* const kAttachNewerSql;
// Run after the attach, in this order: query_only first, then read tuning for both files.
extern const char* const kComparePragmas[];
extern const std::size_t kComparePragmaCount;

// Probes. :path / :pattern / :profile are bound by the caller; patterns come from
// LikeBelowPattern and friends and use '!' as their escape character.
std::string KeyExistsSql(const char* ADb);
std::string SubtreeExistsSql(const char* ADb);
std::string VolatileProfileSql(const char* ADb);  // :path
std::string ProfileHiveSql(const char* ADb);      // :pattern, :profile
std::string UserHivesSql(const char* ADb);        // :pattern
std::string CurrentSelectSql(const char* ADb);    // :path

// A LIKE pattern matching the keys strictly below APrefix: the prefix taken literally (its
// % and _ escaped), then "\%".
std::string LikeBelowPattern(std::string_view APrefix);
// APrefix taken literally, followed by a bare %.
std::string LikeStartingPattern(std::string_view APrefix);
// The Volatile Environment key of any user hive.
std::string VolatileEnvironmentPattern();
// The text with %, _ and the escape character itself escaped for LIKE ... ESCAPE '!'.
std::string EscapeLike(std::string_view AText);

// The walk: each file's rows in the order of its unique NOCASE index (SQLite's own order, which
// CompareNoCase repeats), with the rowid that fetches a row again.
std::string FilesWalkSql(const char* ADb);    // rowid, path, is_dir, size, mtime, attrs
std::string KeysWalkSql(const char* ADb);     // id, path
std::string ValuesWalkSql(const char* ADb);   // key_id, rowid, name, vtype, data; in key id order
std::string KeyValuesSql(const char* ADb);    // :id; the same columns, of one key
std::string ObjectsWalkSql(const char* ADb);  // :kind; rowid, key, name, d1, d2, d3, d4
// One row again, by the rowid (:id) the walk gave.
std::string FileByRowidSql(const char* ADb);    // path, is_dir, size, mtime, attrs
std::string KeyByIdSql(const char* ADb);        // path
std::string ValueByRowidSql(const char* ADb);   // key path, name, vtype, data
std::string ObjectByRowidSql(const char* ADb);  // name, d1, d2, d3, d4

}  // namespace hx
