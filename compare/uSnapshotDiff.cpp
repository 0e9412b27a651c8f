#include "compare/uSnapshotDiff.h"

#include <sqlite3.h>

#include "compare/uDiffQueries.h"
#include "compare/uSnapshotDiffWalk.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {

namespace {

constexpr int64_t kProgressEvery = 5000;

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
  CloseWalk();
  FConn.CloseQuietly();
}

int64_t TSnapshotComparer::Run(const std::string& PathA, const std::string& PathB) {
  if (!FileExists(PathA)) throw Exception("The first snapshot file does not exist.");
  if (!FileExists(PathB)) throw Exception("The second snapshot file does not exist.");
  if (FRows == nullptr && !FSink) throw Exception("No destination for the differences was supplied.");
  FCount = 0;
  FTruncated = false;
  FPathA = PathA;
  FPathB = PathB;

  try {
    OpenPair(PathA, PathB);
    DetectViews();
    try {
      CompareTables();
    } catch (const EDiffRowLimit&) {
    }
  } catch (...) {
    CloseWalk();
    FConn.CloseQuietly();
    throw;
  }
  CloseWalk();
  FConn.Close();
  return FCount;
}

void TSnapshotComparer::CompareTables() {
  PrepareWalk();
  // One read transaction for the whole walk: the rows fetched again after each table would
  // otherwise each take and drop the files' locks and check their headers anew. Closing the
  // connection ends it, also when the walk stops early.
  FConn.Exec("BEGIN");
  CompareFiles();
  CompareRegistry();
  CompareObjects(ObjectKindName(acPrograms), dcPrograms);
  CompareObjects(ObjectKindName(acServices), dcServices);
  CompareObjects(ObjectKindName(acDrivers), dcDrivers);
  FConn.Exec("COMMIT");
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

// A view standing in for a table could keep the walk busy for minutes, and a statement that
// fails names no file: each file's tables are checked first, by the file's name.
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
