/*
 * Writes a described snapshot to disk through the real builder and returns the metadata read back
 * from the finished file, not the values passed in. Keys and their values go in first, then files
 * and objects, and the metadata goes in last with the call that finishes the file. A second
 * function supplies small ready-made content for such a description.
 */
#include "tests/app/uAppFixture.h"

#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotStore.h"

namespace hx::test {

TSnapshotMeta BuildSnapshot(const std::string& AFolder, const TSnapshotSpec& ASpec) {
  std::string folder = AFolder;
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  // An empty folder stays empty, so the path is then the bare file name; a folder already ending
  // in either slash gets no second one.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += kSeparator;
  const std::string path = folder + ASpec.File;
  TSnapshotScope scope;
  {
    // The inner block destroys the builder before the file is read back below.
    TSnapshotBuilder builder(path, ASpec.Name, &scope);
    builder.Open();
    for (const TShapeKey& key : ASpec.Content.Keys) {
      // The key's call comes first because its values are added under this id.
      int64_t id = 0;
      builder.AddRegistryKey(key.Path, id);
      for (const TShapeValue& value : key.Values) builder.AddRegistryValue(id, value.Name, value.Type, value.Data);
    }
    for (const TShapeFile& file : ASpec.Content.Files)
      builder.AddFile(file.Path, file.Dir, file.Size, file.MTime, file.Attrs);
    for (const TShapeObject& o : ASpec.Content.Objects) builder.AddObject(o.Kind, o.Key, o.Name, o.D1, o.D2, o.D3, o.D4);
    TSnapshotMeta meta;
    meta.Name = ASpec.Name;
    meta.ComputerName = ASpec.Computer;
    meta.CreatedLocal = ASpec.Created;
    meta.ScopeDescription = ASpec.Scope;
    meta.OsCaption = "Windows 11 Pro";
    meta.OsVersion = "10.0";
    meta.OsBuild = "22631";
    meta.Architecture = "x64";
    builder.Finish(meta);
  }
  return *ReadSnapshotMeta(path);
}

TShape SampleContent() {
  return {{{"HKEY_LOCAL_MACHINE", {}},
           {"HKEY_LOCAL_MACHINE\\SOFTWARE", {}},
           {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {{"Path", kRegSz, "C:\\Vendor"}}}},
          {{"C:\\", true, 0, 0, 0x10}, {"C:\\Data", true, 0, 0, 0x10}, {"C:\\Data\\a.txt", false, 12}},
          {{"Program", "Alpha", "Alpha Tool 2.3.1 (x64)", "2.3.1", "Alpha Corp", "", ""}}};
}

}  // namespace hx::test
