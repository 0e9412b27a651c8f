#include "compare/uDiffSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hx {
namespace {

struct TSortRow {
  TDiffCategory Category;
  const char* Group;
  TDiffKind Kind;
  const char* Item;
  const char* Old;
  const char* New;
};

// Already in the expected order; each neighbour pair shows one rule.
const TSortRow kOrdered[] = {
    {dcFiles, "D:\\", dkModified, "D:\\x", "", ""},                // category before group
    {dcRegistry, "HKEY_CURRENT_USER", dkRemoved, "z", "", ""},     // group before kind
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkAdded, "zz", "", ""},     // kind before item
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkRemoved, "AB", "", ""},   // a prefix comes first
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkRemoved, "abc", "", ""},  // letters fold to upper case
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkRemoved, "ABD", "", ""},
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkRemoved, "AB_", "", ""},   // "_" after the letters
    {dcRegistry, "hkey_local_machine", dkModified, "v", "1", "9"},  // group compared folded
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkModified, "v", "2", "1"},  // then old value
    {dcRegistry, "HKEY_LOCAL_MACHINE", dkModified, "v", "2", "3"},  // then new value
    {dcPrograms, "Program", dkAdded, "\xF0\x9F\x98\x80", "", ""},   // U+1F600: a surrogate pair, D83D...
    {dcPrograms, "Program", dkAdded, "\xEF\xBD\x81", "", ""},       // ... sorts below U+FF41
    {dcDrivers, "Driver", dkAdded, "a", "", ""},
};

TEST(SortDiffRows, OrdersByCategoryGroupKindItemOldNew) {
  TDiffRowList rows;
  for (const TSortRow& r : kOrdered)
    rows.push_back(std::make_unique<TDiffRow>(r.Category, r.Kind, r.Group, r.Group, r.Item, "", r.Old, r.New));
  std::vector<TDiffRow*> expected;
  for (const auto& row : rows) expected.push_back(row.get());

  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(rows.begin(), rows.end(), random);
    SortDiffRows(rows);
    std::vector<TDiffRow*> actual;
    for (const auto& row : rows) actual.push_back(row.get());
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
}  // namespace hx
