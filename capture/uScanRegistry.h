#pragma once
// Records the chosen registry roots, depth-first, through the snapshot builder: every key it can
// open, every value it can read (type number and display text) and every problem as a warning.
// Nothing in the registry is changed, and no view is de-duplicated here.
#include <cstdint>
#include <string>
#include <vector>

#include "model/uModels.h"
#include "platform/uRegistryApi.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

class TRegistryScanner {
public:
  // Values up to this size are read with their enumeration; larger ones are read by name, so a
  // single huge value never makes the reusable buffer that large.
  static constexpr uint32_t kMaxEnumDataBytes = 1u << 20;

  TRegistryScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel);

  // Walks each root of the set, in the order HKCR, HKCU, HKLM, HKU, HKCC.
  void Run(TRegRoots Roots);

private:
  // One value collected while its key's values are enumerated. Its name and (unless it is to be
  // read by name) its data live in the scanner's arenas, which every key reuses.
  struct TValueEntry {
    std::size_t NameOffset, NameLength;
    std::size_t KeyOffset, KeyLength;
    std::size_t DataOffset, DataLength;
    uint32_t Type;
    bool ReadByName;
  };

  TSnapshotBuilder& FBuilder;
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;
  int64_t FLastProgress = 0;

  IRegistry& FRegistry;
  // Reused by every call of the walk, so that after the first keys enumerating allocates
  // (almost) nothing; FEnumData never grows beyond kMaxEnumDataBytes.
  std::string FEnumName;
  std::vector<uint8_t> FEnumData;
  // The values of the key being recorded: names, their comparison form (UTF-16) and data.
  std::string FNameArena;
  std::u16string FKeyArena;
  std::vector<uint8_t> FDataArena;
  std::vector<TValueEntry> FValues;

  void CheckCancel() const;
  void ReportProgress();
  void AddWarning(const std::string& detail);
  void ScanKey(TRegHandle key, const std::string& path);
  void ScanKeyValues(TRegHandle key, int64_t id, const std::string& path);
  [[nodiscard]] int32_t CollectValues(TRegHandle key);
  [[nodiscard]] int32_t EnumOneValue(TRegHandle key, uint32_t index);
  void AddCollected(uint32_t type, const uint8_t* data, std::size_t bytes, bool readByName);
  void SortCollected();
  void ScanSubkeys(TRegHandle key, const std::string& path);
};

void ScanRegistry(TSnapshotBuilder& ABuilder, TRegRoots Roots, const TSnapshotProgressProc& AProgress,
                  const TSnapshotCancelFunc& ACancel);

}  // namespace hx
