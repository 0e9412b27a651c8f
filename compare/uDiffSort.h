#pragma once
// The order in which the Compare window lists differences.
#include <string_view>

#include "model/uModels.h"

namespace hx {

// Sorts in place by category, group label, kind, item, old value, new value. Texts compare
// code unit by code unit with ASCII lower-case letters folded to upper case (so "_" follows
// the letters); a text that starts another sorts before it.
void SortDiffRows(TDiffRowList& ARows);

// The text order of that sort: -1, 0 or 1.
int CompareDiffText(std::string_view a, std::string_view b);

}  // namespace hx
