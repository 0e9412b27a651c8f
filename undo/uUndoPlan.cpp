#include "undo/uUndoPlan.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "compare/uCompareRows.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uRegistryApi.h"
#include "platform/uAsciiCase.h"
#include "regfind/uHitRater.h"
#include "regfind/uRegFileWriter.h"
#include "undo/uStoredRegData.h"
#include "work/uWorker.h"

namespace hx {
namespace {

constexpr const char* kCancelled = "The undo was cancelled.";
constexpr std::size_t kPollRows = 4096;
// The comparer's item for the unnamed value.
constexpr std::string_view kDefaultItemName = "(Default)";

void PollCancel(TWorkContext* ctx) {
  if (ctx && ctx->Cancelled()) throw EScanCanceled(kCancelled);
}

// Folded as the snapshot's NOCASE folds, with the backslash below every other character, so
// that a key's subkeys follow it at once (HKCU\A, HKCU\A\B, then HKCU\A B).
std::string SortKey(std::string_view path) {
  std::string key = LowerAscii(path);
  std::replace(key.begin(), key.end(), '\\', '\x01');
  return key;
}

bool SamePair(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
  return SameTextAscii(a.first, b.first) && SameTextAscii(a.second, b.second);
}

// The keys and names a value item can stand for: split at its last backslash, and, for the few
// names that hold a backslash themselves, wherever such a name begins.
std::vector<std::pair<std::string, std::string>> Splits(std::string_view item, TUndoSnapshot& older,
                                                        TUndoSnapshot& newer) {
  std::vector<std::pair<std::string, std::string>> splits;
  const std::size_t last = item.rfind('\\');
  if (last == std::string_view::npos) return splits;
  const std::string key(item.substr(0, last));
  const std::string_view name = item.substr(last + 1);
  splits.emplace_back(key, std::string(name));
  if (name == kDefaultItemName) splits.emplace_back(key, std::string());
  for (TUndoSnapshot* snapshot : {&older, &newer}) {
    for (auto& pair : snapshot->BackslashNamesOf(item)) {
      if (std::none_of(splits.begin(), splits.end(), [&](const auto& known) { return SamePair(known, pair); }))
        splits.push_back(std::move(pair));
    }
  }
  return splits;
}

// The type number RegTypeName gave the name; false for a name it never gives.
bool TypeOfName(std::string_view name, uint32_t& type) {
  for (uint32_t t = 0; t <= kRegQword; ++t) {
    if (name == RegTypeName(t)) {
      type = t;
      return true;
    }
  }
  if (name.substr(0, 4) != "REG_" || name.size() == 4) return false;
  uint32_t number = 0;
  const auto parsed = std::from_chars(name.data() + 4, name.data() + name.size(), number);
  if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || RegTypeName(number) != name) return false;
  type = number;
  return true;
}

// A value as the snapshot stores it, from the row's text: numbers are shown with their decimal
// recomputed as unsigned, and stored with it signed (the hex digits say which).
TStoredValue StoredFromShown(uint32_t type, std::string_view shown) {
  TStoredValue value{type, std::string(shown)};
  const std::size_t digits = type == kRegQword ? 16 : (type == kRegDword || type == kRegDwordBigEndian) ? 8 : 0;
  if (digits == 0 || shown.size() < digits + 2 || shown.substr(0, 2) != "0x" || shown.find(" (") != digits + 2)
    return value;
  uint64_t number = 0;
  const auto parsed = std::from_chars(shown.data() + 2, shown.data() + 2 + digits, number, 16);
  if (parsed.ec != std::errc() || parsed.ptr != shown.data() + 2 + digits) return value;
  value.Data = std::string(shown.substr(0, digits + 4));
  value.Data += digits == 16 ? std::to_string(static_cast<int64_t>(number))
                             : std::to_string(static_cast<int32_t>(static_cast<uint32_t>(number)));
  value.Data += ')';
  return value;
}

// The row's own old and new value, when its type texts can be read: "REG_SZ", or "REG_SZ ->
// REG_EXPAND_SZ" for a changed type.
bool ValuesOfRow(const TCompareRows& rows, std::size_t row, TUndoEntry& entry) {
  const std::string_view types = rows.DetailType(row);
  const std::size_t arrow = types.find(" -> ");
  uint32_t oldType = 0, newType = 0;
  if (!TypeOfName(types.substr(0, arrow), oldType)) return false;
  newType = oldType;
  if (arrow != std::string_view::npos && !TypeOfName(types.substr(arrow + 4), newType)) return false;
  const TDiffKind kind = rows.Kind(row);
  if (kind != dkAdded) entry.Older = StoredFromShown(oldType, rows.OldValue(row));
  if (kind != dkRemoved) entry.Newer = StoredFromShown(newType, rows.NewValue(row));
  return true;
}

// The value entries one row stands for (one, unless its item can be split in several ways).
void AddValueEntries(const TCompareRows& rows, std::size_t row, TUndoSnapshot& older, TUndoSnapshot& newer,
                     std::vector<TUndoEntry>& entries) {
  const TDiffKind kind = rows.Kind(row);
  const auto splits = Splits(rows.Item(row), older, newer);
  // With one way to read the item, the row itself holds the value's old and new data, and the
  // comparer has already said which side holds the value.
  if (splits.size() == 1) {
    TUndoEntry entry;
    entry.Action = kind == dkAdded ? uaDeleteValue : uaSetValue;
    entry.KeyPath = splits[0].first;
    entry.ValueName = splits[0].second;
    if (ValuesOfRow(rows, row, entry)) {
      entries.push_back(std::move(entry));
      return;
    }
  }
  const bool sure = splits.size() == 1;
  for (const auto& [key, name] : splits) {
    TUndoEntry entry;
    entry.KeyPath = key;
    entry.ValueName = name;
    if (kind != dkAdded) entry.Older = older.Value(key, name);
    if (kind != dkRemoved || !sure) entry.Newer = newer.Value(key, name);
    if (kind == dkAdded && !sure) entry.Older = older.Value(key, name);
    bool matches = false;
    switch (kind) {
      case dkAdded:
        matches = entry.Newer && !entry.Older;
        entry.Action = uaDeleteValue;
        break;
      case dkRemoved:
        matches = entry.Older && !entry.Newer;
        entry.Action = uaSetValue;
        break;
      case dkModified:
        matches = entry.Older && entry.Newer && !(*entry.Older == *entry.Newer);
        entry.Action = uaSetValue;
        break;
    }
    if (matches) entries.push_back(std::move(entry));
  }
}

int ActionRank(TUndoAction action) { return action == uaDeleteKey ? 0 : action == uaCreateKey ? 1 : 2; }

// Drops what another entry already does: everything inside an added key, which its deletion
// takes with it, and the older values of a removed key, which its re-creation writes.
std::vector<TUndoEntry> WithoutCovered(std::vector<TUndoEntry> entries) {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const TUndoEntry& entry : entries) keys.push_back(SortKey(entry.KeyPath));
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::forward_as_tuple(keys[a], ActionRank(entries[a].Action), entries[a].ValueName) <
           std::forward_as_tuple(keys[b], ActionRank(entries[b].Action), entries[b].ValueName);
  });

  std::vector<TUndoEntry> kept;
  const std::string* deleted = nullptr;  // the sort key of the last added key
  const std::string* created = nullptr;  // the sort key of the last removed key
  for (std::size_t index : order) {
    TUndoEntry& entry = entries[index];
    const std::string& key = keys[index];
    if (deleted && (key == *deleted || (key.size() > deleted->size() && key.compare(0, deleted->size(), *deleted) == 0 &&
                                        key[deleted->size()] == '\x01')))
      continue;
    if (created && key == *created && entry.Action == uaSetValue) continue;
    if (!kept.empty() && kept.back().Action == entry.Action && SameTextAscii(kept.back().KeyPath, entry.KeyPath) &&
        SameTextAscii(kept.back().ValueName, entry.ValueName))
      continue;
    if (entry.Action == uaDeleteKey) deleted = &key;
    if (entry.Action == uaCreateKey) created = &key;
    kept.push_back(std::move(entry));
  }
  return kept;
}

std::string StaticGuard(const TUndoEntry& entry) {
  if (std::string guard = BlastRadiusGuard(entry.KeyPath); !guard.empty()) return guard;
  if (!IsRegFileSafeName(entry.KeyPath) || !IsRegFileSafeName(entry.ValueName))
    return "its name cannot be written safely to a .reg file";
  if (entry.Action == uaSetValue) return StoredRegDataBytes(entry.Older->Type, entry.Older->Data).Doubt;
  return {};
}

}  // namespace

int KeyDepth(std::string_view APath) {
  return APath.empty() ? 0 : 1 + static_cast<int>(std::count(APath.begin(), APath.end(), '\\'));
}

std::string BlastRadiusGuard(std::string_view AKeyPath) {
  const int depth = KeyDepth(AKeyPath);
  if (depth <= 1) return "the key is a registry root";
  if (depth < 3) return "the key is less than three levels deep";
  if (const char* reason = LeaveAloneReason(AKeyPath)) {
    std::string text = "the key is in a place Windows keeps for itself: ";
    text += reason;
    if (text.back() == '.') text.pop_back();
    return text;
  }
  return {};
}

std::vector<TUndoEntry> PlanUndo(const TCompareRows& ARows, const std::vector<std::size_t>& AChosen,
                                 TUndoSnapshot& AOlder, TUndoSnapshot& ANewer, TWorkContext* ACtx) {
  std::vector<TUndoEntry> entries;
  std::size_t seen = 0;
  for (std::size_t row : AChosen) {
    if (++seen % kPollRows == 0) {
      PollCancel(ACtx);
      if (ACtx) ACtx->SetStatus("Reading the snapshots", static_cast<int64_t>(seen));
    }
    if (ARows.Category(row) != dcRegistry) continue;
    const TDiffKind kind = ARows.Kind(row);
    if (ARows.DetailType(row) == "Key") {
      if (kind == dkModified) continue;
      TUndoEntry entry;
      entry.Action = kind == dkAdded ? uaDeleteKey : uaCreateKey;
      entry.KeyPath = std::string(ARows.Item(row));
      entries.push_back(std::move(entry));
    } else {
      AddValueEntries(ARows, row, AOlder, ANewer, entries);
    }
  }
  std::vector<TUndoEntry> kept = WithoutCovered(std::move(entries));
  for (TUndoEntry& entry : kept) entry.LeftOut = StaticGuard(entry);
  return kept;
}

}  // namespace hx
