#include "viewer/uSnapshotBrowser.h"

#include <array>
#include <cinttypes>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {
namespace {

struct TCategoryDef {
  const char* From;
  std::string Condition;  // empty: no category condition
  std::vector<const char*> SearchColumns;
  const char* Select;
  const char* OrderBy;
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
    {"reg_keys k", "", {"k.path"}, "k.path", "k.path COLLATE NOCASE", "Registry keys", {"Key path"}, {820}},
    {"reg_values v JOIN reg_keys k ON k.id = v.key_id",
     "",
     {"k.path", "v.name", "v.data"},
     "k.path, v.name, v.vtype, v.data",
     "k.path COLLATE NOCASE, v.name COLLATE NOCASE",
     "Registry values",
     {"Key path", "Value name", "Type", "Data"},
     {370, 160, 100, 520}},
    {"files f",
     "f.is_dir <> 0",
     {"f.path"},
     "f.path, f.mtime, f.attrs",
     "f.path COLLATE NOCASE",
     "Folders",
     {"Folder path", "Modified", "Attributes"},
     {620, 150, 120}},
    {"files f",
     "f.is_dir = 0",
     {"f.path"},
     "f.path, f.size, f.mtime, f.attrs",
     "f.path COLLATE NOCASE",
     "Files",
     {"File path", "Size", "Modified", "Attributes"},
     {520, 90, 150, 120}},
    {"objects o",
     KindCondition(acPrograms),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3", "o.d4"},
     "o.name, o.d1, o.d2, o.d3, o.d4, o.key",
     "o.name COLLATE NOCASE, o.key COLLATE NOCASE",
     "Programs",
     {"Name", "Version", "Publisher", "Install location", "Uninstall command", "Stable key"},
     {220, 100, 160, 230, 230, 230}},
    {"objects o",
     KindCondition(acServices),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3"},
     "o.key, o.name, o.d1, o.d2, o.d3",
     "o.name COLLATE NOCASE, o.key COLLATE NOCASE",
     "Services",
     {"Service key", "Display name", "Image path", "Start type", "Type"},
     {180, 200, 320, 130, 180}},
    {"objects o",
     KindCondition(acDrivers),
     {"o.key", "o.name", "o.d1", "o.d2", "o.d3"},
     "o.key, o.name, o.d1, o.d2, o.d3",
     "o.name COLLATE NOCASE, o.key COLLATE NOCASE",
     "Drivers",
     {"Service key", "Display name", "Image path", "Start type", "Type"},
     {180, 200, 320, 130, 180}},
    {"warnings w",
     "",
     {"w.section", "w.detail"},
     "w.section, w.detail",
     "w.id",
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
         def.OrderBy + " LIMIT " + std::to_string(ALimit) + " OFFSET " + std::to_string(AOffset);
}

// Pages are read on the window's thread: a view standing in for a table could hold it for
// minutes, so the tables are checked once, here, by the file's name.
TSnapshotBrowser::TSnapshotBrowser(const std::string& APath) : FConn(OpenSnapshotReadOnly(APath)) {
  try {
    RequireSnapshotTables(FConn, "main", APath, {"reg_keys", "reg_values", "files", "objects", "warnings"});
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(APath, APath + " could not be read: " + e.Message() + ".");
  }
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
