#pragma once
// Compares two snapshot files: the older one is the main database, the newer one is attached as
// "b", and each table of the two is walked once, side by side, along its unique NOCASE index, so
// that every step of the walk is one comparison of two rows. The differences leave as TDiffRow
// objects, category by category and change kind by change kind (files added, removed, modified;
// keys added, removed; values added, removed, modified; then each object kind's): files, keys
// and objects in index order, values in the order their file holds them. Registry data seen twice through another path (a duplicate view) and
// hives loaded during only one of the two captures are already marked when a row leaves here.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSqlite.h"

namespace hx {

// Receives each difference on the comparing thread. The row is only lent for the call (the
// sink may mark it, e.g. classify it); whatever it keeps it copies.
using TDiffRowSink = std::function<void(TDiffRow& ARow)>;

// The list mode's row limit was reached; the comparer ends normally when it sees this.
class EDiffRowLimit : public Exception {
public:
  EDiffRowLimit() : Exception("Difference row limit reached.") {}
};

// The text as an SQL string literal: apostrophes doubled, enclosed in apostrophes.
std::string QuoteSql(std::string_view AText);

class TSnapshotComparer {
public:
  TSnapshotComparer();
  virtual ~TSnapshotComparer();
  TSnapshotComparer(const TSnapshotComparer&) = delete;
  TSnapshotComparer& operator=(const TSnapshotComparer&) = delete;

  // PathA is the older snapshot, PathB the newer one. Returns the number of rows delivered.
  // With both a list and a sink set, the sink is used. Reaching MaxRows ends the run normally
  // (Truncated tells); a cancel raises EScanCanceled, keeping the rows already listed.
  int64_t Run(const std::string& PathA, const std::string& PathB);

  TDiffRowList* Rows() const { return FRows; }
  void SetRows(TDiffRowList* ARows) { FRows = ARows; }
  const TDiffRowSink& Sink() const { return FSink; }
  void SetSink(TDiffRowSink ASink) { FSink = std::move(ASink); }
  int32_t MaxRows() const { return FMaxRows; }
  void SetMaxRows(int32_t AMaxRows) { FMaxRows = AMaxRows; }
  bool Truncated() const { return FTruncated; }
  const TSnapshotCancelFunc& Cancel() const { return FCancel; }
  void SetCancel(TSnapshotCancelFunc ACancel) { FCancel = std::move(ACancel); }
  const TSnapshotProgressProc& Progress() const { return FProgress; }
  void SetProgress(TSnapshotProgressProc AProgress) { FProgress = std::move(AProgress); }

protected:
  // Delivers every difference of the opened pair, phase by phase, in the order above.
  virtual void CompareTables();
  TSqliteConnection& Conn() { return FConn; }
  void StartPhase(const std::string& APhase);
  void Deliver(std::unique_ptr<TDiffRow> ARow);

private:
  struct TWalk;  // the walk's statements, prepared for both files when the pair is opened

  TSqliteConnection FConn;
  std::unique_ptr<TWalk> FWalk;
  std::string FPathA, FPathB;
  TDiffRowList* FRows = nullptr;  // not owned
  TDiffRowSink FSink;
  int32_t FMaxRows = 0;
  bool FTruncated = false;
  int64_t FCount = 0;
  TSnapshotCancelFunc FCancel;
  TSnapshotProgressProc FProgress;
  std::string FPhase;
  bool FHideClassesRoot = false;
  bool FHideCurrentConfig = false;
  bool FHideDefaultUser = false;
  std::string FUserSid;
  std::string FControlSet;
  std::vector<std::string> FOneSidedHives;
  // The alias pairs (alias, canonical path) that the fields above make active, in the order
  // they are tried.
  std::vector<std::pair<std::string, std::string>> FAliases;

  void OpenPair(const std::string& PathA, const std::string& PathB);
  void RequireTables(const char* ADb, const std::string& APath);
  void PrepareWalk();
  void CloseWalk() noexcept;
  void DetectViews();
  std::string UserSidOf(const char* ADb);
  std::string ControlSetOf(const char* ADb);
  bool KeyExists(const char* ADb, std::string_view APath);
  bool SubtreeExists(const char* ADb, std::string_view APrefix);
  using TParams = std::initializer_list<std::pair<const char*, std::string_view>>;
  // Runs one probe as its own statement: the first column of its first row, empty when none.
  std::string FirstText(const std::string& ASql, TParams AParams);

  void CompareFiles();
  void CompareRegistry();
  void CompareObjects(const char* AKind, TDiffCategory ACategory);

  void CheckCancel() const;
  void Classify(TDiffRow& ARow) const;
};

// List mode: rows are appended to ARows (which owns them) up to AMaxRows (0 or less: no limit).
// ATruncated is set only when the comparison ran to its end or stopped at the limit.
int64_t CompareSnapshots(const std::string& PathA, const std::string& PathB, TDiffRowList& ARows, int32_t AMaxRows,
                         bool& ATruncated, const TSnapshotCancelFunc& ACancel = {},
                         const TSnapshotProgressProc& AProgress = {});

// Streaming mode: every row goes to the sink, without a limit.
int64_t CompareSnapshotsToSink(const std::string& PathA, const std::string& PathB, const TDiffRowSink& ASink,
                               const TSnapshotCancelFunc& ACancel = {}, const TSnapshotProgressProc& AProgress = {});

}  // namespace hx
