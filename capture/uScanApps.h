#pragma once
// Records the installed programs (the three Uninstall locations) and the services and drivers
// (the Services key) as objects rows, reading through the key-object layer.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "model/uRegistry.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

// "Boot", "System", "Automatic", "Manual", "Disabled"; "Start %d" otherwise.
std::string StartTypeName(int32_t start);
// The type without its interactive bit by name, ", interactive" appended when that bit is set.
std::string ServiceTypeName(uint32_t type);
// Kernel, file system and recognizer drivers.
bool IsDriverType(uint32_t type);

class TAppScanner {
public:
  TAppScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel);

  void Run(TAppCategories Categories);

private:
  TSnapshotBuilder& FBuilder;
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;

  void CheckCancel() const;
  void Report(int64_t count);
  void ScanPrograms();
  void ScanUninstallKey(TRegRootKey root, std::string_view label, std::string_view path);
  void ScanProgramEntry(TRegRootKey root, std::string_view label, std::string_view path, const std::string& name);
  void ScanServices();
  void ScanServiceEntry(const std::string& name);
};

void ScanApplications(TSnapshotBuilder& ABuilder, TAppCategories Categories, const TSnapshotProgressProc& AProgress,
                      const TSnapshotCancelFunc& ACancel);

}  // namespace hx
