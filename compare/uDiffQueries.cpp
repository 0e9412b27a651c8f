/*
 * Builds the SQL text a comparison runs, with the same statement made for either database by
 * splicing in its name. The probes look up single keys, values or subtrees; the walks read whole
 * tables in a fixed order; the last group fetches one row again by the id a walk returned. Nothing
 * is executed or bound here: the caller binds the parameters, and LIKE patterns must come from the
 * helpers so that their escapes match the statements.
 */
#include "compare/uDiffQueries.h"

#include "snapshot/uSnapshotSchema.h"

namespace hx {

namespace {

// Must stay the same character as in the ESCAPE '!' clauses, which spell it out themselves.
constexpr char kLikeEscape = '!';

std::string In(const char* ADb, const char* ATable) { return std::string(ADb) + "." + ATable; }

}  // namespace

const char* const kAttachNewerSql = "ATTACH DATABASE :file AS b";

// The page cache of each file: 16 MiB at most, since the walk reads each file nearly in the order
// it was written (the memory goes as soon as the connection closes).
const char* const kComparePragmas[] = {
    kQueryOnlyPragma,
    "PRAGMA main.cache_size=-16384",
    "PRAGMA b.cache_size=-16384",
};
// The header declares the array without a size, so other files can't work out its length and need
// this count.
const std::size_t kComparePragmaCount = sizeof kComparePragmas / sizeof kComparePragmas[0];

std::string KeyExistsSql(const char* ADb) {
  return "SELECT 1 FROM " + In(ADb, "reg_keys") + " WHERE path = :path LIMIT 1";
}

std::string SubtreeExistsSql(const char* ADb) {
  return "SELECT 1 FROM " + In(ADb, "reg_keys") + " WHERE path LIKE :pattern ESCAPE '!' LIMIT 1";
}

std::string VolatileProfileSql(const char* ADb) {
  return "SELECT v.data FROM " + In(ADb, "reg_values") + " v JOIN " + In(ADb, "reg_keys") +
         " k ON k.id = v.key_id WHERE k.path = :path AND v.name = 'USERPROFILE'";
}

std::string ProfileHiveSql(const char* ADb) {
  return "SELECT k.path FROM " + In(ADb, "reg_keys") + " k JOIN " + In(ADb, "reg_values") +
         " v ON v.key_id = k.id WHERE k.path LIKE :pattern ESCAPE '!' AND v.name = 'USERPROFILE' AND v.data = "
         ":profile LIMIT 1";
}

std::string UserHivesSql(const char* ADb) {
  return "SELECT path FROM " + In(ADb, "reg_keys") + " WHERE path LIKE :pattern ESCAPE '!'";
}

std::string CurrentSelectSql(const char* ADb) {
  return "SELECT v.data FROM " + In(ADb, "reg_values") + " v JOIN " + In(ADb, "reg_keys") +
         " k ON k.id = v.key_id WHERE k.path = :path AND v.name = 'Current'";
}

// Puts '!' before each character LIKE would treat specially: "a_b!" becomes "a!_b!!".
std::string EscapeLike(std::string_view AText) {
  std::string result;
  result.reserve(AText.size() + 4);
  for (char c : AText) {
    if (c == '%' || c == '_' || c == kLikeEscape) result += kLikeEscape;
    result += c;
  }
  return result;
}

// The backslash before the % keeps out the key itself and siblings that merely start alike: for
// "HKLM\Soft" the pattern matches "HKLM\Soft\X" but not "HKLM\Soft" or "HKLM\Software".
std::string LikeBelowPattern(std::string_view APrefix) { return EscapeLike(APrefix) + "\\%"; }

std::string LikeStartingPattern(std::string_view APrefix) { return EscapeLike(APrefix) + "%"; }

// Gives "HKEY!_USERS\%\Volatile Environment"; only the middle % is a wildcard.
std::string VolatileEnvironmentPattern() {
  return EscapeLike("HKEY_USERS\\") + "%" + EscapeLike("\\Volatile Environment");
}

std::string FilesWalkSql(const char* ADb) {
  return "SELECT rowid, path, is_dir, size, mtime, attrs FROM " + In(ADb, "files") + " ORDER BY path COLLATE NOCASE";
}

std::string KeysWalkSql(const char* ADb) {
  return "SELECT id, path FROM " + In(ADb, "reg_keys") + " ORDER BY path COLLATE NOCASE";
}

// Sorted by key id, not by key path, so the values do not arrive in the order in which KeysWalkSql
// lists their keys.
std::string ValuesWalkSql(const char* ADb) {
  return "SELECT key_id, rowid, name, vtype, data FROM " + In(ADb, "reg_values") +
         " ORDER BY key_id, name COLLATE NOCASE";
}

std::string KeyValuesSql(const char* ADb) {
  return "SELECT key_id, rowid, name, vtype, data FROM " + In(ADb, "reg_values") +
         " WHERE key_id = :id ORDER BY name COLLATE NOCASE";
}

// The explicit COLLATE makes the kind match whatever its ASCII case.
std::string ObjectsWalkSql(const char* ADb) {
  return "SELECT rowid, key, name, d1, d2, d3, d4 FROM " + In(ADb, "objects") +
         " WHERE kind = :kind COLLATE NOCASE ORDER BY key COLLATE NOCASE";
}

// A rowid belongs to one file, so ADb must be the database whose walk returned it. The same holds
// for the three statements below.
std::string FileByRowidSql(const char* ADb) {
  return "SELECT path, is_dir, size, mtime, attrs FROM " + In(ADb, "files") + " WHERE rowid = :id";
}

std::string KeyByIdSql(const char* ADb) { return "SELECT path FROM " + In(ADb, "reg_keys") + " WHERE id = :id"; }

// The values table holds only the key's id, so the join brings back the path.
std::string ValueByRowidSql(const char* ADb) {
  return "SELECT k.path, v.name, v.vtype, v.data FROM " + In(ADb, "reg_values") + " v JOIN " + In(ADb, "reg_keys") +
         " k ON k.id = v.key_id WHERE v.rowid = :id";
}

std::string ObjectByRowidSql(const char* ADb) {
  return "SELECT name, d1, d2, d3, d4 FROM " + In(ADb, "objects") + " WHERE rowid = :id";
}

}  // namespace hx
