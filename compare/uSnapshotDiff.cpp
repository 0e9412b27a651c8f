#include "compare/uSnapshotDiff.h"

#include <sqlite3.h>

#include "compare/uDiffQueries.h"
#include "compare/uDiffRows.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {

namespace {

constexpr int64_t kProgressEvery = 5000;

const char* FileKindText(bool AIsDir) { return AIsDir ? "Folder" : "File"; }

std::string TypeChange(uint32_t AOldType, uint32_t ANewType) {
  if (AOldType == ANewType) return RegTypeName(ANewType);
  return RegTypeName(AOldType) + " -> " + RegTypeName(ANewType);
}

// An added row shows the newer side's detail as its new value, a removed row the older side's
// as its old value.
std::unique_ptr<TDiffRow> OneSidedRow(TDiffCategory ACategory, TDiffKind AKind, const std::string& AGroup,
                                      std::string AItem, std::string AType, std::string ADetail) {
  std::string oldValue, newValue;
  (AKind == dkAdded ? newValue : oldValue) = std::move(ADetail);
  return std::make_unique<TDiffRow>(ACategory, AKind, AGroup, AGroup, std::move(AItem), std::move(AType),
                                    std::move(oldValue), std::move(newValue));
}

uint32_t TypeColumn(const TSqliteStatement& AQuery, int AColumn) {
  return static_cast<uint32_t>(AQuery.ColumnInt64(AColumn));
}

}  // namespace

std::string QuoteSql(std::string_view AText) {
  std::string result;
  result.reserve(AText.size() + 2);
  result += '\'';
  for (char c : AText) {
    if (c == '\'') result += '\'';
    result += c;
  }
  result += '\'';
  return result;
}

TSnapshotComparer::TSnapshotComparer() = default;

TSnapshotComparer::~TSnapshotComparer() {
  FQuery.Finalize();
  FConn.CloseQuietly();
}

int64_t TSnapshotComparer::Run(const std::string& PathA, const std::string& PathB) {
  if (!FileExists(PathA)) throw Exception("The first snapshot file does not exist.");
  if (!FileExists(PathB)) throw Exception("The second snapshot file does not exist.");
  if (FRows == nullptr && !FSink) throw Exception("No destination for the differences was supplied.");
  FCount = 0;
  FTruncated = false;

  try {
    OpenPair(PathA, PathB);
    DetectViews();
    try {
      CompareFiles();
      CompareRegistry();
      CompareObjects(ObjectKindName(acPrograms), dcPrograms);
      CompareObjects(ObjectKindName(acServices), dcServices);
      CompareObjects(ObjectKindName(acDrivers), dcDrivers);
    } catch (const EDiffRowLimit&) {
    }
  } catch (...) {
    FQuery.Finalize();
    FConn.CloseQuietly();
    throw;
  }
  FQuery.Finalize();
  FConn.Close();
  return FCount;
}

void TSnapshotComparer::OpenPair(const std::string& PathA, const std::string& PathB) {
  try {
    FConn = TSqliteConnection(SnapshotReaderName(PathA), TSqliteConnection::omReadOnly);
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(PathA, ExplainOpenFailure(PathA, false, e.SystemCode(), e.Message()));
  }
  sqlite3* db = FConn.Handle();
#ifdef SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE
  // The main file is read-only already and an attachment inherits that; refusing attachments
  // that write says so once more at the library level.
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, 0, static_cast<int*>(nullptr)) != SQLITE_OK)
    FConn.Raise(SQLITE_ERROR);
#endif
  RequireTables(kMainDb, PathA);
  try {
    const std::string nameB = SnapshotReaderName(PathB);  // bound without a copy
    TSqliteStatement attach = FConn.Prepare(kAttachNewerSql);
    attach.BindText(":file", nameB);
    attach.Execute();
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(PathB, ExplainOpenFailure(PathB, false, e.SystemCode(), e.Message()));
  }
  RequireTables(kNewerDb, PathB);
  for (std::size_t i = 0; i < kComparePragmaCount; ++i) FConn.Exec(kComparePragmas[i]);
  if (sqlite3_db_readonly(db, kMainDb) != 1 || sqlite3_db_readonly(db, kNewerDb) != 1)
    throw Exception("The snapshot files could not be opened read-only.");
}

// The difference statements name no file when they fail, and a view standing in for a table
// could keep them busy for minutes: each file's tables are checked first, by the file's name.
void TSnapshotComparer::RequireTables(const char* ADb, const std::string& APath) {
  try {
    RequireSnapshotTables(FConn, ADb, APath, {"reg_keys", "reg_values", "files", "objects"});
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(APath, APath + " could not be read: " + e.Message() + ".");
  }
}

void TSnapshotComparer::StartPhase(const std::string& APhase) {
  CheckCancel();
  FPhase = APhase;
  if (FProgress) FProgress(FPhase, FCount);
}

void TSnapshotComparer::CheckCancel() const {
  if (FCancel && FCancel()) throw EScanCanceled("The comparison was cancelled.");
}

TSqliteStatement& TSnapshotComparer::Query(const char* ASql) {
  FQuery = FConn.Prepare(ASql);
  return FQuery;
}

TSqliteStatement& TSnapshotComparer::ObjectQuery(const char* ASql, const char* AKind) {
  FQuery = FConn.Prepare(ASql);
  FQuery.BindText(":kind", AKind);
  return FQuery;
}

void TSnapshotComparer::Deliver(std::unique_ptr<TDiffRow> ARow) {
  CheckCancel();
  Classify(*ARow);
  if (FProgress && FCount % kProgressEvery == 0) FProgress(FPhase, FCount);
  if (FSink) {
    FSink(*ARow);
    ++FCount;
    return;
  }
  if (FMaxRows > 0 && FRows->size() >= static_cast<std::size_t>(FMaxRows)) {
    FTruncated = true;
    throw EDiffRowLimit();
  }
  FRows->push_back(std::move(ARow));
  ++FCount;
}

void TSnapshotComparer::CompareFiles() {
  StartPhase("Comparing files");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kFilesAddedSql : kFilesRemovedSql);
    while (q.Step()) {
      std::string path = q.ColumnText(0);
      const bool dir = q.ColumnInt64(1) != 0;
      const std::string group = DriveGroup(path);
      Deliver(OneSidedRow(dcFiles, kind, group, std::move(path), FileKindText(dir),
                          FileDetail(dir, q.ColumnInt64(2), q.ColumnInt64(3), q.ColumnInt64(4))));
    }
  }
  TSqliteStatement& q = Query(kFilesModifiedSql);
  while (q.Step()) {
    std::string path = q.ColumnText(0);
    const bool oldDir = q.ColumnInt64(1) != 0;
    const bool newDir = q.ColumnInt64(5) != 0;
    std::string group = DriveGroup(path);
    Deliver(std::make_unique<TDiffRow>(dcFiles, dkModified, group, group, std::move(path), FileKindText(newDir),
                                       FileDetail(oldDir, q.ColumnInt64(2), q.ColumnInt64(3), q.ColumnInt64(4)),
                                       FileDetail(newDir, q.ColumnInt64(6), q.ColumnInt64(7), q.ColumnInt64(8))));
  }
}

void TSnapshotComparer::CompareRegistry() {
  StartPhase("Comparing registry");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kKeysAddedSql : kKeysRemovedSql);
    while (q.Step()) {
      std::string path = q.ColumnText(0);
      const std::string root = FirstPathSegment(path);
      Deliver(OneSidedRow(dcRegistry, kind, root, std::move(path), "Key", ""));
    }
  }
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = Query(kind == dkAdded ? kValuesAddedSql : kValuesRemovedSql);
    while (q.Step()) {
      const std::string path = q.ColumnText(0);
      const uint32_t type = TypeColumn(q, 2);
      Deliver(OneSidedRow(dcRegistry, kind, FirstPathSegment(path), ValueItem(path, q.ColumnText(1)), RegTypeName(type),
                          UnsignedNumberDisplay(type, q.ColumnText(3))));
    }
  }
  TSqliteStatement& q = Query(kValuesModifiedSql);
  while (q.Step()) {
    const std::string path = q.ColumnText(0);
    const uint32_t oldType = TypeColumn(q, 2);
    const uint32_t newType = TypeColumn(q, 3);
    const std::string root = FirstPathSegment(path);
    Deliver(std::make_unique<TDiffRow>(dcRegistry, dkModified, root, root, ValueItem(path, q.ColumnText(1)),
                                       TypeChange(oldType, newType), UnsignedNumberDisplay(oldType, q.ColumnText(4)),
                                       UnsignedNumberDisplay(newType, q.ColumnText(5))));
  }
}

void TSnapshotComparer::CompareObjects(const char* AKind, TDiffCategory ACategory) {
  std::string phase = "Comparing ";
  phase += LowerAscii(AKind);
  StartPhase(phase + "s");
  for (const TDiffKind kind : {dkAdded, dkRemoved}) {
    TSqliteStatement& q = ObjectQuery(kind == dkAdded ? kObjectsAddedSql : kObjectsRemovedSql, AKind);
    while (q.Step()) {
      std::string name = q.ColumnText(1);
      std::string detail =
          ObjectDetail(AKind, name, q.ColumnText(2), q.ColumnText(3), q.ColumnText(4), q.ColumnText(5));
      Deliver(OneSidedRow(ACategory, kind, AKind, std::move(name), AKind, std::move(detail)));
    }
  }
  TSqliteStatement& q = ObjectQuery(kObjectsModifiedSql, AKind);
  while (q.Step()) {
    std::string newName = q.ColumnText(0);
    std::string oldDetail =
        ObjectDetail(AKind, q.ColumnText(1), q.ColumnText(2), q.ColumnText(3), q.ColumnText(4), q.ColumnText(5));
    std::string newDetail =
        ObjectDetail(AKind, newName, q.ColumnText(6), q.ColumnText(7), q.ColumnText(8), q.ColumnText(9));
    Deliver(std::make_unique<TDiffRow>(ACategory, dkModified, AKind, AKind, std::move(newName), AKind,
                                       std::move(oldDetail), std::move(newDetail)));
  }
}

int64_t CompareSnapshots(const std::string& PathA, const std::string& PathB, TDiffRowList& ARows, int32_t AMaxRows,
                         bool& ATruncated, const TSnapshotCancelFunc& ACancel, const TSnapshotProgressProc& AProgress) {
  TSnapshotComparer comparer;
  comparer.SetRows(&ARows);
  comparer.SetMaxRows(AMaxRows);
  comparer.SetCancel(ACancel);
  comparer.SetProgress(AProgress);
  const int64_t count = comparer.Run(PathA, PathB);
  ATruncated = comparer.Truncated();
  return count;
}

int64_t CompareSnapshotsToSink(const std::string& PathA, const std::string& PathB, const TDiffRowSink& ASink,
                               const TSnapshotCancelFunc& ACancel, const TSnapshotProgressProc& AProgress) {
  TSnapshotComparer comparer;
  comparer.SetSink(ASink);
  comparer.SetCancel(ACancel);
  comparer.SetProgress(AProgress);
  return comparer.Run(PathA, PathB);
}

}  // namespace hx
