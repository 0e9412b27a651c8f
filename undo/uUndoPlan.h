#pragma once
// What an undo would do, entry by entry, before the live registry is looked at: the registry
// rows of a comparison turned back into keys and values of the two snapshots, with the guards
// that need only the snapshots (roots, shallow keys, Windows' own places, names a .reg file
// cannot hold, texts that cannot be given back exactly).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "undo/uUndoSnapshot.h"

namespace hx {

class TCompareRows;
class TWorkContext;

enum TUndoAction {
  uaDeleteKey,    // added since the older snapshot
  uaCreateKey,    // removed since: made again with the values the older snapshot records
  uaDeleteValue,  // added
  uaSetValue,     // removed or modified: given the older data
};

struct TUndoEntry {
  TUndoAction Action = uaDeleteKey;
  std::string KeyPath;
  std::string ValueName;               // values only
  std::optional<TStoredValue> Older;   // uaSetValue
  std::optional<TStoredValue> Newer;   // uaDeleteValue, and uaSetValue of a modified value
  std::string LeftOut;                 // why the entry stays out of the undo file; empty: it goes in
};

// The entries for the chosen rows of the comparison (rows of other categories are passed by),
// in file order: by key path, each key's own entries before those of its subkeys. What lies
// inside an added key is left to that key's deletion, and the values of a removed key to its
// re-creation. Polls the context for cancellation.
std::vector<TUndoEntry> PlanUndo(const TCompareRows& ARows, const std::vector<std::size_t>& AChosen,
                                 TUndoSnapshot& AOlder, TUndoSnapshot& ANewer, TWorkContext* ACtx);

// How deep a key path is, the root being the first level (HKEY_CURRENT_USER\Software\Vendor
// is three levels deep).
int KeyDepth(std::string_view APath);

// The reason a key (or a value in it) is never changed by an undo; empty when it may be.
std::string BlastRadiusGuard(std::string_view AKeyPath);

}  // namespace hx
