#include "model/uModels.h"

#include <array>

#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr std::array<const char*, 5> kRegRootLongNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                          "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                          "HKEY_CURRENT_CONFIG"};
constexpr std::array<const char*, 5> kRegRootShortNames = {"HKCR", "HKCU", "HKLM", "HKU", "HKCC"};
constexpr std::array<const char*, 3> kAppCategoryNames = {"Programs", "Services", "Drivers"};
constexpr std::array<const char*, 3> kObjectKindNames = {"Program", "Service", "Driver"};
constexpr std::array<const char*, 5> kDiffCategoryNames = {"Files", "Registry", "Programs", "Services", "Drivers"};
constexpr std::array<const char*, 3> kDiffKindNames = {"Added", "Removed", "Modified"};

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& table, int ordinal) {
  return (ordinal >= 0 && static_cast<std::size_t>(ordinal) < N) ? table[static_cast<std::size_t>(ordinal)] : "";
}

void AppendItem(std::string& text, std::string_view item) {
  if (!text.empty()) text += ';';
  text += item;
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

}  // namespace

const char* RegRootLongName(TRegRoot root) { return NameOf(kRegRootLongNames, root); }
const char* RegRootShortName(TRegRoot root) { return NameOf(kRegRootShortNames, root); }
const char* AppCategoryName(TAppCategory category) { return NameOf(kAppCategoryNames, category); }

const char* ObjectKindName(TAppCategory category) { return NameOf(kObjectKindNames, category); }
const char* DiffCategoryName(TDiffCategory category) { return NameOf(kDiffCategoryNames, category); }
const char* DiffKindName(TDiffKind kind) { return NameOf(kDiffKindNames, kind); }

// --- TSnapshotScope

std::unique_ptr<TSnapshotScope> TSnapshotScope::Clone() const { return std::make_unique<TSnapshotScope>(*this); }

bool TSnapshotScope::HasAnything() const {
  return !RegistryRoots.Empty() || !Drives.empty() || !Folders.empty() || !AppCategories.Empty();
}

std::string TSnapshotScope::Describe() const {
  std::string text;
  if (!RegistryRoots.Empty()) {
    AppendItem(text, "Registry");
    for (TRegRoot root : kAllRegRoots)
      if (RegistryRoots.Contains(root)) AppendItem(text, RegRootShortName(root));
  }
  if (!Drives.empty()) {
    AppendItem(text, "Files");
    for (const std::string& drive : Drives) AppendItem(text, drive);
  }
  if (!Folders.empty()) {
    AppendItem(text, "Folders");
    for (const std::string& folder : Folders) AppendItem(text, folder);
  }
  if (!AppCategories.Empty()) {
    AppendItem(text, "Applications");
    for (TAppCategory category : kAllAppCategories)
      if (AppCategories.Contains(category)) AppendItem(text, AppCategoryName(category));
  }
  return text;
}

// --- TSnapshotMeta

TSnapshotMeta::TSnapshotMeta() : CreatedLocal(System().LocalNow()) {}

int64_t TSnapshotMeta::AppCount() const { return ProgramCount + ServiceCount + DriverCount; }

std::string TSnapshotMeta::OsDisplay() const {
  std::string text = TrimControl(OsCaption);
  if (!OsVersion.empty()) {
    if (!text.empty()) text += ' ';
    text += OsVersion;
  }
  if (text.empty()) text = "Windows";
  if (!Architecture.empty()) {
    text += ' ';
    text += Architecture;
  }
  return text;
}

std::string TSnapshotMeta::ToSummaryText() const {
  std::string text;
  AppendLine(text, "Name: " + Name);
  AppendLine(text, "File: " + FilePath);
  AppendLine(text, "Computer: " + ComputerName);
  AppendLine(text, "Operating system: " + OsDisplay());
  AppendLine(text, "Created: " + FormatDateTimeText(CreatedLocal));
  if (!ScopeDescription.empty()) AppendLine(text, "Scope: " + ScopeDescription);
  AppendLine(text, "");
  AppendLine(text, Format("Registry: %lld keys, %lld values", static_cast<long long>(RegKeyCount),
                          static_cast<long long>(RegValueCount)));
  AppendLine(text, Format("Files: %lld folders, %lld files", static_cast<long long>(FolderCount),
                          static_cast<long long>(FileCount)));
  AppendLine(text, Format("Applications: %lld programs, %lld services, %lld drivers",
                          static_cast<long long>(ProgramCount), static_cast<long long>(ServiceCount),
                          static_cast<long long>(DriverCount)));
  if (ElapsedMs > 0) AppendLine(text, "Scan time: " + FormatFixed(static_cast<double>(ElapsedMs) / 1000.0, 1) + " seconds");
  if (WarningCount > 0) AppendLine(text, Format("Scan warnings: %lld", static_cast<long long>(WarningCount)));
  AppendLine(text, FullyCompleted ? "Completed: True" : "Completed: False");
  return text;
}

// --- TDiffRow

TDiffRow::TDiffRow(TDiffCategory ACategory, TDiffKind AKind, std::string AGroupKey, std::string AGroupLabel,
                   std::string AItem, std::string ADetailType, std::string AOldValue, std::string ANewValue)
    : Category(ACategory),
      Kind(AKind),
      GroupKey(std::move(AGroupKey)),
      GroupLabel(std::move(AGroupLabel)),
      Item(std::move(AItem)),
      DetailType(std::move(ADetailType)),
      OldValue(std::move(AOldValue)),
      NewValue(std::move(ANewValue)) {}

}  // namespace hx
