#pragma once
// The hits of a registry search as halvexa-cli prints them for scripts: one tab-separated line
// or one JSON object per hit, with the same escaping as the differences of compare.
#include <string>

#include "regfind/uRegSearch.h"

namespace hx {

// Rating, Kind, Key, Value, Type, Changed, Protected, Ticked, Found in, Reason, Data.
std::string HitTsvHeader();
void AppendHitTsvLine(std::string& out, const TRegHit& hit);
// One object with the column names as keys, Protected and Ticked as booleans; no line end.
void AppendHitJsonObject(std::string& out, const TRegHit& hit);

}  // namespace hx
