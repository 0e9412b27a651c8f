#pragma once
// The statements the comparison's walk keeps for each of the two files while it runs; only the
// comparer's own source files see them.
#include <string>

#include "compare/uSnapshotDiff.h"
#include "snapshot/uSqlite.h"

namespace hx {

struct TWalkSide {
  std::string Path;  // the file, for messages
  TSqliteStatement Files, Keys, Values, KeyValues, Objects;
  TSqliteStatement FileById, KeyById, ValueById, ObjectById;
};

struct TSnapshotComparer::TWalk {
  TWalkSide Older, Newer;
};

}  // namespace hx
