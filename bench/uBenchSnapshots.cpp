/*
 * Generates two snapshot files that differ in a known, repeatable way. BenchSnapshots turns the
 * shape into two file names and calls WriteSnapshot for a name that does not exist yet; that opens
 * a builder, lets a TPairWriter fill it and finishes it. The two sides never see each other:
 * ChangeOf derives a row's change from its index, and the writer of the newer file acts on it.
 * Nothing random or clock-based goes into a row, so a missing side can be written alone and still
 * fits the one kept.
 */
#include "bench/uBenchSnapshots.h"

#include <cstdio>
#include <filesystem>

#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx::bench {

namespace {

constexpr int kFilesPerFolder = 40;
constexpr int64_t kFileTime = 133500000000000000LL;
constexpr const char* kUserHive = "HKEY_USERS\\S-1-5-21-1004336348-1177238915-682003330-1001";

// Where a row stands in the pair: present in both (perhaps modified), or on one side only.
enum TChange { chSame, chRemoved, chModified, chAdded };

// The remainder decides: with AEvery 50 the indexes 0, 50 and 100 are removed, 1, 51 and 101
// modified, and 2, 52 and 102 carry an addition. AEvery must be at least 3 for all three changes
// to occur, and 0 would divide by zero.
TChange ChangeOf(int64_t AIndex, int AEvery) {
  switch (AIndex % AEvery) {
    case 0:
      return chRemoved;
    case 1:
      return chModified;
    case 2:
      return chAdded;  // an extra row is added next to this one
    default:
      return chSame;
  }
}

class TPairWriter {
public:
  TPairWriter(TSnapshotBuilder& ABuilder, bool ANewer, const TBenchSnapshotShape& AShape)
      : FBuilder(ABuilder), FNewer(ANewer), FShape(AShape) {}

  void Write() {
    WriteFixedKeys();
    WriteKeys();
    WriteFiles();
    WriteObjects();
  }

private:
  TSnapshotBuilder& FBuilder;
  bool FNewer;
  const TBenchSnapshotShape& FShape;

  // False only for a removed row on the newer side. A row marked chAdded stays on both sides,
  // because the addition is a further row beside it.
  bool Keeps(TChange AChange) const { return !(FNewer && AChange == chRemoved); }

  int64_t Key(const std::string& APath) {
    int64_t id = 0;
    FBuilder.AddRegistryKey(APath, id);
    return id;
  }

  // The keys the comparer's detection looks at, so that its probes and aliases do real work.
  void WriteFixedKeys() {
    for (const char* path :
         {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software",
          "HKEY_CURRENT_USER\\Software\\Classes", "HKEY_CURRENT_USER\\Software\\Classes\\.txt", "HKEY_LOCAL_MACHINE",
          "HKEY_LOCAL_MACHINE\\SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes",
          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt", "HKEY_LOCAL_MACHINE\\SYSTEM",
          "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services",
          "HKEY_USERS", "HKEY_USERS\\S-1-5-18", "HKEY_USERS\\S-1-5-18\\Software"})
      Key(path);
    FBuilder.AddRegistryValue(Key("HKEY_LOCAL_MACHINE\\SYSTEM\\Select"), "Current", 4, "0x00000001 (1)");
    FBuilder.AddRegistryValue(Key("HKEY_CURRENT_USER\\Volatile Environment"), "USERPROFILE", 1, "C:\\Users\\bench");
    Key(kUserHive);
    Key(std::string(kUserHive) + "_Classes");
    FBuilder.AddRegistryValue(Key(std::string(kUserHive) + "\\Volatile Environment"), "USERPROFILE", 1,
                              "C:\\Users\\bench");
  }

  // Spreads the keys over four roots by AKey % 4; the full key number in the path keeps the paths
  // distinct. Key 5 with leaf Product gives HKEY_CURRENT_USER\Software\Vendor005\Product000005.
  // ALeaf keeps an added key apart from the base key of the same number.
  static std::string KeyPath(int64_t AKey, const char* ALeaf) {
    switch (AKey % 4) {
      case 0:
        return Format("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor%03d\\%s%06lld", int(AKey % 997), ALeaf, (long long)AKey);
      case 1:
        return Format("HKEY_CURRENT_USER\\Software\\Vendor%03d\\%s%06lld", int(AKey % 997), ALeaf, (long long)AKey);
      case 2:
        return Format("%s\\Software\\Vendor%03d\\%s%06lld", kUserHive, int(AKey % 997), ALeaf, (long long)AKey);
      default:
        return Format("HKEY_CLASSES_ROOT\\CLSID\\{%08X-1234-5678-9ABC-%012lld}\\%s", unsigned(AKey * 2654435761u),
                      (long long)AKey, ALeaf);
    }
  }

  void WriteValues(int64_t AId, int64_t AKey, bool AModified) {
    for (int v = 0; v < FShape.ValuesPerKey; ++v) {
      // Values are numbered across all keys and remainder 1 marks a change, whatever ChangeOf says
      // of the key. With 10 values per key and ChangeEvery 50, key 5 slot 1 is number 51 and
      // changes: its data goes from 5 * 31 + 1 = 156 to 163 through the salt of 7.
      const bool changed = AModified && FNewer && (AKey * FShape.ValuesPerKey + v) % FShape.ChangeEvery == 1;
      const int salt = changed ? 7 : 0;
      const std::string name = v == 0 ? std::string() : Format("Value%02d", v);
      switch (v % 3) {
        case 0:
          FBuilder.AddRegistryValue(AId, name, 1,
                                    Format("C:\\Program Files\\Vendor %d\\Product %lld\\bin\\tool%d.exe",
                                           int(AKey % 997), (long long)AKey, v + salt));
          break;
        case 1: {
          const int number = int(AKey * 31 + v + salt);
          FBuilder.AddRegistryValue(AId, name, 4, Format("0x%08X (%d)", unsigned(number), number));
          break;
        }
        default:
          FBuilder.AddRegistryValue(AId, name, 3,
                                    Format("%02X 00 %02X 01 FF 10 20 30 40 50 60 70", int(AKey & 0xFF), int(v + salt)));
      }
    }
  }

  void WriteKeys() {
    for (int64_t k = 0; k < FShape.Keys; ++k) {
      const TChange change = ChangeOf(k, FShape.ChangeEvery);
      // A key row has nothing of its own to modify, so chModified has no effect here; passing true
      // lets WriteValues pick the changed values by their own numbering.
      if (Keeps(change)) WriteValues(Key(KeyPath(k, "Product")), k, true);
      if (FNewer && change == chAdded) WriteValues(Key(KeyPath(k, "Added")), k, false);
    }
  }

  void WriteFiles() {
    FBuilder.AddFile("C:\\", true, 0, 0, 0x10);
    std::string folder;
    for (int64_t i = 0; i < FShape.Files; ++i) {
      // The folder row goes in before its files and on both sides, even when the file at this
      // index is removed. Index 0 sets folder before its first use.
      if (i % kFilesPerFolder == 0) {
        folder = Format("C:\\Windows\\WinSxS\\amd64_component_%06lld", (long long)(i / kFilesPerFolder));
        FBuilder.AddFile(folder, true, 0, kFileTime, 0x10);
      }
      const TChange change = ChangeOf(i, FShape.ChangeEvery);
      const bool modified = FNewer && change == chModified;
      // A modified file differs in both size and time: index 51 has size 100051 on the older side
      // and 100052 on the newer.
      if (Keeps(change))
        FBuilder.AddFile(Format("%s\\library_%07lld.dll", folder.c_str(), (long long)i), false,
                         100000 + i % 5000 + (modified ? 1 : 0), kFileTime + (modified ? 10000000 : 0), 0x20);
      if (FNewer && change == chAdded)
        FBuilder.AddFile(Format("%s\\added_%07lld.dll", folder.c_str(), (long long)i), false, 4096, kFileTime, 0x20);
    }
  }

  // The last digit picks the kind, so 20,000 objects make 10,000 programs, 6,000 services and
  // 4,000 drivers. The suffix alters the second argument, which sets an added object apart from
  // the base object of the same number.
  void WriteObject(int64_t AObject, bool AAdded, bool AModified) {
    const char* suffix = AAdded ? "added" : "";
    const std::string version = AModified ? "2.0" : "1.0";
    switch (AObject % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        FBuilder.AddObject("Program",
                           Format("HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{%08X-%06lld}%s",
                                  unsigned(AObject * 2654435761u), (long long)AObject, suffix),
                           Format("Product %lld%s", (long long)AObject, suffix), version, "Bench Maker",
                           Format("C:\\Program Files\\Product %lld", (long long)AObject),
                           Format("C:\\Program Files\\Product %lld\\uninstall.exe", (long long)AObject));
        break;
      case 5:
      case 6:
      case 7:
        FBuilder.AddObject("Service", Format("svc%06lld%s", (long long)AObject, suffix),
                           Format("Service %lld", (long long)AObject),
                           Format("C:\\Windows\\System32\\svc%06lld.exe", (long long)AObject),
                           AModified ? "Manual" : "Automatic", "Own process", "");
        break;
      default:
        FBuilder.AddObject("Driver", Format("drv%06lld%s", (long long)AObject, suffix),
                           Format("Driver %lld", (long long)AObject),
                           Format("\\SystemRoot\\System32\\drivers\\drv%06lld.sys", (long long)AObject),
                           AModified ? "Manual" : "Boot", "Kernel driver", "");
    }
  }

  void WriteObjects() {
    for (int64_t o = 0; o < FShape.Objects; ++o) {
      // With ChangeEvery 50 the changes fall on last digits 0, 1 and 2, hence on programs; with 12
      // they reach services and drivers too.
      const TChange change = ChangeOf(o, FShape.ChangeEvery);
      if (Keeps(change)) WriteObject(o, false, FNewer && change == chModified);
      if (FNewer && change == chAdded) WriteObject(o, true, false);
    }
  }
};

void WriteSnapshot(const std::string& APath, bool ANewer, const TBenchSnapshotShape& AShape) {
  // Declared before the builder, which is given its address, so that it is destroyed after it.
  TSnapshotScope scope;
  TSnapshotBuilder builder(APath, ANewer ? "newer" : "older", &scope);
  builder.Open();
  TPairWriter(builder, ANewer, AShape).Write();
  TSnapshotMeta meta;
  meta.Name = ANewer ? "newer" : "older";
  builder.Finish(meta);
}

}  // namespace

std::string BenchSnapshotFolder() {
  return (std::filesystem::temp_directory_path() / "halvexa-bench-snapshots").string();
}

TBenchSnapshotPair BenchSnapshots(const std::string& AFolder, const TBenchSnapshotShape& AShape) {
  // The default shape gives f1000000-k100000-v10-o20000-c50, so pairs of different shapes can
  // share a folder. The name holds nothing else: after a change to the generated rows the old
  // files must be deleted, or they are used again.
  const std::string shape = Format("f%lld-k%lld-v%d-o%lld-c%d", (long long)AShape.Files, (long long)AShape.Keys,
                                   AShape.ValuesPerKey, (long long)AShape.Objects, AShape.ChangeEvery);
  TBenchSnapshotPair pair{AFolder + "/older-" + shape + ".hxsnap", AFolder + "/newer-" + shape + ".hxsnap"};
  // A file under its final name is always complete, so an existing pair can be trusted.
  for (const auto& [path, newer] : {std::pair{pair.Older, false}, std::pair{pair.Newer, true}}) {
    if (FileExists(path)) continue;
    std::fprintf(stderr, "writing %s ...\n", path.c_str());
    WriteSnapshot(path, newer, AShape);
  }
  return pair;
}

}  // namespace hx::bench
