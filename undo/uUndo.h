#pragma once
// Undo: a pair of .reg files that puts the registry back as the older of two snapshots had it,
// for the registry changes of their comparison. "NAME - undo.reg" deletes the keys and values
// added since the older snapshot and gives back those removed or modified, from the older
// snapshot's own records; "NAME - backup.reg" holds the live registry's state of everything the
// undo file touches, read now, and brings that state back. Nothing changes until a file is
// imported.
//
// Guarded: roots, keys less than three levels deep and the places Windows keeps for itself are
// never touched, nor anything the live registry has changed since the newer snapshot, nor
// anything whose backup is incomplete, nor data the older snapshot's text cannot give back
// exactly. Each such entry is left out with a comment saying why.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"

namespace hx {

class TCompareRows;
class TNoiseFilter;
class TWorkContext;

struct TUndoFileNames {
  std::string Backup;
  std::string Undo;
};

// The pair for the name chosen ("Foo", "Foo.reg", "Foo - backup.reg" and "Foo - undo.reg" all
// give "Foo - backup.reg" and "Foo - undo.reg").
TUndoFileNames UndoFilePair(std::string_view AChosenName);

// Why an undo of the pair would not be sound, empty when it would: both snapshots must come
// from this computer.
std::string UndoPairProblem(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer);

struct TUndoCounts {
  int KeysDeleted = 0;
  int KeysCreated = 0;
  int ValuesDeleted = 0;
  int ValuesSet = 0;
  int LeftOut = 0;
  int Changes() const { return KeysDeleted + KeysCreated + ValuesDeleted + ValuesSet; }
};

// "2 keys deleted, 1 key made again, 3 values deleted, 4 values set back; 5 left out."
std::string UndoCountsText(const TUndoCounts& ACounts);

struct TUndoResult {
  // The undo file's lines below its opening comments, each ended by CR LF: every header,
  // deletion and value, and a "Left out: ... because ..." comment for each entry left out.
  std::string Listing;
  TUndoCounts Counts;
  bool Written = false;  // false when there was nothing to change: then no file was written
};

// The comparison to undo: its rows and which of them (the visible ones, or all).
struct TUndoSource {
  const TSnapshotMeta* Older = nullptr;
  const TSnapshotMeta* Newer = nullptr;
  const TCompareRows* Rows = nullptr;
  std::vector<std::size_t> Chosen;
  bool Truncated = false;  // the comparison stopped at its row limit
};

// Writes both files (each complete under a temporary name before either is moved into place;
// an existing file is replaced only with AReplace). Raises hx::Exception, having written
// nothing, when the comparison is truncated, the snapshots are not from this computer, or a
// file cannot be written; EScanCanceled when the context asks to stop. Reports its phase
// through the context.
TUndoResult WriteUndoFiles(const TUndoSource& ASource, const TUndoFileNames& AFiles, bool AReplace,
                           TWorkContext* ACtx);

// The whole command: compares the pair as the Compare window does (noise filter, no row
// limit), takes the visible registry rows or with AAll every one, and writes the files.
TUndoResult UndoComparison(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer, const TNoiseFilter& ANoise,
                           bool AAll, const TUndoFileNames& AFiles, bool AReplace, TWorkContext* ACtx);

}  // namespace hx
