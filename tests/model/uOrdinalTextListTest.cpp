/*
 * Checks the order, duplicate handling and lookup of a text list that compares upper-cased UTF-16
 * units. Lists are filled by Add or AddStrings and read back through Texts, so a failure shows the
 * complete order. The last test compares the two ways of filling on generated names.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/uUtil.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

std::vector<std::string> Texts(const TOrdinalTextList& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.Text);
  return out;
}

// Upper-casing puts a and b at 0x41 and 0x42, below '[' at 0x5B and '_' at 0x5F. Duplicates are
// dropped by default, so "a" gives way to the earlier "A".
TEST(OrdinalTextList, SortsOrdinallyIgnoringCaseWithTheEmptyNameFirst) {
  TOrdinalTextList list;
  for (const char* name : {"b", "_x", "A", "", "a", "Z", "[", "\xC3\xA9", "\xC3\x89"}) list.Add(name);
  // '[' and '_' sort after the upper-cased letters; the first of equal names stays.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"", "A", "b", "Z", "[", "_x", "\xC3\xA9"}));
}

TEST(OrdinalTextList, DuplicatesAcceptedKeepTheirOrder) {
  TOrdinalTextList list(true, TOrdinalTextList::dupAccept);
  for (const char* name : {"b", "B", "a", "b"}) list.Add(name);
  // An equal name goes in after those already there, so b, B, b keep the order of adding.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "B", "b"}));
}

TEST(OrdinalTextList, FindGivesTheIndexOrTheInsertionPoint) {
  TOrdinalTextList list;
  for (const char* name : {"alpha", "Gamma", "beta"}) list.Add(name);
  int index = -1;
  EXPECT_TRUE(list.Find("BETA", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("delta", index));
  // In alpha, beta, Gamma the missing delta belongs before Gamma, at index 2.
  EXPECT_EQ(index, 2);
  TOrdinalTextList unsorted(false);
  unsorted.Add("x");
  unsorted.Add("X");
  EXPECT_EQ(unsorted.Count(), 2);
  EXPECT_FALSE(unsorted.Find("y", index));
  // An unsorted list keeps x and X side by side, and a miss gives its count as the insertion
  // point.
  EXPECT_EQ(index, 2);
}

TEST(OrdinalTextList, SurrogatesCompareAsUnitsNotAsCodePoints) {
  // U+FF21 (a BMP unit above the surrogates) sorts after U+1F600 (surrogate pair D83D DE00).
  TOrdinalTextList list;
  // By units the order is D83D, DC00, FF21; by code points the emoji would come last.
  const std::string fullwidth = "\xEF\xBC\xA1", emoji = "\xF0\x9F\x98\x80", lone = Utf16ToUtf8(u"\xDC00");
  for (const std::string& name : {fullwidth, emoji, lone}) list.Add(name);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{emoji, lone, fullwidth}));
}

// The bulk path must give exactly what adding one by one gives.
TEST(OrdinalTextList, AddStringsEqualsAddingOneByOne) {
  // The fixed seed makes a failing round repeat.
  std::mt19937 random(7);
  const std::vector<std::string> alphabet = {"a", "A", "b", "B", "_", "\xC3\xA4", "\xC3\x84", "1", ""};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names;
    for (int n = random() % 30; n > 0; --n) {
      std::string name;
      // One to three pieces from a small alphabet give many names that are equal or differ only in
      // case.
      for (int c = random() % 3; c >= 0; --c) name += alphabet[random() % alphabet.size()];
      names.push_back(name);
    }
    for (auto dup : {TOrdinalTextList::dupIgnore, TOrdinalTextList::dupAccept}) {
      TOrdinalTextList single(true, dup), bulk(true, dup);
      const std::size_t half = names.size() / 2;
      for (const auto& name : names) single.Add(name);
      // The first half goes in singly, so that AddStrings has to merge into a list that already
      // has entries.
      for (std::size_t i = 0; i < half; ++i) bulk.Add(names[i]);
      bulk.AddStrings(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(half), names.end()));
      ASSERT_EQ(Texts(bulk), Texts(single)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace hx
