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
  // One objects row as read from the registry, before it is stored.
  struct TObjectRow {
    std::string Kind, Key, Name, D1, D2, D3, D4;
  };

  TSnapshotBuilder& FBuilder;
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;

  void CheckCancel() const;
  void ScanPrograms();
  void ScanUninstallKey(TRegRootKey root, const std::string& label, const std::string& path);
  // Read the entry's row; false when it is not one to record. A failed read raises Exception.
  bool ReadProgram(TRegRootKey root, const std::string& label, const std::string& path, const std::string& name,
                   TObjectRow& row);
  void ScanServices();
  bool ReadService(const std::string& name, TObjectRow& row);
  // Stores the row; the builder's errors pass through and end the capture.
  void AddRow(const TObjectRow& row);
};

void ScanApplications(TSnapshotBuilder& ABuilder, TAppCategories Categories, const TSnapshotProgressProc& AProgress,
                      const TSnapshotCancelFunc& ACancel);

}  // namespace hx
