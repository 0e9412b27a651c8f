/*
 * Compares two snapshot files over one SQLite connection, the older as schema main and the newer
 * as schema b, with joins that let SQLite pair the rows. CompareTables runs files, then registry,
 * then the object kinds; each step prepares a statement into the single FQuery, steps through it
 * and hands the rows it builds to Deliver. Since FQuery is shared, a statement must be read to its
 * end before Query is called again. The two functions at the end set up a comparer that fills a
 * row list or feeds a sink.
 */
#include "compare/uStatementDiff.h"

#include "compare/uDiffRows.h"
#include "model/uUtil.h"

namespace hx {

// The LEFT JOIN gives a NULL a.path where the older file has no such path, and the WHERE keeps
// just those rows. The columns after the path must stay in the order FileFactsAt reads them.
const char* const kFilesAddedSql =
    "SELECT b.path, b.is_dir, b.size, b.mtime, b.attrs FROM b.files b LEFT JOIN main.files a ON a.path = b.path "
    "WHERE a.path IS NULL";
const char* const kFilesRemovedSql =
    "SELECT a.path, a.is_dir, a.size, a.mtime, a.attrs FROM main.files a LEFT JOIN b.files b ON a.path = b.path "
    "WHERE b.path IS NULL";
// Column 0 is the path, 1 to 4 are the older facts and 5 to 8 the newer ones; CompareFiles reads
// them by these positions, not by the aliases.
const char* const kFilesModifiedSql =
    "SELECT b.path, a.is_dir AS a_dir, a.size AS a_size, a.mtime AS a_mtime, a.attrs AS a_attrs, b.is_dir AS b_dir, "
    "b.size AS b_size, b.mtime AS b_mtime, b.attrs AS b_attrs FROM b.files b JOIN main.files a ON a.path = b.path "
    "WHERE a.is_dir <> b.is_dir OR a.size <> b.size OR a.mtime <> b.mtime OR a.attrs <> b.attrs";

const char* const kKeysAddedSql =
    "SELECT b.path FROM b.reg_keys b LEFT JOIN main.reg_keys a ON a.path = b.path WHERE a.path IS NULL";
const char* const kKeysRemovedSql =
    "SELECT a.path FROM main.reg_keys a LEFT JOIN b.reg_keys b ON a.path = b.path WHERE b.path IS NULL";
// Key ids belong to one file, so keys are matched by path first and values then by the other
// file's own key id. If the key itself is new, ak.id is NULL, nothing joins, and its values count
// as added too.
const char* const kValuesAddedSql =
    "SELECT bk.path, bv.name, bv.vtype, bv.data FROM b.reg_values bv JOIN b.reg_keys bk ON bk.id = bv.key_id "
    "LEFT JOIN main.reg_keys ak ON ak.path = bk.path LEFT JOIN main.reg_values av ON av.key_id = ak.id AND "
    "av.name = bv.name WHERE av.key_id IS NULL";
const char* const kValuesRemovedSql =
    "SELECT ak.path, av.name, av.vtype, av.data FROM main.reg_values av JOIN main.reg_keys ak ON ak.id = av.key_id "
    "LEFT JOIN b.reg_keys bk ON bk.path = ak.path LEFT JOIN b.reg_values bv ON bv.key_id = bk.id AND "
    "bv.name = av.name WHERE bv.key_id IS NULL";
// IS NOT treats NULL as a value: NULL against text is a change, NULL against NULL is none. With <>
// the first case would yield NULL and the row would be lost.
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
// COALESCE makes NULL and the empty string equal, so a field going from one to the other is no
// modification.
const char* const kObjectsModifiedSql =
    "SELECT b.name AS bname, a.name AS aname, a.d1 AS ad1, a.d2 AS ad2, a.d3 AS ad3, a.d4 AS ad4, b.d1 AS bd1, "
    "b.d2 AS bd2, b.d3 AS bd3, b.d4 AS bd4 FROM b.objects b JOIN main.objects a ON a.kind = b.kind AND "
    "a.key = b.key WHERE b.kind = :kind AND (COALESCE(a.name, '') <> COALESCE(b.name, '') OR "
    "COALESCE(a.d1, '') <> COALESCE(b.d1, '') OR COALESCE(a.d2, '') <> COALESCE(b.d2, '') OR "
    "COALESCE(a.d3, '') <> COALESCE(b.d3, '') OR COALESCE(a.d4, '') <> COALESCE(b.d4, ''))";

namespace {

uint32_t TypeColumn(const TSqliteStatement& AQuery, int AColumn) {
  return static_cast<uint32_t>(AQuery.ColumnInt64(AColumn));
}

// Reads four columns in a row from AFirst: directory flag, size, modification time, attributes.
// The modified statement calls it with 1 for the older file and 5 for the newer.
TFileFacts FileFactsAt(const TSqliteStatement& AQuery, int AFirst) {
  return {AQuery.ColumnInt64(AFirst) != 0, AQuery.ColumnInt64(AFirst + 1), AQuery.ColumnInt64(AFirst + 2),
          AQuery.ColumnInt64(AFirst + 3)};
}

}  // namespace

// Every call replaces the statement in FQuery and returns that same member, so earlier references
// now see the new statement. AKind stays null for statements without a :kind parameter.
TSqliteStatement& TStatementComparer::Query(const char* ASql, const char* AKind) {
  FQuery = Conn().Prepare(ASql);
  if (AKind != nullptr) FQuery.BindText(":kind", AKind);
  return FQuery;
}

void TStatementComparer::CompareTables() {
  // The statements look up one file's index once per row of the other, so they had both files'
  // pages kept in a cache of 64 MiB each.
  Conn().Exec("PRAGMA main.cache_size=-65536");
  // A negative cache_size counts KiB instead of pages, 65536 / 1024 = 64 MiB, and applies to one
  // schema, so b needs its own.
  Conn().Exec("PRAGMA b.cache_size=-65536");
  try {
    CompareFiles();
    CompareRegistry();
    CompareObjects(ObjectKindName(acPrograms), dcPrograms);
    CompareObjects(ObjectKindName(acServices), dcServices);
    CompareObjects(ObjectKindName(acDrivers), dcDrivers);
  } catch (...) {
    // Finalized on both ways out, because sqlite3_close refuses a connection that still has an
    // open statement.
    FQuery.Finalize();
    throw;
  }
  FQuery.Finalize();
}

void TStatementComparer::CompareFiles() {
  StartPhase("Comparing files");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kFilesAddedSql : kFilesRemovedSql);
    while (q.Step()) Deliver(OneSidedFileRow(kind, q.ColumnText(0), FileFactsAt(q, 1)));
  }
  TSqliteStatement& q = Query(kFilesModifiedSql);
  while (q.Step()) Deliver(ModifiedFileRow(q.ColumnText(0), FileFactsAt(q, 1), FileFactsAt(q, 5)));
}

void TStatementComparer::CompareRegistry() {
  StartPhase("Comparing registry");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kKeysAddedSql : kKeysRemovedSql);
    while (q.Step()) Deliver(KeyRow(kind, q.ColumnText(0)));
  }
  // Values come on top of their keys: a new key with two values yields three added rows, one from
  // the loop above and two from here.
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kValuesAddedSql : kValuesRemovedSql);
    while (q.Step())
      Deliver(OneSidedValueRow(kind, q.ColumnText(0), q.ColumnText(1), TypeColumn(q, 2), q.ColumnText(3)));
  }
  TSqliteStatement& q = Query(kValuesModifiedSql);
  while (q.Step())
    Deliver(ModifiedValueRow(q.ColumnText(0), q.ColumnText(1), TypeColumn(q, 2), TypeColumn(q, 3), q.ColumnText(4),
                             q.ColumnText(5)));
}

void TStatementComparer::CompareObjects(const char* AKind, TDiffCategory ACategory) {
  std::string phase = "Comparing ";
  // A kind named "Driver" would give the phase "Comparing drivers".
  phase += LowerAscii(AKind);
  StartPhase(phase + "s");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kObjectsAddedSql : kObjectsRemovedSql, AKind);
    while (q.Step()) {
      // Column 0, the key, only serves the join; the row is built from the name and the four
      // detail fields.
      const std::string name = q.ColumnText(1), d1 = q.ColumnText(2), d2 = q.ColumnText(3), d3 = q.ColumnText(4),
                        d4 = q.ColumnText(5);
      Deliver(OneSidedObjectRow(ACategory, kind, AKind, {name, d1, d2, d3, d4}));
    }
  }
  TSqliteStatement& q = Query(kObjectsModifiedSql, AKind);
  while (q.Step()) {
    std::string text[10];
    for (int i = 0; i < 10; ++i) text[i] = q.ColumnText(i);
    // The statement selects the newer name before the older one, so the older side is text 1 to 5
    // and the newer side text 0 and 6 to 9.
    Deliver(ModifiedObjectRow(ACategory, AKind, {text[1], text[2], text[3], text[4], text[5]},
                              {text[0], text[6], text[7], text[8], text[9]}));
  }
}

// ATruncated is written only after Run has returned; if Run throws, the caller's value is left as
// it was.
int64_t CompareSnapshotsByStatements(const std::string& PathA, const std::string& PathB, TDiffRowList& ARows,
                                     int32_t AMaxRows, bool& ATruncated, const TSnapshotCancelFunc& ACancel,
                                     const TSnapshotProgressProc& AProgress) {
  TStatementComparer comparer;
  comparer.SetRows(&ARows);
  comparer.SetMaxRows(AMaxRows);
  comparer.SetCancel(ACancel);
  comparer.SetProgress(AProgress);
  const int64_t count = comparer.Run(PathA, PathB);
  ATruncated = comparer.Truncated();
  return count;
}

// Sets no row limit and reports no truncation, unlike the list variant.
int64_t CompareSnapshotsByStatementsToSink(const std::string& PathA, const std::string& PathB,
                                           const TDiffRowSink& ASink, const TSnapshotCancelFunc& ACancel,
                                           const TSnapshotProgressProc& AProgress) {
  TStatementComparer comparer;
  comparer.SetSink(ASink);
  comparer.SetCancel(ACancel);
  comparer.SetProgress(AProgress);
  return comparer.Run(PathA, PathB);
}

}  // namespace hx
