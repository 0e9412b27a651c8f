// The walk of the comparison: both files' rows of a table in the order of their unique NOCASE
// index, side by side, so that one comparison per step tells a row found on one side only from
// a row found on both. The rows of the first change kind of a category leave during the walk;
// the others are noted by rowid and fetched again once it ends, which keeps the change kinds in
// their fixed order while every table is read only once. Values are walked key by key in key id
// order instead, and leave in the order their file holds them (see CompareRegistry).
#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "compare/uDiffQueries.h"
#include "compare/uDiffRows.h"
#include "compare/uSnapshotDiffWalk.h"
#include "model/uUtil.h"
#include "snapshot/uSnapshotFileErrors.h"

namespace hx {

namespace {

using TRowids = std::vector<int64_t>;
using TRowidPairs = std::vector<std::pair<int64_t, int64_t>>;  // older, newer

// A key of the key walk by its id in each file that holds it.
struct TKeyPair {
  int64_t Older, Newer;
  bool InNewer;
};

// The unique indexes the walk stands on: their order is its order, and their uniqueness is what
// lets one step pair at most one row of each side.
struct TWalkIndex {
  const char* Table;
  std::vector<const char*> Columns;  // the text ones must sort by NOCASE
};

const TWalkIndex kWalkIndexes[] = {
    {"reg_keys", {"path"}},
    {"reg_values", {"key_id", "name"}},
    {"files", {"path"}},
    {"objects", {"kind", "key"}},
};

bool HasUniqueIndex(TSqliteConnection& AConn, const char* ADb, const TWalkIndex& AIndex) {
  TSqliteStatement list =
      AConn.Prepare("SELECT name FROM pragma_index_list(:table, :db) WHERE \"unique\" = 1 AND partial = 0");
  list.BindText(":table", AIndex.Table);
  list.BindText(":db", ADb);
  TSqliteStatement columns =
      AConn.Prepare("SELECT name, coll FROM pragma_index_xinfo(:index, :db) WHERE key = 1 ORDER BY seqno");
  while (list.Step()) {
    const std::string index = list.ColumnText(0);
    columns.BindText(":index", index);
    columns.BindText(":db", ADb);
    std::size_t count = 0;
    bool fits = true;
    while (columns.Step()) {
      if (count >= AIndex.Columns.size() || !SameTextAscii(columns.ColumnView(0), AIndex.Columns[count]) ||
          (std::string_view(AIndex.Columns[count]) != "key_id" && !SameTextAscii(columns.ColumnView(1), "NOCASE")))
        fits = false;
      ++count;
    }
    columns.Reset();
    if (fits && count == AIndex.Columns.size()) return true;
  }
  return false;
}

std::string ColumnList(const TWalkIndex& AIndex) {
  std::string text;
  for (const char* column : AIndex.Columns) {
    if (!text.empty()) text += ", ";
    text += column;
  }
  return text;
}

// Whether two cells differ as the statements of the comparison define it: "<>" for the integer
// columns (NULL is never different), "IS NOT" for value data (NULL differs from empty text),
// and "COALESCE(x, '') <>" for the object texts. Text compares byte for byte (BINARY).
enum TCellRule { crNotEqual, crIsNot, crNullIsEmpty };

bool CellsDiffer(const TSqliteStatement& A, int AColumn, const TSqliteStatement& B, int BColumn, TCellRule ARule) {
  int ta = A.ColumnType(AColumn), tb = B.ColumnType(BColumn);
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) return A.ColumnInt64(AColumn) != B.ColumnInt64(BColumn);
  if (ARule == crNullIsEmpty) {
    if (ta == SQLITE_NULL) ta = SQLITE_TEXT;
    if (tb == SQLITE_NULL) tb = SQLITE_TEXT;
  }
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ARule == crNotEqual ? false : ta != tb;
  const bool numericA = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
  const bool numericB = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
  if (numericA && numericB) {
    if (ta == SQLITE_FLOAT && tb == SQLITE_FLOAT) return A.ColumnDouble(AColumn) != B.ColumnDouble(BColumn);
    // An integer and a real: equal only when the real holds exactly that integer.
    const int64_t i = ta == SQLITE_INTEGER ? A.ColumnInt64(AColumn) : B.ColumnInt64(BColumn);
    const double r = ta == SQLITE_FLOAT ? A.ColumnDouble(AColumn) : B.ColumnDouble(BColumn);
    return !(r >= -9223372036854775808.0 && r < 9223372036854775808.0 && static_cast<int64_t>(r) == i &&
             static_cast<double>(i) == r);
  }
  if (ta != tb) return true;
  return A.ColumnView(AColumn) != B.ColumnView(BColumn);
}

TFileFacts FileFactsAt(const TSqliteStatement& AQuery, int AFirst) {
  return {AQuery.ColumnInt64(AFirst) != 0, AQuery.ColumnInt64(AFirst + 1), AQuery.ColumnInt64(AFirst + 2),
          AQuery.ColumnInt64(AFirst + 3)};
}

TObjectFacts ObjectFactsAt(const TSqliteStatement& AQuery, int AFirst) {
  return {AQuery.ColumnView(AFirst), AQuery.ColumnView(AFirst + 1), AQuery.ColumnView(AFirst + 2),
          AQuery.ColumnView(AFirst + 3), AQuery.ColumnView(AFirst + 4)};
}

uint32_t TypeAt(const TSqliteStatement& AQuery, int AColumn) {
  return static_cast<uint32_t>(AQuery.ColumnInt64(AColumn));
}

// A walk statement standing on its current row, with the row's key (the text the walk orders
// by) read once; reset when it goes, so that no read stays open after its table is done, also
// when a row's delivery raises.
class TCursor {
public:
  TCursor(TSqliteStatement& AQuery, int AKeyColumn, const std::string& APath, const char* ATable)
      : FQuery(AQuery), FKeyColumn(AKeyColumn), FPath(APath), FTable(ATable) {
    Next();
  }
  ~TCursor() { FQuery.Reset(); }
  TCursor(const TCursor&) = delete;
  TCursor& operator=(const TCursor&) = delete;

  bool Has() const { return FHas; }
  void Next() {
    FHas = FQuery.Step();
    if (!FHas) return;
    // The index sorts text by NOCASE, which CompareNoCase repeats; anything else (a blob)
    // would sort elsewhere and is refused.
    if (FQuery.ColumnType(FKeyColumn) != SQLITE_TEXT)
      throw ESnapshotFileError(FPath, FPath + " is not a Halvexa snapshot: its table " + FTable +
                                          " holds a name or path that is not text.");
    FKey = FQuery.ColumnView(FKeyColumn);
  }
  const TSqliteStatement& Row() const { return FQuery; }
  int64_t Int(int AColumn) const { return FQuery.ColumnInt64(AColumn); }
  std::string_view Key() const { return FKey; }

private:
  TSqliteStatement& FQuery;
  int FKeyColumn;
  const std::string& FPath;
  const char* FTable;
  bool FHas = false;
  std::string_view FKey;
};

// Where the two cursors stand against each other: negative when A's row comes first (or B has
// none left), positive when B's does, zero when both rows have the same key.
int Order(const TCursor& A, const TCursor& B) {
  if (!A.Has()) return 1;
  if (!B.Has()) return -1;
  return CompareNoCase(A.Key(), B.Key());
}

// Walks two cursors side by side in key order, one step per row: AOlderOnly for a row only A
// has, ANewerOnly for one only B has, ABoth for a pair with the same key; each is called with
// the cursors standing on those rows, which move on afterwards.
template <typename TOlderOnly, typename TNewerOnly, typename TBoth>
void MergeWalk(TCursor& A, TCursor& B, TOlderOnly AOlderOnly, TNewerOnly ANewerOnly, TBoth ABoth) {
  while (A.Has() || B.Has()) {
    const int order = Order(A, B);
    if (order < 0) {
      AOlderOnly();
      A.Next();
    } else if (order > 0) {
      ANewerOnly();
      B.Next();
    } else {
      ABoth();
      A.Next();
      B.Next();
    }
  }
}

// Whether any of the columns AFirst to ALast differs between the two rows.
bool RowsDiffer(const TCursor& A, const TCursor& B, int AFirst, int ALast, TCellRule ARule) {
  for (int column = AFirst; column <= ALast; ++column)
    if (CellsDiffer(A.Row(), column, B.Row(), column, ARule)) return true;
  return false;
}

// The row of a rowid the walk noted; the files are read-only, so it is still there.
TSqliteStatement& Fetch(TSqliteStatement& AQuery, int64_t AId, const std::string& APath) {
  AQuery.Reset();
  AQuery.BindInt64(1, AId);
  if (!AQuery.Step()) throw ESnapshotFileError(APath, APath + " changed while it was being compared.");
  return AQuery;
}

}  // namespace

void TSnapshotComparer::PrepareWalk() {
  FWalk = std::make_unique<TWalk>();
  for (auto [db, side] : {std::pair{kMainDb, &FWalk->Older}, std::pair{kNewerDb, &FWalk->Newer}}) {
    side->Path = db == kMainDb ? FPathA : FPathB;
    try {
      for (const TWalkIndex& index : kWalkIndexes)
        if (!HasUniqueIndex(FConn, db, index))
          throw ESnapshotFileError(side->Path, side->Path + " is not a Halvexa snapshot: its table " + index.Table +
                                                   " has no unique index on " + ColumnList(index) + ".");
      side->Files = FConn.Prepare(FilesWalkSql(db));
      side->Keys = FConn.Prepare(KeysWalkSql(db));
      side->Values = FConn.Prepare(ValuesWalkSql(db));
      side->KeyValues = FConn.Prepare(KeyValuesSql(db));
      side->Objects = FConn.Prepare(ObjectsWalkSql(db));
      side->FileById = FConn.Prepare(FileByRowidSql(db));
      side->KeyById = FConn.Prepare(KeyByIdSql(db));
      side->ValueById = FConn.Prepare(ValueByRowidSql(db));
      side->ObjectById = FConn.Prepare(ObjectByRowidSql(db));
    } catch (const ESqliteError& e) {
      throw ESnapshotFileError(side->Path, side->Path + " could not be read: " + e.Message() + ".");
    }
  }
}

void TSnapshotComparer::CloseWalk() noexcept { FWalk.reset(); }

void TSnapshotComparer::CompareFiles() {
  StartPhase("Comparing files");
  TWalkSide& older = FWalk->Older;
  TWalkSide& newer = FWalk->Newer;
  TRowids removed;
  TRowidPairs modified;
  {
    TCursor a(older.Files, 1, older.Path, "files"), b(newer.Files, 1, newer.Path, "files");
    MergeWalk(
        a, b, [&] { removed.push_back(a.Int(0)); },
        [&] { Deliver(OneSidedFileRow(dkAdded, b.Key(), FileFactsAt(b.Row(), 2))); },
        [&] {
          if (RowsDiffer(a, b, 2, 5, crNotEqual)) modified.emplace_back(a.Int(0), b.Int(0));
        });
  }
  for (const int64_t id : removed) {
    const TSqliteStatement& row = Fetch(older.FileById, id, older.Path);
    Deliver(OneSidedFileRow(dkRemoved, row.ColumnView(0), FileFactsAt(row, 1)));
  }
  older.FileById.Reset();
  for (const auto& [idA, idB] : modified) {
    const TSqliteStatement& rowA = Fetch(older.FileById, idA, older.Path);
    const TSqliteStatement& rowB = Fetch(newer.FileById, idB, newer.Path);
    Deliver(ModifiedFileRow(rowB.ColumnView(0), FileFactsAt(rowA, 1), FileFactsAt(rowB, 1)));
  }
  older.FileById.Reset();
  newer.FileById.Reset();
}

void TSnapshotComparer::CompareRegistry() {
  StartPhase("Comparing registry");
  TWalkSide& older = FWalk->Older;
  TWalkSide& newer = FWalk->Newer;
  TRowids removedKeys;
  std::vector<TKeyPair> keys, newerOnly;  // the keys of the older file, and the newer file's others
  {
    TCursor a(older.Keys, 1, older.Path, "reg_keys"), b(newer.Keys, 1, newer.Path, "reg_keys");
    MergeWalk(
        a, b,
        [&] {
          removedKeys.push_back(a.Int(0));
          keys.push_back({a.Int(0), 0, false});
        },
        [&] {
          Deliver(KeyRow(dkAdded, b.Key()));
          newerOnly.push_back({0, b.Int(0), true});
        },
        [&] { keys.push_back({a.Int(0), b.Int(0), true}); });
  }

  // The values are compared in key id order, the order they were written in: the older file's
  // in one pass along its (key_id, name) index, the newer file's key by key, which in a pair of
  // captures is much the same order. They leave in rowid order, each file's own order (the order
  // the statements gave them in), so that fetching them again reads the file from front to back.
  TRowids added, removed;
  TRowidPairs modified;
  std::sort(keys.begin(), keys.end(), [](const TKeyPair& x, const TKeyPair& y) { return x.Older < y.Older; });
  std::sort(newerOnly.begin(), newerOnly.end(),
            [](const TKeyPair& x, const TKeyPair& y) { return x.Newer < y.Newer; });
  {
    TCursor valueA(older.Values, 2, older.Path, "reg_values");
    // Values whose key_id names no key of the file, or is no whole number, are no key's.
    const auto ofKey = [&](int64_t AKey) {
      return valueA.Has() && valueA.Row().ColumnType(0) == SQLITE_INTEGER && valueA.Int(0) == AKey;
    };
    for (const TKeyPair& key : keys) {
      while (valueA.Has() && !ofKey(key.Older) &&
             (valueA.Row().ColumnType(0) != SQLITE_INTEGER || valueA.Int(0) < key.Older))
        valueA.Next();
      const auto inA = [&] { return ofKey(key.Older); };
      if (!key.InNewer) {
        for (; inA(); valueA.Next()) removed.push_back(valueA.Int(1));
        continue;
      }
      newer.KeyValues.BindInt64(1, key.Newer);
      TCursor valueB(newer.KeyValues, 2, newer.Path, "reg_values");
      for (;;) {
        const bool hasA = inA(), hasB = valueB.Has();
        if (!hasA && !hasB) break;
        const int name = !hasA ? 1 : !hasB ? -1 : CompareNoCase(valueA.Key(), valueB.Key());
        if (name < 0) {
          removed.push_back(valueA.Int(1));
          valueA.Next();
        } else if (name > 0) {
          added.push_back(valueB.Int(1));
          valueB.Next();
        } else {
          if (CellsDiffer(valueA.Row(), 3, valueB.Row(), 3, crNotEqual) ||
              CellsDiffer(valueA.Row(), 4, valueB.Row(), 4, crIsNot))
            modified.emplace_back(valueA.Int(1), valueB.Int(1));
          valueA.Next();
          valueB.Next();
        }
      }
    }
  }
  for (const TKeyPair& key : newerOnly) {
    newer.KeyValues.BindInt64(1, key.Newer);
    for (TCursor valueB(newer.KeyValues, 2, newer.Path, "reg_values"); valueB.Has(); valueB.Next())
      added.push_back(valueB.Int(1));
  }
  std::vector<TKeyPair>().swap(keys);
  std::vector<TKeyPair>().swap(newerOnly);
  std::sort(added.begin(), added.end());
  std::sort(removed.begin(), removed.end());
  std::sort(modified.begin(), modified.end(), [](const auto& x, const auto& y) { return x.second < y.second; });

  for (const int64_t id : removedKeys) Deliver(KeyRow(dkRemoved, Fetch(older.KeyById, id, older.Path).ColumnView(0)));
  older.KeyById.Reset();
  for (auto [kind, side, notes] : {std::tuple{dkAdded, &newer, &added}, std::tuple{dkRemoved, &older, &removed}}) {
    for (const int64_t id : *notes) {
      const TSqliteStatement& row = Fetch(side->ValueById, id, side->Path);
      Deliver(OneSidedValueRow(kind, row.ColumnView(0), row.ColumnView(1), TypeAt(row, 2), row.ColumnView(3)));
    }
    side->ValueById.Reset();
  }
  for (const auto& [idA, idB] : modified) {
    const TSqliteStatement& rowA = Fetch(older.ValueById, idA, older.Path);
    const TSqliteStatement& rowB = Fetch(newer.ValueById, idB, newer.Path);
    Deliver(ModifiedValueRow(rowB.ColumnView(0), rowB.ColumnView(1), TypeAt(rowA, 2), TypeAt(rowB, 2),
                             rowA.ColumnView(3), rowB.ColumnView(3)));
  }
  older.ValueById.Reset();
  newer.ValueById.Reset();
}

void TSnapshotComparer::CompareObjects(const char* AKind, TDiffCategory ACategory) {
  std::string phase = "Comparing ";
  phase += LowerAscii(AKind);
  StartPhase(phase + "s");
  TWalkSide& older = FWalk->Older;
  TWalkSide& newer = FWalk->Newer;
  TRowids removed;
  TRowidPairs modified;
  {
    for (TWalkSide* side : {&older, &newer}) side->Objects.BindText(":kind", AKind);
    TCursor a(older.Objects, 1, older.Path, "objects"), b(newer.Objects, 1, newer.Path, "objects");
    MergeWalk(
        a, b, [&] { removed.push_back(a.Int(0)); },
        [&] { Deliver(OneSidedObjectRow(ACategory, dkAdded, AKind, ObjectFactsAt(b.Row(), 2))); },
        [&] {
          if (RowsDiffer(a, b, 2, 6, crNullIsEmpty)) modified.emplace_back(a.Int(0), b.Int(0));
        });
  }
  for (const int64_t id : removed)
    Deliver(OneSidedObjectRow(ACategory, dkRemoved, AKind, ObjectFactsAt(Fetch(older.ObjectById, id, older.Path), 0)));
  older.ObjectById.Reset();
  for (const auto& [idA, idB] : modified) {
    const TSqliteStatement& rowA = Fetch(older.ObjectById, idA, older.Path);
    const TSqliteStatement& rowB = Fetch(newer.ObjectById, idB, newer.Path);
    Deliver(ModifiedObjectRow(ACategory, AKind, ObjectFactsAt(rowA, 0), ObjectFactsAt(rowB, 0)));
  }
  older.ObjectById.Reset();
  newer.ObjectById.Reset();
}

}  // namespace hx
