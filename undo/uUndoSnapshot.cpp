/*
 * Answers lookups by key path and value name from one snapshot database, with three statements
 * prepared once and run again for each lookup. Value and Values first turn the path into a row id
 * through KeyId, which remembers its answers, then query reg_values by that id. BackslashNamesOf
 * instead fills a map on its first call and answers from memory afterwards. Lookups change these
 * shared statements and maps without a lock, so calls on one object must not overlap.
 */
#include "undo/uUndoSnapshot.h"

#include "platform/uAsciiCase.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {

TUndoSnapshot::TUndoSnapshot(const std::string& APath) : FConn(OpenSnapshotReadOnly(APath)) {
  RequireSnapshotTables(FConn, "main", APath, {"reg_keys", "reg_values"});
  FKey = FConn.Prepare("SELECT id FROM reg_keys WHERE path = :path");
  FValue = FConn.Prepare("SELECT vtype, data FROM reg_values WHERE key_id = :key AND name = :name");
  FValues = FConn.Prepare("SELECT name, vtype, data FROM reg_values WHERE key_id = :key ORDER BY rowid");
}

int64_t TUndoSnapshot::KeyId(std::string_view APath) {
  std::string folded = LowerAscii(APath);
  if (const auto found = FKeyIds.find(folded); found != FKeyIds.end()) return found->second;
  FKey.Reset();
  FKey.BindText(1, APath);
  // A miss is cached as 0 as well, so an absent path is queried only once.
  const int64_t id = FKey.Step() ? FKey.ColumnInt64(0) : 0;
  FKey.Reset();
  FKeyIds.emplace(std::move(folded), id);
  return id;
}

std::optional<TStoredValue> TUndoSnapshot::Value(std::string_view AKeyPath, std::string_view AName) {
  const int64_t key = KeyId(AKeyPath);
  // A missing key and a missing value both give nullopt; HasKey tells them apart.
  if (key == 0) return std::nullopt;
  // SQLite refuses new bindings on a statement that has been stepped and not reset.
  FValue.Reset();
  FValue.BindInt64(1, key);
  FValue.BindText(2, AName);
  std::optional<TStoredValue> value;
  if (FValue.Step()) value = TStoredValue{static_cast<uint32_t>(FValue.ColumnInt64(0)), FValue.ColumnText(1)};
  FValue.Reset();
  return value;
}

std::vector<TStoredNamedValue> TUndoSnapshot::Values(std::string_view AKeyPath) {
  std::vector<TStoredNamedValue> values;
  const int64_t key = KeyId(AKeyPath);
  if (key == 0) return values;
  FValues.Reset();
  FValues.BindInt64(1, key);
  while (FValues.Step())
    values.push_back({FValues.ColumnText(0), {static_cast<uint32_t>(FValues.ColumnInt64(1)), FValues.ColumnText(2)}});
  FValues.Reset();
  return values;
}

std::vector<std::pair<std::string, std::string>> TUndoSnapshot::BackslashNamesOf(std::string_view AItem) {
  if (!FBackslashNamesRead) {
    // One pass over the values: such names are rare, and looking each row's every split up
    // would cost a query per backslash.
    TSqliteStatement names = FConn.Prepare(
        "SELECT k.path, v.name FROM reg_values v JOIN reg_keys k ON k.id = v.key_id WHERE instr(v.name, '\\') > 0");
    while (names.Step()) {
      std::string path = names.ColumnText(0), name = names.ColumnText(1);
      std::string item = LowerAscii(path + "\\" + name);
      FBackslashNames.emplace(std::move(item), std::make_pair(std::move(path), std::move(name)));
    }
    FBackslashNamesRead = true;
  }
  std::vector<std::pair<std::string, std::string>> found;
  // Several pairs can share an item: key HKCU\A with name B\C\D and key HKCU\A\B with name C\D
  // both fold to hkcu\a\b\c\d.
  const auto range = FBackslashNames.equal_range(LowerAscii(AItem));
  for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
  return found;
}

}  // namespace hx
