#pragma once
// Two snapshot files written by the real builder and compared as the main window compares them
// for the Compare window: the comparer with a row limit, the noise filter, the window's sort.
#include <cstdint>
#include <string>
#include <vector>

#include "model/uModels.h"

namespace hx::test {

constexpr uint32_t kRegSz = 1, kRegDword = 4;

struct TShapeValue {
  std::string Name;
  uint32_t Type = kRegSz;
  std::string Data;
};
struct TShapeKey {
  std::string Path;
  std::vector<TShapeValue> Values;
};
struct TShapeFile {
  std::string Path;
  bool Dir = false;
  int64_t Size = 0;
  int64_t MTime = 133000000000000000LL;
  uint32_t Attrs = 0x20;
};
struct TShapeObject {
  std::string Kind, Key, Name, D1, D2, D3, D4;
};
struct TShape {
  std::vector<TShapeKey> Keys;
  std::vector<TShapeFile> Files;
  std::vector<TShapeObject> Objects;
};

// The base with the keys, files and objects of more appended.
TShape Plus(TShape ABase, const TShape& AMore);

void BuildShapeSnapshot(const std::string& APath, const TShape& AShape);

// Builds older.hxsnap and newer.hxsnap in the folder, compares them with the limit (0: none),
// classifies with the ignore list at AIgnoreList and sorts.
TDiffRowList CompareShapes(const std::string& AFolder, const TShape& AOlder, const TShape& ANewer,
                           const std::string& AIgnoreList, int32_t AMaxRows = 0, bool* ATruncated = nullptr);

}  // namespace hx::test
