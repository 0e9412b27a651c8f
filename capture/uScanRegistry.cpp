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
// The data of one key's values is held until they are recorded; beyond this much, the rest of
// them are read by name when their turn comes, so a key of many big values stays cheap in memory.
constexpr std::size_t kMaxCollectedBytes = 4u << 20;

std::string ErrorSuffix(int32_t code) { return " (error " + std::to_string(code) + ")."; }

// One value of a key read. Its name and (unless it is to be read by name) its data lie in the
// read's buffers.
struct TValueEntry {
  std::size_t NameOffset, NameLength;
  std::size_t KeyOffset, KeyLength;  // its comparison form in the reader's buffer, for the sort
  std::size_t DataOffset, DataLength;
  uint32_t Type;
  bool ReadByName;
};

}  // namespace

// A key to read: the subkey Name of an open key, or (Name empty) that key itself. Holding the
// parent keeps it open until its subkey is open, whoever finishes with it first.
struct TRegistryScanner::TKeyTask {
  std::shared_ptr<TRegKey> Parent;
  std::string Name;
};

// Everything the walk records of one key, read in one go.
struct TRegistryScanner::TKeyRead {
  int32_t OpenCode = kErrorSuccess;
  std::shared_ptr<TRegKey> Key;  // open when OpenCode is 0; values read by name and subkeys go through it
  std::string Names;             // the value names end to end
  std::vector<uint8_t> Data;
  std::vector<TValueEntry> Values;  // in the order they are recorded
  int32_t ValuesEnded = kErrorNoMoreItems;
  std::vector<std::string> Subkeys;  // in the order they are walked
  int32_t SubkeysEnded = kErrorNoMoreItems;
};

class TRegistryScanner::TKeyReader {
public:
  using TTask = TKeyTask;
  using TResult = TKeyRead;

  explicit TKeyReader(IRegistry& ARegistry) : FRegistry(&ARegistry), FEnumData(kInitialEnumDataBytes) {}

  TKeyRead Read(const TKeyTask& task) {
    TKeyRead read;
    if (task.Name.empty()) {
      read.Key = task.Parent;
    } else {
      auto key = std::make_shared<TRegKey>();
      read.OpenCode = TRegKey::Open(*FRegistry, task.Parent->Handle(), task.Name, kKeyRead, *key);
      if (read.OpenCode != kErrorSuccess) return read;
      read.Key = std::move(key);
    }
    const TRegHandle key = read.Key->Handle();
    FKeyArena.clear();
    for (uint32_t index = 0;; ++index) {
      if (const int32_t code = EnumOneValue(key, index, read)) {
        read.ValuesEnded = code;
        break;
      }
    }
    SortValues(read);
    ReadSubkeys(key, read);
    return read;
  }

  static std::size_t Bytes(const TKeyRead& read) {
    std::size_t bytes = sizeof read + read.Names.size() + read.Data.size() + read.Values.size() * sizeof(TValueEntry);
    for (const std::string& name : read.Subkeys) bytes += sizeof name + name.size();
    return bytes;
  }

private:
  IRegistry* FRegistry;
  // Reused by every read of this reader, so that after the first keys enumerating allocates
  // (almost) nothing; FEnumData never grows beyond kMaxEnumDataBytes.
  std::string FEnumName;
  std::vector<uint8_t> FEnumData;
  std::u16string FKeyArena;

  // One call per value with its data, and the code that ended the enumeration.
  int32_t EnumOneValue(TRegHandle key, uint32_t index, TKeyRead& read) {
    uint32_t type = kRegNone;
    auto bytes = static_cast<uint32_t>(FEnumData.size());
    int32_t code = FRegistry->EnumValue(key, index, kValueNameChars, FEnumName, &type, FEnumData.data(), &bytes);
    // A size beyond the buffer means the data did not fit; the same code without one means the name did not.
    if (code == kErrorMoreData && bytes > FEnumData.size() && bytes <= kMaxEnumDataBytes) {
      FEnumData.resize(std::min<std::size_t>(kMaxEnumDataBytes, std::max<std::size_t>(bytes, 2 * FEnumData.size())));
      bytes = static_cast<uint32_t>(FEnumData.size());
      code = FRegistry->EnumValue(key, index, kValueNameChars, FEnumName, &type, FEnumData.data(), &bytes);
    }
    if (code == kErrorSuccess) {
      AddValue(read, type, FEnumData.data(), bytes, false);
      return code;
    }
    if (code == kErrorNoMoreItems) return code;
    // Whatever else stopped this call (data too big for the buffer, a value that grew, a fault of
    // the data read), the value's name decides: with it the value is read by name later; without
    // it this index ends the enumeration with the code the name enumeration gives.
    code = FRegistry->EnumValue(key, index, kValueNameChars, FEnumName, nullptr, nullptr, nullptr);
    if (code == kErrorSuccess) AddValue(read, kRegNone, nullptr, 0, true);
    return code;
  }

  void AddValue(TKeyRead& read, uint32_t type, const uint8_t* data, std::size_t bytes, bool readByName) {
    TValueEntry entry{};
    entry.NameOffset = read.Names.size();
    entry.NameLength = FEnumName.size();
    read.Names += FEnumName;
    entry.KeyOffset = FKeyArena.size();
    AppendUtf16(FEnumName, FKeyArena);
    entry.KeyLength = FKeyArena.size() - entry.KeyOffset;
    entry.Type = type;
    entry.ReadByName = readByName || read.Data.size() + bytes > kMaxCollectedBytes;
    if (!entry.ReadByName) {
      entry.DataOffset = read.Data.size();
      entry.DataLength = bytes;
      read.Data.insert(read.Data.end(), data, data + bytes);
    }
    read.Values.push_back(entry);
  }

  // Ordinal order after case folding, the unnamed value first; of names equal under that rule
  // the first enumerated stays, as in a sorted text list that ignores duplicates.
  void SortValues(TKeyRead& read) const {
    const std::u16string_view keys(FKeyArena);
    auto keyOf = [keys](const TValueEntry& entry) { return keys.substr(entry.KeyOffset, entry.KeyLength); };
    auto less = [&](const TValueEntry& a, const TValueEntry& b) {
      return CompareOrdinalIgnoreCase(keyOf(a), keyOf(b)) < 0;
    };
    auto equal = [&](const TValueEntry& a, const TValueEntry& b) {
      return CompareOrdinalIgnoreCase(keyOf(a), keyOf(b)) == 0;
    };
    const auto notAscending = [&](const TValueEntry& a, const TValueEntry& b) { return !less(a, b); };
    std::vector<TValueEntry>& values = read.Values;
    if (std::adjacent_find(values.begin(), values.end(), notAscending) == values.end()) return;
    std::stable_sort(values.begin(), values.end(), less);
    values.erase(std::unique(values.begin(), values.end(), equal), values.end());
  }

  void ReadSubkeys(TRegHandle key, TKeyRead& read) {
    // The registry lists subkeys in nearly this order already, so each name is mostly appended.
    TOrdinalTextList names(true, TOrdinalTextList::dupIgnore);
    int32_t code = kErrorSuccess;
    for (uint32_t index = 0;; ++index) {
      code = FRegistry->EnumKey(key, index, kKeyNameChars, FEnumName);
      if (code != kErrorSuccess) break;
      if (!FEnumName.empty()) names.Add(FEnumName);
    }
    read.SubkeysEnded = code;
    read.Subkeys.reserve(static_cast<std::size_t>(names.Count()));
    for (const TOrdinalTextList::TItem& item : names) read.Subkeys.push_back(item.Text);
  }
};

TRegistryScanner::TRegistryScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress,
                                   TSnapshotCancelFunc ACancel, int AReadAheadThreads)
    : FBuilder(ABuilder),
      FProgress(std::move(AProgress)),
      FCancel(std::move(ACancel)),
      FRegistry(Registry()),
      FAhead(std::make_unique<TReadAhead<TKeyReader>>(AReadAheadThreads, TKeyReader(FRegistry))) {}

TRegistryScanner::~TRegistryScanner() = default;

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
    auto key = std::make_shared<TRegKey>(TRegKey::RootOf(FRegistry, static_cast<TRegRootKey>(root)));
    const TKeyRead read = FAhead->ReadNow(TKeyTask{std::move(key), {}});
    ScanKey(read, RegRootLongName(root));
  }
  if (FProgress) FProgress(kSection, FBuilder.RegKeyCount());
}

void TRegistryScanner::ScanKey(const TKeyRead& read, const std::string& path) {
  // The subkeys are read while this key's values are recorded.
  std::vector<TKeyTask> subkeys;
  subkeys.reserve(read.Subkeys.size());
  for (const std::string& name : read.Subkeys) subkeys.push_back(TKeyTask{read.Key, name});
  FAhead->HintFront(std::move(subkeys));

  CheckCancel();
  int64_t id = 0;
  FBuilder.AddRegistryKey(path, id);
  AddValues(read, id, path);
  CheckCancel();
  ScanSubkeys(read, path);
  ReportProgress();
}

void TRegistryScanner::AddValues(const TKeyRead& read, int64_t id, const std::string& path) {
  if (read.ValuesEnded != kErrorNoMoreItems)
    AddWarning("Could not enumerate values of " + path + ErrorSuffix(read.ValuesEnded));
  for (const TValueEntry& entry : read.Values) {
    CheckCancel();
    const std::string_view name(read.Names.data() + entry.NameOffset, entry.NameLength);
    if (!entry.ReadByName) {
      FBuilder.AddRegistryValueBytes(id, name, entry.Type, read.Data.data() + entry.DataOffset, entry.DataLength);
      continue;
    }
    uint32_t type = kRegNone;
    const int32_t code = ReadRegValue(FRegistry, read.Key->Handle(), name, type, FReadBytes);
    if (code == kErrorSuccess) {
      FBuilder.AddRegistryValueBytes(id, name, type, FReadBytes.data(), FReadBytes.size());
    } else if (code != kErrorFileNotFound) {
      AddWarning("Could not read value \"" + std::string(name) + "\" from " + path + ErrorSuffix(code));
    }
  }
}

void TRegistryScanner::ScanSubkeys(const TKeyRead& read, const std::string& path) {
  if (read.SubkeysEnded != kErrorNoMoreItems)
    AddWarning("Could not enumerate subkeys of " + path + ErrorSuffix(read.SubkeysEnded));
  std::string childPath = path;
  if (childPath.empty() || childPath.back() != '\\') childPath += '\\';
  const std::size_t parentLength = childPath.size();
  for (const std::string& name : read.Subkeys) {
    CheckCancel();
    childPath.resize(parentLength);
    childPath += name;
    {
      const TKeyRead child = FAhead->TakeFront();
      if (child.OpenCode != kErrorSuccess) {
        AddWarning("Could not open " + childPath + ErrorSuffix(child.OpenCode));
      } else {
        ScanKey(child, childPath);
      }
    }
    ReportProgress();
  }
}

void ScanRegistry(TSnapshotBuilder& ABuilder, TRegRoots Roots, const TSnapshotProgressProc& AProgress,
                  const TSnapshotCancelFunc& ACancel, int AReadAheadThreads) {
  TRegistryScanner scanner(ABuilder, AProgress, ACancel, AReadAheadThreads);
  scanner.Run(Roots);
}

}  // namespace hx
