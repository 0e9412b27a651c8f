#pragma once
// The records and enumerations that travel between capture, snapshot files, comparison and
// the windows. They hold data and produce a few texts; they do no input or output.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/uErrors.h"
#include "platform/uDateTime.h"

namespace hx {

enum TRegRoot { rkHKCR, rkHKCU, rkHKLM, rkHKU, rkHKCC };
enum TAppCategory { acPrograms, acServices, acDrivers };
enum TDiffCategory { dcFiles, dcRegistry, dcPrograms, dcServices, dcDrivers };
enum TDiffKind { dkAdded, dkRemoved, dkModified };
enum TDiffHideReason { hrNone, hrDuplicate, hrBackground, hrHiveLoad };

inline constexpr TRegRoot kAllRegRoots[] = {rkHKCR, rkHKCU, rkHKLM, rkHKU, rkHKCC};
inline constexpr TAppCategory kAllAppCategories[] = {acPrograms, acServices, acDrivers};

// A set of enumeration members: bit i stands for the member with ordinal i.
template <typename E>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr TEnumSet FromBits(uint32_t bits) {
    TEnumSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool Contains(E member) const { return (FBits >> static_cast<int>(member)) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr void Include(E member) { FBits |= 1u << static_cast<int>(member); }
  constexpr void Exclude(E member) { FBits &= ~(1u << static_cast<int>(member)); }
  constexpr bool operator==(const TEnumSet&) const = default;

private:
  uint32_t FBits = 0;
};

using TRegRoots = TEnumSet<TRegRoot>;
using TAppCategories = TEnumSet<TAppCategory>;
inline constexpr TRegRoots kFullRegRoots = TRegRoots::FromBits(0x1F);
inline constexpr TAppCategories kFullAppCategories = TAppCategories::FromBits(7);

const char* RegRootLongName(TRegRoot root);
const char* RegRootShortName(TRegRoot root);
const char* AppCategoryName(TAppCategory category);
// The kind an object of the category is stored under in a snapshot's objects table: "Program",
// "Service" or "Driver". Stored files carry these texts; this is their one definition.
const char* ObjectKindName(TAppCategory category);
const char* DiffCategoryName(TDiffCategory category);
const char* DiffKindName(TDiffKind kind);

// Progress (phase text, running count) and cancel query (true asks the work to stop); both
// may be empty wherever they are passed.
using TSnapshotProgressProc = std::function<void(const std::string& phase, int64_t count)>;
using TSnapshotCancelFunc = std::function<bool()>;

// What a snapshot is to record.
class TSnapshotScope {
public:
  TRegRoots RegistryRoots;
  std::vector<std::string> Drives;  // C:\ , in walking order
  // Chosen folders (C:\Program Files), each walked as a drive root is, after the drives. None
  // lies inside another or on a drive that is walked whole (CheckScopeFolders).
  std::vector<std::string> Folders;
  TAppCategories AppCategories;
  bool FullScan = false;
  bool IncludeRemovable = false;
  bool IncludeVersionInfo = false;

  std::unique_ptr<TSnapshotScope> Clone() const;
  bool HasAnything() const;
  // Registry;HKLM;Files;C:\;Applications;Programs — compared by callers, so the order is fixed.
  // Chosen folders follow the drives as Folders;C:\Program Files;... A folder's name may hold a
  // semicolon, so the text is for showing and comparing, not for taking apart.
  std::string Describe() const;
};

// One snapshot file's metadata: its meta row plus path and size.
class TSnapshotMeta {
public:
  TSnapshotMeta();  // CreatedLocal is the moment of construction

  std::string Name;
  std::string FilePath;
  std::string ComputerName;
  std::string OsCaption;
  std::string OsVersion;
  std::string OsBuild;
  std::string Architecture;
  TDateTime CreatedLocal;
  std::string ScopeDescription;
  int64_t SizeBytes = 0;
  int64_t RegKeyCount = 0;
  int64_t RegValueCount = 0;
  int64_t FolderCount = 0;
  int64_t FileCount = 0;
  int64_t ProgramCount = 0;
  int64_t ServiceCount = 0;
  int64_t DriverCount = 0;
  int64_t ElapsedMs = 0;
  int64_t WarningCount = 0;
  int32_t SchemaVersion = 1;
  bool FullyCompleted = true;

  int64_t AppCount() const;
  std::string OsDisplay() const;
  std::string ToSummaryText() const;
};

// One difference between two snapshots.
class TDiffRow {
public:
  TDiffRow(TDiffCategory ACategory, TDiffKind AKind, std::string AGroupKey, std::string AGroupLabel,
           std::string AItem, std::string ADetailType, std::string AOldValue, std::string ANewValue);

  TDiffCategory Category;
  TDiffKind Kind;
  std::string GroupKey;
  std::string GroupLabel;
  std::string Item;
  std::string DetailType;
  std::string OldValue;
  std::string NewValue;
  TDiffHideReason Hidden = hrNone;
  std::string HideNote;
};

using TDiffRowList = std::vector<std::unique_ptr<TDiffRow>>;
using TSnapshotMetaList = std::vector<std::unique_ptr<TSnapshotMeta>>;

}  // namespace hx
