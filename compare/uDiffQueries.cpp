#include "compare/uDiffQueries.h"

#include "snapshot/uSnapshotSchema.h"

namespace hx {

namespace {

constexpr char kLikeEscape = '!';

std::string In(const char* ADb, const char* ATable) { return std::string(ADb) + "." + ATable; }

}  // namespace

const char* const kAttachNewerSql = "ATTACH DATABASE :file AS b";

// The joins look up one file's index once per row of the other, so both files' pages stay in
// the page cache (64 MiB each at most; the memory goes as soon as the connection closes).
const char* const kComparePragmas[] = {
    kQueryOnlyPragma,
    "PRAGMA main.cache_size=-65536",
    "PRAGMA b.cache_size=-65536",
};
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

std::string EscapeLike(std::string_view AText) {
  std::string result;
  result.reserve(AText.size() + 4);
  for (char c : AText) {
    if (c == '%' || c == '_' || c == kLikeEscape) result += kLikeEscape;
    result += c;
  }
  return result;
}

std::string LikeBelowPattern(std::string_view APrefix) { return EscapeLike(APrefix) + "\\%"; }

std::string LikeStartingPattern(std::string_view APrefix) { return EscapeLike(APrefix) + "%"; }

std::string VolatileEnvironmentPattern() {
  return EscapeLike("HKEY_USERS\\") + "%" + EscapeLike("\\Volatile Environment");
}

const char* const kFilesAddedSql =
    "SELECT b.path, b.is_dir, b.size, b.mtime, b.attrs FROM b.files b LEFT JOIN main.files a ON a.path = b.path "
    "WHERE a.path IS NULL";
const char* const kFilesRemovedSql =
    "SELECT a.path, a.is_dir, a.size, a.mtime, a.attrs FROM main.files a LEFT JOIN b.files b ON a.path = b.path "
    "WHERE b.path IS NULL";
const char* const kFilesModifiedSql =
    "SELECT b.path, a.is_dir AS a_dir, a.size AS a_size, a.mtime AS a_mtime, a.attrs AS a_attrs, b.is_dir AS b_dir, "
    "b.size AS b_size, b.mtime AS b_mtime, b.attrs AS b_attrs FROM b.files b JOIN main.files a ON a.path = b.path "
    "WHERE a.is_dir <> b.is_dir OR a.size <> b.size OR a.mtime <> b.mtime OR a.attrs <> b.attrs";

const char* const kKeysAddedSql =
    "SELECT b.path FROM b.reg_keys b LEFT JOIN main.reg_keys a ON a.path = b.path WHERE a.path IS NULL";
const char* const kKeysRemovedSql =
    "SELECT a.path FROM main.reg_keys a LEFT JOIN b.reg_keys b ON a.path = b.path WHERE b.path IS NULL";
const char* const kValuesAddedSql =
    "SELECT bk.path, bv.name, bv.vtype, bv.data FROM b.reg_values bv JOIN b.reg_keys bk ON bk.id = bv.key_id "
    "LEFT JOIN main.reg_keys ak ON ak.path = bk.path LEFT JOIN main.reg_values av ON av.key_id = ak.id AND "
    "av.name = bv.name WHERE av.key_id IS NULL";
const char* const kValuesRemovedSql =
    "SELECT ak.path, av.name, av.vtype, av.data FROM main.reg_values av JOIN main.reg_keys ak ON ak.id = av.key_id "
    "LEFT JOIN b.reg_keys bk ON bk.path = ak.path LEFT JOIN b.reg_values bv ON bv.key_id = bk.id AND "
    "bv.name = av.name WHERE bv.key_id IS NULL";
const char* const kValuesModifiedSql =
    "SELECT bk.path, bv.name, av.vtype AS oldtype, bv.vtype AS newtype, av.data AS olddata, bv.data AS newdata "
    "FROM b.reg_values bv JOIN b.reg_keys bk ON bk.id = bv.key_id JOIN main.reg_keys ak ON ak.path = bk.path "
    "JOIN main.reg_values av ON av.key_id = ak.id AND av.name = bv.name WHERE av.vtype <> bv.vtype OR "
    "av.data IS NOT bv.data";

const char* const kObjectsAddedSql =
    "SELECT b.key, b.name, b.d1, b.d2, b.d3, b.d4 FROM b.objects b LEFT JOIN main.objects a ON a.kind = b.kind AND "
    "a.key = b.key WHERE b.kind = :kind AND a.key IS NULL";
const char* const kObjectsRemovedSql =
    "SELECT a.key, a.name, a.d1, a.d2, a.d3, a.d4 FROM main.objects a LEFT JOIN b.objects b ON b.kind = a.kind AND "
    "b.key = a.key WHERE a.kind = :kind AND b.key IS NULL";
const char* const kObjectsModifiedSql =
    "SELECT b.name AS bname, a.name AS aname, a.d1 AS ad1, a.d2 AS ad2, a.d3 AS ad3, a.d4 AS ad4, b.d1 AS bd1, "
    "b.d2 AS bd2, b.d3 AS bd3, b.d4 AS bd4 FROM b.objects b JOIN main.objects a ON a.kind = b.kind AND "
    "a.key = b.key WHERE b.kind = :kind AND (COALESCE(a.name, '') <> COALESCE(b.name, '') OR "
    "COALESCE(a.d1, '') <> COALESCE(b.d1, '') OR COALESCE(a.d2, '') <> COALESCE(b.d2, '') OR "
    "COALESCE(a.d3, '') <> COALESCE(b.d3, '') OR COALESCE(a.d4, '') <> COALESCE(b.d4, ''))";

}  // namespace hx
