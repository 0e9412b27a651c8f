#pragma once
// The registry rows of a snapshot file, read back with SQLite in the order they were written,
// and the rows a plain walk of the same registry gives, for the tests of the registry scanner
// on the fake and on the real registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/uModels.h"
#include "model/uUtil.h"
#include "platform/uRegKey.h"
#include "platform/uWinErrors.h"
#include "snapshot/uSqlite.h"

namespace hx::test {

struct TKeyRow {
  int64_t Id;
  std::string Path;
  bool operator==(const TKeyRow&) const = default;
};

struct TValueRow {
  int64_t KeyId;
  std::string Name;
  int64_t Type;
  std::string Data;
  bool operator==(const TValueRow&) const = default;
};

struct TRows {
  std::vector<TKeyRow> Keys;
  std::vector<TValueRow> Values;
  std::vector<std::string> Warnings;  // detail texts; every section is checked to be "Registry"
};

// Some names and data are megabytes long: failures show their start only.
inline std::string Shown(const std::string& text) {
  return text.size() <= 60 ? text : text.substr(0, 60) + "...(" + std::to_string(text.size()) + " bytes)";
}
inline void PrintTo(const TKeyRow& row, std::ostream* os) { *os << row.Id << " " << Shown(row.Path); }
inline void PrintTo(const TValueRow& row, std::ostream* os) {
  *os << row.KeyId << " [" << Shown(row.Name) << "] " << row.Type << " " << Shown(row.Data);
}

inline TRows ReadRows(const std::string& path) {
  TRows rows;
  TSqliteConnection db(path, TSqliteConnection::omReadOnly);
  TSqliteStatement keys = db.Prepare("SELECT id, path FROM reg_keys ORDER BY rowid");
  while (keys.Step()) rows.Keys.push_back({keys.ColumnInt64(0), keys.ColumnText(1)});
  TSqliteStatement values = db.Prepare("SELECT key_id, name, vtype, data FROM reg_values ORDER BY rowid");
  while (values.Step())
    rows.Values.push_back({values.ColumnInt64(0), values.ColumnText(1), values.ColumnInt64(2), values.ColumnText(3)});
  TSqliteStatement warnings = db.Prepare("SELECT section, detail FROM warnings ORDER BY id");
  while (warnings.Step()) {
    EXPECT_EQ(warnings.ColumnText(0), "Registry");
    rows.Warnings.push_back(warnings.ColumnText(1));
  }
  return rows;
}

// Row by row, reporting the first difference of each table (a shifted table would otherwise
// report every row after it).
template <typename Row>
void ExpectSameTable(const std::vector<Row>& actual, const std::vector<Row>& expected, const char* table) {
  EXPECT_EQ(actual.size(), expected.size()) << table;
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a != actual.end() && e != expected.end()) {
    EXPECT_EQ(*a, *e) << table << " row " << (a - actual.begin());
  }
}

// The rows outside the given subtrees (paths as the walk spells them, letter case ignored), the
// keys numbered again in their order: what two walks of a registry that someone else changes in
// those subtrees meanwhile still have in common.
inline TRows WithoutSubtrees(const TRows& rows, const std::vector<std::string>& subtrees) {
  auto outside = [&](std::string_view path) {
    return std::none_of(subtrees.begin(), subtrees.end(),
                        [&](const std::string& subtree) { return IsSameOrUnderPath(path, subtree); });
  };
  TRows kept;
  std::vector<std::pair<int64_t, int64_t>> renumbered;  // old id, new id, in rising old ids
  for (const TKeyRow& key : rows.Keys) {
    if (!outside(key.Path)) continue;
    renumbered.emplace_back(key.Id, static_cast<int64_t>(kept.Keys.size()) + 1);
    kept.Keys.push_back({renumbered.back().second, key.Path});
  }
  std::sort(renumbered.begin(), renumbered.end());
  for (const TValueRow& value : rows.Values) {
    const auto found = std::lower_bound(renumbered.begin(), renumbered.end(), std::make_pair(value.KeyId, int64_t{0}));
    if (found == renumbered.end() || found->first != value.KeyId) continue;
    TValueRow row = value;
    row.KeyId = found->second;
    kept.Values.push_back(std::move(row));
  }
  for (const std::string& warning : rows.Warnings) {
    const bool aboutOne = std::any_of(subtrees.begin(), subtrees.end(), [&](const std::string& subtree) {
      return LowerAscii(warning).find(LowerAscii(subtree)) != std::string::npos;
    });
    if (!aboutOne) kept.Warnings.push_back(warning);
  }
  return kept;
}

inline void ExpectSameRows(const TRows& actual, const TRows& expected) {
  ExpectSameTable(actual.Keys, expected.Keys, "reg_keys");
  ExpectSameTable(actual.Values, expected.Values, "reg_values");
  ExpectSameTable(actual.Warnings, expected.Warnings, "warnings");
}

// Written from the rules of the walk, independently of the scanner: names first, then for each
// value a size query and a read.
class TReferenceWalk {
public:
  explicit TReferenceWalk(IRegistry& registry) : FRegistry(registry) {}

  TRows Run(TRegRoots roots) {
    for (TRegRoot root : kAllRegRoots)
      if (roots.Contains(root)) Key(FRegistry.Root(static_cast<TRegRootKey>(root)), RegRootLongName(root));
    return FRows;
  }

private:
  IRegistry& FRegistry;
  TRows FRows;
  int64_t FNextId = 1;

  void Warn(const std::string& text, int32_t code) { FRows.Warnings.push_back(text + Format(" (error %d).", code)); }

  int32_t Read(TRegHandle key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      uint32_t size = 0;
      int32_t code = FRegistry.QueryValue(key, name, &type, nullptr, &size);
      if (code != 0 && code != kErrorMoreData) return code;
      if (size > 64u * 1024 * 1024) return kErrorNotEnoughMemory;
      data.assign(size, 0);
      if (size == 0) return 0;
      code = FRegistry.QueryValue(key, name, &type, data.data(), &size);
      if (code == 0) data.resize(size);
      if (code != kErrorMoreData) return code;
    }
    return kErrorMoreData;
  }

  void Key(TRegHandle key, const std::string& path) {
    const int64_t id = FNextId++;
    FRows.Keys.push_back({id, path});
    TOrdinalTextList values;
    std::string name;
    int32_t code = 0;
    for (uint32_t i = 0; (code = FRegistry.EnumValue(key, i, 16384, name, nullptr, nullptr, nullptr)) == 0; ++i)
      values.Add(name);
    if (code != kErrorNoMoreItems) Warn("Could not enumerate values of " + path, code);
    for (const auto& value : values) {
      uint32_t type = 0;
      std::vector<uint8_t> data;
      code = Read(key, value.Text, type, data);
      if (code == 0)
        FRows.Values.push_back({id, value.Text, type, RenderRegData(type, data)});
      else if (code != kErrorFileNotFound)
        Warn("Could not read value \"" + value.Text + "\" from " + path, code);
    }
    TOrdinalTextList subkeys;
    for (uint32_t i = 0; (code = FRegistry.EnumKey(key, i, 512, name)) == 0; ++i)
      if (!name.empty()) subkeys.Add(name);
    if (code != kErrorNoMoreItems) Warn("Could not enumerate subkeys of " + path, code);
    for (const auto& subkey : subkeys) {
      const std::string childPath = path + "\\" + subkey.Text;
      TRegKey child;
      code = TRegKey::Open(FRegistry, key, subkey.Text, kKeyRead, child);
      if (code != 0)
        Warn("Could not open " + childPath, code);
      else
        Key(child.Handle(), childPath);
    }
  }
};

}  // namespace hx::test
