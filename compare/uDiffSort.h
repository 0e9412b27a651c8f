#pragma once
// The order in which the Compare window lists differences.
#include "model/uModels.h"

namespace hx {

// Sorts in place by category, group label, kind, item, old value, new value. Texts compare
// code unit by code unit with ASCII lower-case letters folded to upper case (so "_" follows
// the letters); a text that starts another sorts before it.
void SortDiffRows(TDiffRowList& ARows);

}  // namespace hx
