/*
 * Holds the SQL that builds, fills and reads a snapshot database. Tables are created without
 * secondary indexes, rows go in through named parameters, and the indexes come last, so a
 * duplicate row surfaces when its unique index is built and not at its insert. Paths, value names
 * and object keys compare without ASCII case in columns and indexes alike, which lets a plain
 * equality search use the index.
 */
#include "snapshot/uSnapshotSchema.h"

namespace hx {

// Larger pages than SQLite's 4 KiB: a capture writes hundreds of megabytes in order and the
// index build reads them back, and every page is one file call (costly under emulation layers,
// never free); readers of the file take its page size as it comes.
const char* const kWritePragmas[5] = {
    "PRAGMA page_size=32768",
    "PRAGMA journal_mode=OFF",
    "PRAGMA synchronous=OFF",
    "PRAGMA temp_store=MEMORY",
    "PRAGMA locking_mode=EXCLUSIVE",
};

// reg_values.key_id refers to reg_keys.id, but no foreign key enforces it, so the inserting code
// has to keep the two in step. IF NOT EXISTS leaves a table that is already there as it is,
// whatever its columns.
const char* const kCreateTables[6] = {
    "CREATE TABLE IF NOT EXISTS meta(  schema_version INTEGER NOT NULL,  snapshot_name TEXT NOT NULL,  "
    "computer_name TEXT,  os_caption TEXT,  os_version TEXT,  os_build TEXT,  architecture TEXT,  "
    "created_local TEXT,  scope_description TEXT,  elapsed_ms BIGINT,  reg_keys BIGINT,  reg_values BIGINT,  "
    "folders BIGINT,  files BIGINT,  programs BIGINT,  services BIGINT,  drivers BIGINT,  warnings BIGINT,  "
    "fully_completed INTEGER)",
    "CREATE TABLE IF NOT EXISTS reg_keys(  id INTEGER PRIMARY KEY,  path TEXT NOT NULL COLLATE NOCASE)",
    "CREATE TABLE IF NOT EXISTS reg_values(  key_id INTEGER NOT NULL,  name TEXT NOT NULL COLLATE NOCASE,  "
    "vtype INTEGER NOT NULL,  data TEXT)",
    "CREATE TABLE IF NOT EXISTS files(  path TEXT NOT NULL COLLATE NOCASE,  is_dir INTEGER NOT NULL,  "
    "size BIGINT NOT NULL,  mtime BIGINT NOT NULL,  attrs BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS objects(  kind TEXT NOT NULL COLLATE NOCASE,  key TEXT NOT NULL COLLATE NOCASE,  "
    "name TEXT,  d1 TEXT,  d2 TEXT,  d3 TEXT,  d4 TEXT)",
    "CREATE TABLE IF NOT EXISTS warnings(  id INTEGER PRIMARY KEY,  section TEXT,  detail TEXT)",
};

// A unique index cannot be built over rows equal under its collation, such as files C:\Temp and
// c:\temp. In idx_objects_key, kind names no collation and takes NOCASE from its column.
const char* const kCreateIndexes[5] = {
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_reg_keys_path ON reg_keys(path COLLATE NOCASE)",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_reg_values_name ON reg_values(key_id, name COLLATE NOCASE)",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_files_path ON files(path COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS idx_reg_values_key ON reg_values(key_id)",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_objects_key ON objects(kind, key COLLATE NOCASE)",
};

// The caller supplies the id, so it can use the same number as key_id without asking SQLite for
// it.
const char* const kInsertRegKeySql = "INSERT INTO reg_keys(id, path) VALUES(:id, :path)";
const char* const kInsertRegValueSql =
    "INSERT INTO reg_values(key_id, name, vtype, data) VALUES(:key_id, :name, :vtype, :data)";
const char* const kInsertFileSql =
    "INSERT INTO files(path, is_dir, size, mtime, attrs) VALUES(:path, :is_dir, :size, :mtime, :attrs)";
const char* const kInsertObjectSql =
    "INSERT INTO objects(kind, key, name, d1, d2, d3, d4) VALUES(:kind, :key, :name, :d1, :d2, :d3, :d4)";
// Without an id, SQLite numbers the rows itself, from 1 in an empty table.
const char* const kInsertWarningSql = "INSERT INTO warnings(section, detail) VALUES(:section, :detail)";

const char* const kInsertMetaSql =
    "INSERT INTO meta(schema_version, snapshot_name, computer_name, os_caption, os_version, os_build, "
    "architecture, created_local, scope_description, elapsed_ms, reg_keys, reg_values, folders, files, programs, "
    "services, drivers, warnings, fully_completed) VALUES(:schema_version, :snapshot_name, :computer_name, "
    ":os_caption, :os_version, :os_build, :architecture, :created_local, :scope_description, :elapsed_ms, "
    ":reg_keys, :reg_values, :folders, :files, :programs, :services, :drivers, :warnings, :fully_completed)";

// Rows HKLM\App and hklm\app form one group with c = 2, the case that makes idx_reg_keys_path
// fail; one such path is enough to name the problem.
const char* const kDuplicateKeySql =
    "SELECT path, COUNT(*) AS c FROM reg_keys GROUP BY path COLLATE NOCASE HAVING COUNT(*) > 1 LIMIT 1";

// ReadSnapshotMeta reads these columns by position, 0 for schema_version to 18 for
// fully_completed, so a changed order here needs the same change there.
const char* const kSelectMetaSql =
    "SELECT schema_version, snapshot_name, computer_name, os_caption, os_version, os_build, architecture, "
    "created_local, scope_description, elapsed_ms, reg_keys, reg_values, folders, files, programs, services, "
    "drivers, warnings, fully_completed FROM meta LIMIT 1";

}  // namespace hx
