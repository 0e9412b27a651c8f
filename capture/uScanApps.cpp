#include "capture/uScanApps.h"

#include <utility>
#include <vector>

#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "model/uUtil.h"

namespace hx {

namespace {

constexpr const char* kSection = "Applications";
constexpr const char* kServicesPath = "SYSTEM\\CurrentControlSet\\Services";

struct TUninstallLocation {
  const char* Label;
  TRegRootKey Root;
  const char* Path;
};

// The 32-bit programs are read through the explicit WOW6432Node path: readers never ask for a
// registry view.
constexpr TUninstallLocation kUninstallLocations[] = {
    {"HKLM64", TRegRootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {"HKLM32", TRegRootKey::LocalMachine, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {"HKCU", TRegRootKey::CurrentUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
};

constexpr const char* kStartTypeNames[] = {"Boot", "System", "Automatic", "Manual", "Disabled"};

struct TServiceTypeName {
  uint32_t Type;
  const char* Name;
};

constexpr TServiceTypeName kServiceTypeNames[] = {
    {0x00, "Unknown"},
    {0x01, "Kernel driver"},
    {0x02, "File system driver"},
    {0x08, "Recognizer driver"},
    {0x10, "Win32 own process"},
    {0x20, "Win32 share process"},
    {0x40, "User service"},
    {0x50, "User service, own process"},
    {0x60, "User service, share process"},
};

constexpr uint32_t kInteractiveFlag = 0x100;

// A missing value, a value of another type and a failed read all count as no text. Only the
// registry layer's own errors are read failures: running out of memory is not one.
std::string ReadText(TRegistry& key, std::string_view name) {
  try {
    return key.ValueExists(name) ? key.ReadString(name) : std::string();
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

std::string StartTypeName(int32_t start) {
  if (start >= 0 && start < static_cast<int32_t>(std::size(kStartTypeNames))) return kStartTypeNames[start];
  return Format("Start %d", start);
}

std::string ServiceTypeName(uint32_t type) {
  const uint32_t base = type & ~kInteractiveFlag;
  std::string name = Format("Type 0x%.2X", type);
  for (const TServiceTypeName& entry : kServiceTypeNames) {
    if (entry.Type == base) {
      name = entry.Name;
      break;
    }
  }
  if (type & kInteractiveFlag) name += ", interactive";
  return name;
}

bool IsDriverType(uint32_t type) {
  const uint32_t low = type & 0xF;
  return low == 1 || low == 2 || low == 8;
}

TAppScanner::TAppScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel)
    : FBuilder(ABuilder), FProgress(std::move(AProgress)), FCancel(std::move(ACancel)) {}

void TAppScanner::CheckCancel() const {
  if (FCancel && FCancel()) throw EScanCanceled("The snapshot was cancelled.");
}

void TAppScanner::Run(TAppCategories Categories) {
  if (Categories.Contains(acPrograms)) {
    CheckCancel();
    if (FProgress) FProgress(kSection, FBuilder.ProgramCount());
    ScanPrograms();
  }
  // One pass over the Services key yields both kinds, so either category records both.
  if (Categories.Contains(acServices) || Categories.Contains(acDrivers)) {
    CheckCancel();
    ScanServices();
  }
  if (FProgress) FProgress(kSection, FBuilder.ProgramCount() + FBuilder.ServiceCount() + FBuilder.DriverCount());
}

void TAppScanner::ScanPrograms() {
  for (const TUninstallLocation& location : kUninstallLocations)
    ScanUninstallKey(location.Root, location.Label, location.Path);
}

void TAppScanner::ScanUninstallKey(TRegRootKey root, const std::string& label, const std::string& path) {
  std::vector<std::string> names;
  {
    TRegistry key(root);
    if (!key.OpenKeyReadOnly(path)) {
      FBuilder.AddWarning(kSection, "Could not read " + label + "\\" + path);
      return;
    }
    if (!key.GetKeyNames(names)) {
      FBuilder.AddWarning(kSection, "Could not enumerate " + label + "\\" + path);
      names.clear();
    }
  }
  for (const std::string& name : names) {
    // Outside the guard: a cancel must end the capture, not become a warning.
    CheckCancel();
    TObjectRow row;
    bool found = false;
    // Only reading the machine's entry is guarded: a failure to store the row (disk full, an
    // I/O error) or to allocate ends the capture with its own message.
    try {
      found = ReadProgram(root, label, path, name, row);
    } catch (const Exception& error) {
      FBuilder.AddWarning(kSection, "Could not read program entry " + name + ": " + error.what());
      continue;
    }
    if (found) AddRow(row);
  }
}

bool TAppScanner::ReadProgram(TRegRootKey root, const std::string& label, const std::string& path,
                              const std::string& name, TObjectRow& row) {
  TRegistry entry(root);
  if (!entry.OpenKeyReadOnly(path + "\\" + name)) return false;
  // Update and component entries have no display name: they are not programs.
  row.Name = ReadText(entry, "DisplayName");
  if (row.Name.empty()) return false;
  row.Kind = "Program";
  row.Key = label + "\\" + path + "\\" + name;
  row.D1 = ReadText(entry, "DisplayVersion");
  row.D2 = ReadText(entry, "Publisher");
  row.D3 = ReadText(entry, "InstallLocation");
  row.D4 = ReadText(entry, "UninstallString");
  return true;
}

void TAppScanner::AddRow(const TObjectRow& row) {
  FBuilder.AddObject(row.Kind, row.Key, row.Name, row.D1, row.D2, row.D3, row.D4);
}

void TAppScanner::ScanServices() {
  std::vector<std::string> names;
  {
    TRegistry key(TRegRootKey::LocalMachine);
    if (!key.OpenKeyReadOnly(kServicesPath)) {
      FBuilder.AddWarning(kSection, "Could not read the Services registry key.");
      return;
    }
    if (!key.GetKeyNames(names)) {
      FBuilder.AddWarning(kSection, "Could not enumerate services.");
      names.clear();
    }
  }
  for (const std::string& name : names) {
    CheckCancel();
    TObjectRow row;
    bool found = false;
    try {
      found = ReadService(name, row);
    } catch (const Exception& error) {
      FBuilder.AddWarning(kSection, "Could not read service " + name + ": " + error.what());
      continue;
    }
    if (found) AddRow(row);
  }
}

bool TAppScanner::ReadService(const std::string& name, TObjectRow& row) {
  TRegistry entry(TRegRootKey::LocalMachine);
  if (!entry.OpenKeyReadOnly(std::string(kServicesPath) + "\\" + name)) return false;
  uint32_t type = 0;
  int32_t start = 3;
  // Wrongly typed numbers leave the defaults; a failed Type leaves Start unread.
  try {
    if (entry.ValueExists("Type")) type = static_cast<uint32_t>(entry.ReadInteger("Type"));
    if (entry.ValueExists("Start")) start = entry.ReadInteger("Start");
  } catch (const Exception&) {
  }
  row.Kind = IsDriverType(type) ? "Driver" : "Service";
  row.Key = name;
  row.Name = ReadText(entry, "DisplayName");
  if (row.Name.empty()) row.Name = name;
  row.D1 = ReadText(entry, "ImagePath");
  row.D2 = StartTypeName(start);
  row.D3 = ServiceTypeName(type);
  return true;
}

void ScanApplications(TSnapshotBuilder& ABuilder, TAppCategories Categories, const TSnapshotProgressProc& AProgress,
                      const TSnapshotCancelFunc& ACancel) {
  TAppScanner scanner(ABuilder, AProgress, ACancel);
  scanner.Run(Categories);
}

}  // namespace hx
