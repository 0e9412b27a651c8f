/*
 * Writes a small snapshot file with the real builder and returns its metadata for the window's
 * tests and gallery. The content flags and counts choose which rows go in: registry, files, then
 * the objects and one warning. Rows go in between Open and Finish, and the metadata is read back
 * only after Finish.
 */
#include "uViewFixtures.h"

#include "model/uUtil.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotStore.h"

namespace hx::test {

namespace {

constexpr int64_t kFileTime = 133500000000000000LL;

}  // namespace

TSnapshotMeta BuildViewSnapshot(const std::string& path, const TViewContent& content) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(path, "Before the update", &scope);
  builder.Open();
  // Hard values alone also bring in the SOFTWARE key with its two values, so a test with n hard
  // values finds n + 2 registry values.
  if (content.Registry || !content.HardValues.empty()) {
    int64_t hklm = 0, software = 0, vendor = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE", hklm);
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", software);
    builder.AddRegistryValue(software, "", 4, "0x00000010 (16)");
    builder.AddRegistryValue(software, "Name", 1, "R&D Tools");
    if (content.Registry) {
      builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvik Labs", vendor);
      builder.AddRegistryValue(vendor, "InstallDir", 1, "C:\\Program Files\\Quorvik Labs");
      builder.AddRegistryValue(vendor, "Version", 1, "4.2.0");
    }
    if (!content.HardValues.empty()) {
      int64_t hard = 0;
      builder.AddRegistryKey("HKEY_CURRENT_USER\\Hard", hard);
      for (const auto& [name, data] : content.HardValues) builder.AddRegistryValue(hard, name, 1, data);
    }
  }
  if (content.Files + content.OtherFiles > 0) builder.AddFile("C:\\Data", true, 0, kFileTime, 0x10);
  // Zero padding makes name order equal number order, so a00002 is the third file; its size is
  // 1000 + 2 * 37 = 1074.
  for (int i = 0; i < content.Files; ++i)
    builder.AddFile(Format("C:\\Data\\a%05d.dat", i), false, 1000 + i * 37, kFileTime, 0x20);
  for (int i = 0; i < content.OtherFiles; ++i)
    builder.AddFile(Format("C:\\Data\\b%05d.dat", i), false, 4096, kFileTime, 0x20);
  if (content.Applications) {
    builder.AddObject("Program", "HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{QL-42}",
                      "Quorvik Labs Tools", "4.2.0", "Quorvik", "C:\\Program Files\\Quorvik Labs",
                      "\"C:\\Program Files\\Quorvik Labs\\uninstall.exe\"");
    builder.AddObject("Service", "QLUpdate", "Quorvik Labs Update", "C:\\Program Files\\Quorvik Labs\\upd.exe",
                      "Automatic", "Own process", "");
    builder.AddObject("Driver", "qlfilter", "Quorvik filter", "\\SystemRoot\\System32\\drivers\\qlfilter.sys",
                      "Boot", "Kernel driver", "");
    builder.AddWarning("Files", "Drive is not accessible: D:\\");
  }
  TSnapshotMeta meta;
  meta.Name = "Before the update";
  meta.ComputerName = "WORKSTATION-7";
  meta.OsCaption = "Windows 11 Pro";
  builder.Finish(meta);
  // Tests use FilePath from the result, which is not set here, so the metadata comes from the
  // finished file; a null read falls back to the local meta.
  std::unique_ptr<TSnapshotMeta> read = ReadSnapshotMeta(path);
  return read ? *read : meta;
}

}  // namespace hx::test
