#include "viewer/uSnapshotBrowser.h"

#include <algorithm>
#include <array>
#include <cinttypes>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "snapshot/uSnapshotSchema.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {
namespace {

struct TCategoryDef {
  const char* From;
  std::string Condition;  // empty: no category condition
  std::vector<const char*> SearchColumns;
  const char* Select;
  // The ORDER BY columns: text columns compared with NOCASE, then a unique integer that breaks
  // ties, so that the order is total and a page can continue from the row before it.
  std::vector<const char*> SortColumns;
  const char* RowId;
  bool NullableSort;  // a sort column may hold NULL
  const char* Caption;
  std::vector<const char*> Columns;
  std::vector<int> Widths;
};

std::string KindCondition(TAppCategory ACategory) {
  return std::string("o.kind = '") + ObjectKindName(ACategory) + "'";
}

// One row per category, in TViewCategory order: the statements, the window's captions and the
// column widths at 96 DPI all come from here.
const std::array<TCategoryDef, kViewCategoryCount> kCategories = {{
    {"reg_keys k", "", {"k.path"}, "k.path", {"k.path"}, "k.id", false, "Registry keys", {"Key path"}, {820}},
    {"reg_values v JOIN reg_keys k ON k.id = v.key_id",
     "",
     {"k.path", "v.name", "v.data"},
     "k.path, v.name, v.vtype, v.data",
     {"k.path", "v.name"},
     "v.rowid",
     false,
     "Registry values",
     {"Key path", "Value name", "Type", "Data"},
     {370, 160, 100, 520}},
    {"files f",
     "f.is_dir <> 0",
     {"f.path"},
     "f.path, f.mtime, f.attrs",
     {"f.path"},
     "f.rowid",
     false,
     "Folders",
     {"Folder path", "Modified", "Attributes"},
     {620, 150, 120}},
    {"files f",
     "f.is_dir = 0",
     {"f.path"},
     "f.path, f.size, f.mtime, f.attrs",
     {"f.path"},
     "f.rowid",
     false,
     "Files",
     {"File path", "Size", "Modified", "Attributes"},
     {520, 90, 150, 120}},
    {"objects o",
     KindCondition(acPrograms),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3", "o.d4"},
     "o.name, o.d1, o.d2, o.d3, o.d4, o.key",
     {"o.name", "o.key"},
     "o.rowid",
     true,
     "Programs",
     {"Name", "Version", "Publisher", "Install location", "Uninstall command", "Stable key"},
     {220, 100, 160, 230, 230, 230}},
    {"objects o",
     KindCondition(acServices),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3"},
     "o.key, o.name, o.d1, o.d2, o.d3",
     {"o.name", "o.key"},
     "o.rowid",
     true,
     "Services",
     {"Service key", "Display name", "Image path", "Start type", "Type"},
     {180, 200, 320, 130, 180}},
    {"objects o",
     KindCondition(acDrivers),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3"},
     "o.key, o.name, o.d1, o.d2, o.d3",
     {"o.name", "o.key"},
     "o.rowid",
     true,
     "Drivers",
     {"Service key", "Display name", "Image path", "Start type", "Type"},
     {180, 200, 320, 130, 180}},
    {"warnings w",
     "",
     {"w.section", "w.detail"},
     "w.section, w.detail",
     {},
     "w.id",
     false,
     "Warnings",
     {"Section", "Detail"},
     {160, 700}},
}};

const TCategoryDef& Def(TViewCategory category) {
  const auto index = static_cast<std::size_t>(category);
  if (index >= kCategories.size()) throw Exception("Unknown snapshot category.");
  return kCategories[index];
}

std::string SearchCondition(const TCategoryDef& def) {
  std::string text = "(";
  bool first = true;
  for (const char* column : def.SearchColumns) {
    if (!first) text += " OR ";
    first = false;
    text += "instr(lower(COALESCE(";
    text += column;
    text += ", '' )), lower(:q)) > 0";
  }
  return text + ")";
}

// "a COLLATE NOCASE, b COLLATE NOCASE, rowid", each term followed by suffix (" DESC").
std::string OrderByText(const TCategoryDef& def, const char* suffix) {
  std::string text;
  for (const char* column : def.SortColumns) {
    text += column;
    text += " COLLATE NOCASE";
    text += suffix;
    text += ", ";
  }
  return text + def.RowId + suffix;
}

// The rows strictly after (or before) the key: for sort columns c0, c1 and the row id r,
// "c0 >= :k0 AND (c0 > :k0 OR (c0 = :k0 AND (c1 > :k1 OR (c1 = :k1 AND r > :kr))))". The
// leading ">=" is what lets SQLite seek in the NOCASE index instead of walking to the key.
// SQLite orders NULL before text and a blob after it, and a comparison with a blob follows that
// order, so only NULLs need a word: they lie before every text, where "<" does not find them.
std::string KeyCondition(const TCategoryDef& def, bool after) {
  const char* strict = after ? " > " : " < ";
  const bool nulls = !after && def.NullableSort;
  std::string tail = std::string(def.RowId) + strict + ":kr";
  for (std::size_t i = def.SortColumns.size(); i-- > 0;) {
    const std::string column = std::string(def.SortColumns[i]) + " COLLATE NOCASE";
    const std::string param = ":k" + std::to_string(i);
    tail = "(" + (nulls ? std::string(def.SortColumns[i]) + " IS NULL OR " : std::string()) + column + strict +
           param + " OR (" + column + " = " + param + " AND " + tail + "))";
  }
  if (def.SortColumns.empty() || nulls) return tail;
  return std::string(def.SortColumns[0]) + " COLLATE NOCASE" + (after ? " >= " : " <= ") + ":k0 AND " + tail;
}

// The selected columns followed by the sort key: its text columns, the row id and whether every
// text column really holds text (a NULL or a blob cannot be continued from with a comparison).
std::string KeyedSelect(const TCategoryDef& def) {
  std::string text = def.Select;
  std::string usable;
  for (const char* column : def.SortColumns) {
    text += ", ";
    text += column;
    if (!usable.empty()) usable += " AND ";
    usable += std::string("typeof(") + column + ") = 'text'";
  }
  text += std::string(", ") + def.RowId;
  return text + ", " + (usable.empty() ? std::string("1") : "(" + usable + ")");
}

std::string AttributesText(int64_t attributes) {
  return Format("0x%" PRIX64, static_cast<uint64_t>(attributes));
}

// Opens the statement with the search term bound; the term must outlive the statement's steps.
TSqliteStatement PrepareWithSearch(TSqliteConnection& conn, const std::string& sql, const std::string& term) {
  TSqliteStatement query = conn.Prepare(sql);
  if (!term.empty()) query.BindText(":q", term);
  return query;
}

TPageRow FormatRow(TViewCategory category, const TSqliteStatement& query, int columns) {
  TPageRow row;
  row.reserve(static_cast<std::size_t>(columns));
  switch (category) {
    case vcRegValues: {
      const auto type = static_cast<uint32_t>(query.ColumnInt64(2));
      std::string name = query.ColumnText(1);
      row.push_back(query.ColumnText(0));
      row.push_back(name.empty() ? "(Default)" : std::move(name));
      row.push_back(RegTypeName(type));
      row.push_back(UnsignedNumberDisplay(type, query.ColumnText(3)));
      break;
    }
    case vcFolders:
      row.push_back(query.ColumnText(0));
      row.push_back(FileTimeToText(query.ColumnInt64(1)));
      row.push_back(AttributesText(query.ColumnInt64(2)));
      break;
    case vcFiles:
      row.push_back(query.ColumnText(0));
      row.push_back(FormatByteSize(query.ColumnInt64(1)));
      row.push_back(FileTimeToText(query.ColumnInt64(2)));
      row.push_back(AttributesText(query.ColumnInt64(3)));
      break;
    default:
      for (int column = 0; column < columns; ++column) row.push_back(query.ColumnText(column));
      break;
  }
  return row;
}

}  // namespace

std::string SearchTerm(std::string_view ASearch) { return TrimControl(ASearch); }

std::string WherePart(TViewCategory ACategory, std::string_view ASearch) {
  const TCategoryDef& def = Def(ACategory);
  const bool hasCondition = !def.Condition.empty();
  const bool hasSearch = !SearchTerm(ASearch).empty();
  if (hasCondition && hasSearch) return std::string(" WHERE (") + def.Condition + ") AND " + SearchCondition(def);
  if (hasCondition) return std::string(" WHERE ") + def.Condition;
  if (hasSearch) return " WHERE " + SearchCondition(def);
  return "";
}

std::string CountSql(TViewCategory ACategory, std::string_view ASearch) {
  return std::string("SELECT COUNT(*) FROM ") + Def(ACategory).From + WherePart(ACategory, ASearch);
}

std::string PageSql(TViewCategory ACategory, std::string_view ASearch, int64_t AOffset, int64_t ALimit) {
  const TCategoryDef& def = Def(ACategory);
  return std::string("SELECT ") + def.Select + " FROM " + def.From + WherePart(ACategory, ASearch) + " ORDER BY " +
         OrderByText(def, "") + " LIMIT " + std::to_string(ALimit) + " OFFSET " + std::to_string(AOffset);
}

std::string KeyedPageSql(TViewCategory ACategory, std::string_view ASearch, TPageStart AStart, int64_t AOffset,
                         int64_t ALimit) {
  const TCategoryDef& def = Def(ACategory);
  std::string where = WherePart(ACategory, ASearch);
  if (AStart != psOffset) {
    const std::string keys = KeyCondition(def, AStart == psAfter);
    where = where.empty() ? " WHERE " + keys : " WHERE (" + where.substr(7) + ") AND " + keys;
  }
  std::string sql = std::string("SELECT ") + KeyedSelect(def) + " FROM " + def.From + where + " ORDER BY " +
                    OrderByText(def, AStart == psBefore ? " DESC" : "") + " LIMIT " + std::to_string(ALimit);
  if (AStart == psOffset) sql += " OFFSET " + std::to_string(AOffset);
  return sql;
}

// Pages are read on the window's thread: a view standing in for a table could hold it for
// minutes, so the tables are checked once, here, by the file's name.
TSnapshotBrowser::TSnapshotBrowser(const std::string& APath) : FConn(OpenSnapshotReadOnly(APath)) {
  try {
    RequireSnapshotTables(FConn, "main", APath, {"reg_keys", "reg_values", "files", "objects", "warnings"});
    RefuseNewerVersion(APath);
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(APath, APath + " could not be read: " + e.Message() + ".");
  }
}

// The tables of a newer version may mean something else. Pages never need the meta row, so one
// that is missing or spoilt is left alone, as it was before the version was looked at.
void TSnapshotBrowser::RefuseNewerVersion(const std::string& APath) {
  try {
    RequireSnapshotTables(FConn, "main", APath, {"meta"});
  } catch (const ESnapshotFileError&) {
    return;
  }
  TSqliteStatement query = FConn.Prepare("SELECT schema_version FROM meta LIMIT 1");
  if (query.Step() && query.ColumnInt64(0) > kSnapshotSchemaVersion)
    throw ESnapshotFileError(APath, APath + ": This snapshot was created by a newer version of Halvexa.");
}

int64_t TSnapshotBrowser::Count(TViewCategory ACategory, std::string_view ASearch) {
  const std::string term = SearchTerm(ASearch);
  TSqliteStatement query = PrepareWithSearch(FConn, CountSql(ACategory, ASearch), term);
  return query.Step() ? query.ColumnInt64(0) : 0;
}

void TSnapshotBrowser::LoadPage(TViewCategory ACategory, std::string_view ASearch, int64_t AOffset, int64_t ALimit,
                                TPageRows& ARows) {
  ARows.clear();
  const std::string term = SearchTerm(ASearch);
  TSqliteStatement query = PrepareWithSearch(FConn, PageSql(ACategory, ASearch, AOffset, ALimit), term);
  const int columns = static_cast<int>(Def(ACategory).Columns.size());
  TPageRows rows;
  while (query.Step()) rows.push_back(FormatRow(ACategory, query, columns));
  ARows = std::move(rows);
}

void TSnapshotBrowser::LoadKeyedPage(TViewCategory ACategory, std::string_view ASearch, TPageStart AStart,
                                     const TPageKey& AKey, int64_t AOffset, int64_t ALimit, TKeyedPage& APage) {
  APage = TKeyedPage();
  const TCategoryDef& def = Def(ACategory);
  if (AStart != psOffset && (!AKey.Usable || AKey.Texts.size() != def.SortColumns.size()))
    throw Exception("The page cannot continue from a row without a comparable sort key.");
  const std::string term = SearchTerm(ASearch);
  TSqliteStatement query =
      PrepareWithSearch(FConn, KeyedPageSql(ACategory, ASearch, AStart, AOffset, ALimit), term);
  if (AStart != psOffset) {
    for (std::size_t i = 0; i < AKey.Texts.size(); ++i)
      query.BindText(query.ParamIndex((":k" + std::to_string(i)).c_str()), AKey.Texts[i]);
    query.BindInt64(":kr", AKey.RowId);
  }
  const int columns = static_cast<int>(def.Columns.size());
  const int keyColumns = static_cast<int>(def.SortColumns.size());
  TKeyedPage page;
  std::vector<TPageKey> keys;
  while (query.Step()) {
    page.Rows.push_back(FormatRow(ACategory, query, columns));
    TPageKey key;
    for (int i = 0; i < keyColumns; ++i) key.Texts.push_back(query.ColumnText(columns + i));
    key.RowId = query.ColumnInt64(columns + keyColumns);
    key.Usable = query.ColumnInt64(columns + keyColumns + 1) != 0;
    // Only the two ends of the page are kept.
    if (keys.size() < 2) keys.push_back(std::move(key));
    else keys[1] = std::move(key);
  }
  if (AStart == psBefore) {
    std::reverse(page.Rows.begin(), page.Rows.end());
    if (keys.size() == 2) std::swap(keys[0], keys[1]);
  }
  if (!keys.empty()) {
    page.First = keys.front();
    page.Last = keys.back();
  }
  APage = std::move(page);
}

std::string CategoryCaption(TViewCategory ACategory) { return Def(ACategory).Caption; }

std::vector<std::string> CategoryColumns(TViewCategory ACategory) {
  const TCategoryDef& def = Def(ACategory);
  return {def.Columns.begin(), def.Columns.end()};
}

std::vector<int> CategoryColumnWidths(TViewCategory ACategory) {
  const TCategoryDef& def = Def(ACategory);
  return def.Widths;
}

}  // namespace hx
