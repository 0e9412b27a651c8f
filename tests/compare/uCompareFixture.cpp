/*
 * Turns in-memory shapes into snapshot files on disk, compares the pair and hands back the rows as
 * a list. The builder writes both files into the caller's folder first, since the comparison reads
 * them from disk. The rows are then classified and sorted in place, so a test sees them with their
 * hidden marks set and in display order.
 */
#include "uCompareFixture.h"

#include "compare/uDiffSort.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx::test {

TShape Plus(TShape ABase, const TShape& AMore) {
  ABase.Keys.insert(ABase.Keys.end(), AMore.Keys.begin(), AMore.Keys.end());
  ABase.Files.insert(ABase.Files.end(), AMore.Files.begin(), AMore.Files.end());
  ABase.Objects.insert(ABase.Objects.end(), AMore.Objects.begin(), AMore.Objects.end());
  return ABase;
}

void BuildShapeSnapshot(const std::string& APath, const TShape& AShape) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(APath, "test", &scope);
  builder.Open();
  for (const TShapeKey& key : AShape.Keys) {
    int64_t id = 0;
    // The key's id comes back through the second argument and ties the values below to their key,
    // so a key is added before its values.
    builder.AddRegistryKey(key.Path, id);
    for (const TShapeValue& value : key.Values) builder.AddRegistryValue(id, value.Name, value.Type, value.Data);
  }
  for (const TShapeFile& file : AShape.Files) builder.AddFile(file.Path, file.Dir, file.Size, file.MTime, file.Attrs);
  for (const TShapeObject& o : AShape.Objects) builder.AddObject(o.Kind, o.Key, o.Name, o.D1, o.D2, o.D3, o.D4);
  TSnapshotMeta meta;
  builder.Finish(meta);
}

TDiffRowList CompareShapes(const std::string& AFolder, const TShape& AOlder, const TShape& ANewer,
                           const std::string& AIgnoreList, int32_t AMaxRows, bool* ATruncated) {
  const std::string older = AFolder + "/older.hxsnap", newer = AFolder + "/newer.hxsnap";
  BuildShapeSnapshot(older, AOlder);
  BuildShapeSnapshot(newer, ANewer);
  TDiffRowList rows;
  bool truncated = false;
  CompareSnapshots(older, newer, rows, AMaxRows, truncated, {}, {});
  if (ATruncated) *ATruncated = truncated;
  TNoiseFilter(AIgnoreList).ClassifyAll(rows);
  SortDiffRows(rows);
  return rows;
}

}  // namespace hx::test
