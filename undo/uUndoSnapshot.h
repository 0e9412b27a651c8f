#pragma once
// The registry rows of one snapshot file, looked up by key path and value name for an undo.
// Key ids are remembered: the rows of one comparison come key by key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "snapshot/uSqlite.h"

namespace hx {

// One value as a snapshot stores it.
struct TStoredValue {
  uint32_t Type = 0;
  std::string Data;
  bool operator==(const TStoredValue&) const = default;
};

struct TStoredNamedValue {
  std::string Name;
  TStoredValue Value;
};

class TUndoSnapshot {
public:
  explicit TUndoSnapshot(const std::string& APath);

  bool HasKey(std::string_view APath) { return KeyId(APath) != 0; }
  std::optional<TStoredValue> Value(std::string_view AKeyPath, std::string_view AName);
  // Every value of the key in the order it was recorded.
  std::vector<TStoredNamedValue> Values(std::string_view AKeyPath);
  // The (key path, value name) pairs whose value name holds a backslash and whose value item
  // (key path, backslash, name) is AItem, ignoring ASCII case: only these make an item split
  // anywhere but at its last backslash.
  std::vector<std::pair<std::string, std::string>> BackslashNamesOf(std::string_view AItem);

private:
  TSqliteConnection FConn;
  TSqliteStatement FKey;
  TSqliteStatement FValue;
  TSqliteStatement FValues;
  std::unordered_map<std::string, int64_t> FKeyIds;  // by lower-cased path; 0: not recorded
  bool FBackslashNamesRead = false;
  std::unordered_multimap<std::string, std::pair<std::string, std::string>> FBackslashNames;  // by lower-cased item

  int64_t KeyId(std::string_view APath);
};

}  // namespace hx
