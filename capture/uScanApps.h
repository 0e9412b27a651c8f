#pragma once
// Records the installed programs (the three Uninstall locations) and the services and drivers
// (the Services key) as objects rows, reading through the key-object layer.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "platform/uRegistryApi.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

// "Boot", "System", "Automatic", "Manual", "Disabled"; "Start %d" otherwise.
std::string StartTypeName(int32_t start);
// The type without its interactive bit by name ("Type 0x%.2X" of the whole type when it has
// none), ", interactive" appended when that bit is set.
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
  void ScanPrograms();
  void ScanUninstallKey(TRegRootKey root, const std::string& label, const std::string& path);
  void AddProgram(TRegRootKey root, const std::string& label, const std::string& path, const std::string& name);
  void ScanServices();
  void AddService(const std::string& name);
};

void ScanApplications(TSnapshotBuilder& ABuilder, TAppCategories Categories, const TSnapshotProgressProc& AProgress,
                      const TSnapshotCancelFunc& ACancel);

}  // namespace hx
