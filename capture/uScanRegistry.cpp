#include "capture/uScanRegistry.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uRegKey.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"

namespace hx {
namespace {

constexpr uint32_t kValueNameChars = 16384;
constexpr uint32_t kKeyNameChars = 512;
constexpr int64_t kProgressStep = 250;
constexpr const char* kSection = "Registry";

// Most values are small: the enumeration buffer starts here and grows only as far as
// kMaxEnumDataBytes.
constexpr std::size_t kInitialEnumDataBytes = 4096;
// The data of one key's values is held until they are sorted; beyond this much, the rest of
// them are read by name when their turn comes, so a key of many big values stays cheap in memory.
constexpr std::size_t kMaxCollectedBytes = 4u << 20;

std::string ErrorSuffix(int32_t code) { return " (error " + std::to_string(code) + ")."; }

}  // namespace

TRegistryScanner::TRegistryScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress,
                                   TSnapshotCancelFunc ACancel)
    : FBuilder(ABuilder),
      FProgress(std::move(AProgress)),
      FCancel(std::move(ACancel)),
      FRegistry(Registry()),
      FEnumData(kInitialEnumDataBytes) {}

void TRegistryScanner::CheckCancel() const {
  if (FCancel && FCancel()) throw EScanCanceled("The snapshot was cancelled.");
}

void TRegistryScanner::ReportProgress() {
  if (!FProgress) return;
  const int64_t count = FBuilder.RegKeyCount();
  if (count - FLastProgress < kProgressStep) return;
  FLastProgress = count;
  FProgress(kSection, count);
}

void TRegistryScanner::AddWarning(const std::string& detail) { FBuilder.AddWarning(kSection, detail); }

void TRegistryScanner::Run(TRegRoots Roots) {
  for (TRegRoot root : kAllRegRoots) {
    if (!Roots.Contains(root)) continue;
    CheckCancel();
    // TRegRootKey lists the predefined keys in the order of TRegRoot.
    ScanKey(FRegistry.Root(static_cast<TRegRootKey>(root)), RegRootLongName(root));
  }
  if (FProgress) FProgress(kSection, FBuilder.RegKeyCount());
}

void TRegistryScanner::ScanKey(TRegHandle key, const std::string& path) {
  CheckCancel();
  int64_t id = 0;
  FBuilder.AddRegistryKey(path, id);
  ScanKeyValues(key, id, path);
  CheckCancel();
  ScanSubkeys(key, path);
  ReportProgress();
}

void TRegistryScanner::ScanKeyValues(TRegHandle key, int64_t id, const std::string& path) {
  const int32_t ended = CollectValues(key);
  if (ended != kErrorNoMoreItems) AddWarning("Could not enumerate values of " + path + ErrorSuffix(ended));
  SortCollected();

  std::vector<uint8_t> readBytes;
  for (const TValueEntry& entry : FValues) {
    CheckCancel();
    const std::string_view name(FNameArena.data() + entry.NameOffset, entry.NameLength);
    if (!entry.ReadByName) {
      FBuilder.AddRegistryValueBytes(id, name, entry.Type, FDataArena.data() + entry.DataOffset, entry.DataLength);
      continue;
    }
    uint32_t type = kRegNone;
    const int32_t code = ReadRegValue(FRegistry, key, name, type, readBytes);
    if (code == kErrorSuccess) {
      FBuilder.AddRegistryValueBytes(id, name, type, readBytes.data(), readBytes.size());
    } else if (code != kErrorFileNotFound) {
      AddWarning("Could not read value \"" + std::string(name) + "\" from " + path + ErrorSuffix(code));
    }
  }
}

// Enumerates every value of the key with its data, one call per value, and returns the code
// that ended the enumeration.
int32_t TRegistryScanner::CollectValues(TRegHandle key) {
  FNameArena.clear();
  FKeyArena.clear();
  FDataArena.clear();
  FValues.clear();
  for (uint32_t index = 0;; ++index) {
    if (const int32_t code = EnumOneValue(key, index)) return code;
  }
}

int32_t TRegistryScanner::EnumOneValue(TRegHandle key, uint32_t index) {
  uint32_t type = kRegNone;
  auto bytes = static_cast<uint32_t>(FEnumData.size());
  int32_t code = FRegistry.EnumValue(key, index, kValueNameChars, FEnumName, &type, FEnumData.data(), &bytes);
  // A size beyond the buffer means the data did not fit; the same code without one means the name did not.
  if (code == kErrorMoreData && bytes > FEnumData.size() && bytes <= kMaxEnumDataBytes) {
    FEnumData.resize(std::min<std::size_t>(kMaxEnumDataBytes, std::max<std::size_t>(bytes, 2 * FEnumData.size())));
    bytes = static_cast<uint32_t>(FEnumData.size());
    code = FRegistry.EnumValue(key, index, kValueNameChars, FEnumName, &type, FEnumData.data(), &bytes);
  }
  if (code == kErrorSuccess) {
    AddCollected(type, FEnumData.data(), bytes, false);
    return code;
  }
  if (code == kErrorNoMoreItems) return code;
  // Whatever else stopped this call (data too big for the buffer, a value that grew, a fault of
  // the data read), the value's name decides: with it the value is read by name later; without
  // it this index ends the enumeration with the code the name enumeration gives.
  code = FRegistry.EnumValue(key, index, kValueNameChars, FEnumName, nullptr, nullptr, nullptr);
  if (code == kErrorSuccess) AddCollected(kRegNone, nullptr, 0, true);
  return code;
}

void TRegistryScanner::AddCollected(uint32_t type, const uint8_t* data, std::size_t bytes, bool readByName) {
  TValueEntry entry{};
  entry.NameOffset = FNameArena.size();
  entry.NameLength = FEnumName.size();
  FNameArena += FEnumName;
  entry.KeyOffset = FKeyArena.size();
  AppendUtf16(FEnumName, FKeyArena);
  entry.KeyLength = FKeyArena.size() - entry.KeyOffset;
  entry.Type = type;
  entry.ReadByName = readByName || FDataArena.size() + bytes > kMaxCollectedBytes;
  if (!entry.ReadByName) {
    entry.DataOffset = FDataArena.size();
    entry.DataLength = bytes;
    FDataArena.insert(FDataArena.end(), data, data + bytes);
  }
  FValues.push_back(entry);
}

// Ordinal order after case folding, the unnamed value first; of names equal under that rule
// the first enumerated stays, as in a sorted text list that ignores duplicates.
void TRegistryScanner::SortCollected() {
  const std::u16string_view keys(FKeyArena);
  auto keyOf = [keys](const TValueEntry& entry) { return keys.substr(entry.KeyOffset, entry.KeyLength); };
  auto less = [&](const TValueEntry& a, const TValueEntry& b) {
    return CompareOrdinalIgnoreCase(keyOf(a), keyOf(b)) < 0;
  };
  auto equal = [&](const TValueEntry& a, const TValueEntry& b) {
    return CompareOrdinalIgnoreCase(keyOf(a), keyOf(b)) == 0;
  };
  const auto notAscending = [&](const TValueEntry& a, const TValueEntry& b) { return !less(a, b); };
  if (std::adjacent_find(FValues.begin(), FValues.end(), notAscending) == FValues.end()) return;
  std::stable_sort(FValues.begin(), FValues.end(), less);
  FValues.erase(std::unique(FValues.begin(), FValues.end(), equal), FValues.end());
}

void TRegistryScanner::ScanSubkeys(TRegHandle key, const std::string& path) {
  // The registry lists subkeys in nearly this order already, so each name is mostly appended.
  TOrdinalTextList names(true, TOrdinalTextList::dupIgnore);
  int32_t code = kErrorSuccess;
  for (uint32_t index = 0;; ++index) {
    code = FRegistry.EnumKey(key, index, kKeyNameChars, FEnumName);
    if (code != kErrorSuccess) break;
    if (!FEnumName.empty()) names.Add(FEnumName);
  }
  if (code != kErrorNoMoreItems) AddWarning("Could not enumerate subkeys of " + path + ErrorSuffix(code));

  std::string childPath = path;
  if (childPath.empty() || childPath.back() != '\\') childPath += '\\';
  const std::size_t parentLength = childPath.size();
  for (const TOrdinalTextList::TItem& item : names) {
    CheckCancel();
    childPath.resize(parentLength);
    childPath += item.Text;
    TRegKey child;
    code = TRegKey::Open(FRegistry, key, item.Text, kKeyRead, child);
    if (code != kErrorSuccess) {
      AddWarning("Could not open " + childPath + ErrorSuffix(code));
    } else {
      ScanKey(child.Handle(), childPath);
    }
    child.Close();
    ReportProgress();
  }
}

void ScanRegistry(TSnapshotBuilder& ABuilder, TRegRoots Roots, const TSnapshotProgressProc& AProgress,
                  const TSnapshotCancelFunc& ACancel) {
  TRegistryScanner scanner(ABuilder, AProgress, ACancel);
  scanner.Run(Roots);
}

}  // namespace hx
