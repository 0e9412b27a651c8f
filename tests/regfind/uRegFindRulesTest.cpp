/*
 * Pins down how registry search hits are ordered, ticked, counted and summed up for the user, and
 * what search input is refused. The rule tests build hit lists by hand from short rows, run a rule
 * on them in place and compare captions, ticks or whole sentences. The last two tests run search
 * and rating together against an in-memory registry, file system and system facts, which a
 * platform override puts in place for as long as the fixture lives.
 */
#include "regfind/uRegFindRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "work/uWorker.h"
#include "model/uErrors.h"
#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

// Rows are filled by position, so the field order is part of how the tests below read. The
// defaults make a three-item row an unlocked, unticked value hit.
struct THitShape {
  TRegRating Rating;
  std::string KeyPath;
  std::string ValueName;  // empty with Value false: a key hit
  bool Value = true;
  bool Locked = false;
  bool Checked = false;
};

TRegHitList MakeHits(const std::vector<THitShape>& shapes) {
  TRegHitList hits;
  for (const THitShape& shape : shapes) {
    auto hit = std::make_unique<TRegHit>();
    hit->Kind = shape.Value ? hkValue : hkKey;
    hit->KeyPath = shape.KeyPath;
    hit->ValueName = shape.ValueName;
    hit->Rating = shape.Rating;
    hit->Locked = shape.Locked;
    hit->Checked = shape.Checked;
    hits.push_back(std::move(hit));
  }
  return hits;
}

// Flattens each hit to "caption key|value", so one comparison checks the whole order. A key hit
// leaves nothing after the bar.
std::vector<std::string> Order(const TRegHitList& hits) {
  std::vector<std::string> order;
  for (const auto& hit : hits)
    order.push_back(std::string(RatingCaption(hit->Rating)) + " " + hit->KeyPath + "|" + hit->ValueName);
  return order;
}

TEST(RegFindRulesTest, HitsAreSortedByRatingThenKeyThenValueWithAsciiFolding) {
  const std::string sw = "HKEY_CURRENT_USER\\Software\\";
  TRegHitList hits = MakeHits({
      {rrLeaveAlone, sw + "A", "x"},
      {rrCheck, sw + "b", "z"},
      {rrCheck, sw + "_x", "a"},
      {rrCheck, sw + "A", "Y"},
      {rrLeftover, sw + "\xC3\xA9t\xC3\xA9", "a"},
      {rrCheck, sw + "a", "y"},
      {rrCheck, sw + "A", "", false},
      {rrLeftover, sw + "Z", "a"},
      {rrHistory, sw + "A", "x"},
  });
  SortRegHits(hits);
  // The key hit on A comes before that key's values because its empty value name sorts first. A|Y
  // and a|y fold to the same text, so only a stable sort keeps them in input order.
  EXPECT_EQ(Order(hits), (std::vector<std::string>{
                             "Likely leftover " + sw + "Z|a",
                             // Only a-z fold: a non-ASCII letter sorts after every ASCII one.
                             "Likely leftover " + sw + "\xC3\xA9t\xC3\xA9|a",
                             "Windows history " + sw + "A|x",
                             "Check first " + sw + "A|",
                             // Equal under folding: the order they were found in stays.
                             "Check first " + sw + "A|Y",
                             "Check first " + sw + "a|y",
                             "Check first " + sw + "b|z",
                             // "_" comes after the letters once they are upper case.
                             "Check first " + sw + "_x|a",
                             "Leave alone " + sw + "A|x",
                         }));
}

TEST(RegFindRulesTest, TheTickButtons) {
  TRegHitList hits = MakeHits({
      {rrLeftover, "K1", "a"},
      {rrLeftover, "K2", "a", true, true},  // protected
      {rrCheck, "K3", "a", true, false, true},
      {rrLeaveAlone, "K4", "a"},
  });
  // The steps below share one list, so each starts from the ticks the previous one left. After
  // this call K1 is newly ticked and K3 still is, which gives the two ticks counted below.
  TickLikelyLeftovers(hits);
  EXPECT_TRUE(hits[0]->Checked);
  EXPECT_FALSE(hits[1]->Checked) << "a protected leftover stays unticked";
  EXPECT_TRUE(hits[2]->Checked) << "other ticks stay as they are";
  EXPECT_FALSE(hits[3]->Checked);
  EXPECT_EQ(CountTicks(hits).Ticked, 2u);
  EXPECT_EQ(CountTicks(hits).Removable, 2u);

  // Unlike the leftover button, this one also ticks protected and "Leave alone" hits. Of the four
  // ticks K4 is not removable, while the protected K2 still counts, hence 3.
  TickAllHits(hits);
  for (const auto& hit : hits) EXPECT_TRUE(hit->Checked);
  EXPECT_EQ(CountTicks(hits).Ticked, 4u);
  EXPECT_EQ(CountTicks(hits).Removable, 3u) << "Leave alone never goes into the removal file";

  UntickAllHits(hits);
  EXPECT_EQ(CountTicks(hits).Ticked, 0u);
}

struct TSummaryCase {
  const char* Name;
  std::vector<THitShape> Hits;
  std::string SearchText;
  TRegSearchEnd End;
  std::string Summary;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TSummaryCase& c, std::ostream* os) { *os << c.Name; }

class RegFindSummaryTest : public ::testing::TestWithParam<TSummaryCase> {};

TEST_P(RegFindSummaryTest, SaysWhatWasFound) {
  const TSummaryCase& c = GetParam();
  EXPECT_EQ(RegFindSummary(MakeHits(c.Hits), c.SearchText, c.End), c.Summary);
}

// An empty search text means that no search has run yet, so the prompt appears instead of "Nothing
// found". In the counting case b and e are leftovers, c is history, a and d are to check, and b
// and d are ticked: 5 found as 2 + 1 + 2, with 2 ticked. Ratings with no hits are left out. The
// case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFindSummaryTest,
    ::testing::Values(
        TSummaryCase{"BeforeAnySearch", {}, "", rseCompleted,
                     "Type a word, such as a program or company name, and click Find."},
        TSummaryCase{"NothingFound", {}, "FooCorp", rseCompleted, "Nothing found for \"FooCorp\"."},
        TSummaryCase{"NothingFoundBeforeTheStop", {}, "FooCorp", rseStopped,
                     "Search stopped. Nothing found for \"FooCorp\"."},
        TSummaryCase{"CountsInRatingOrderWithoutEmptyOnes",
                     {{rrCheck, "K", "a"},
                      {rrLeftover, "K", "b", true, false, true},
                      {rrHistory, "K", "c"},
                      {rrCheck, "K", "d", true, false, true},
                      {rrLeftover, "K", "e"}},
                     "FooCorp", rseCompleted,
                     "5 found, 2 likely leftover, 1 windows history, 2 check first.   2 ticked."},
        TSummaryCase{"Stopped", {{rrCheck, "K", "a"}}, "FooCorp", rseStopped,
                     "Search stopped. 1 found, 1 check first.   0 ticked."},
        TSummaryCase{"Truncated", {{rrInUse, "K", "a"}, {rrLeaveAlone, "K", "b", true, false, true}}, "Foo",
                     rseTruncated,
                     "Showing the first 20000 matches; try a longer word. 2 found, 1 still in use, 1 leave alone.   "
                     "1 ticked."}),
    [](const ::testing::TestParamInfo<TSummaryCase>& info) { return std::string(info.param.Name); });

TEST(RegFindRulesTest, TheWindowsDefaultsAndInputChecks) {
  TRegSearchOptions options = DefaultRegSearchOptions();
  EXPECT_TRUE(options.InKeys && options.InValueNames && options.InData);
  EXPECT_FALSE(options.MatchCase || options.WholeWord || options.UseSince);
  EXPECT_EQ(options.Roots, (TRegSearchRoots{rsLocalMachine, rsCurrentUser}));

  options.Text = RegSearchWord(" \t a\x01 ");
  EXPECT_EQ(options.Text, "a");
  EXPECT_EQ(RegSearchInputProblem(options), "Type at least 3 characters to search for.");
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // \x80 escape. Two units plus one make the required 3.
  options.Text = "\xF0\x9F\x98\x80" "a";  // two UTF-16 units for the first character
  EXPECT_EQ(RegSearchInputProblem(options), "");
  // Four UTF-8 bytes but only two UTF-16 units, so a check that counted bytes would wrongly accept
  // it.
  options.Text = "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(RegSearchInputProblem(options), "Type at least 3 characters to search for.");

  options.Text = "Foo";
  // Both the fields and the roots are empty here, which shows that the missing field is reported
  // before the missing place.
  options.InKeys = options.InValueNames = options.InData = false;
  options.Roots = {};
  EXPECT_EQ(RegSearchInputProblem(options), "Choose at least one of Key names, Value names or Data.");
  options.InData = true;
  EXPECT_EQ(RegSearchInputProblem(options), "Choose at least one place to look in.");
  options.Roots = {rsOtherUsers};
  EXPECT_EQ(RegSearchInputProblem(options), "");
}

// The work procedure on a fake machine: the search's hits come back rated and ticked, and a
// cancelled context stops it with what was found so far.
class RegFindWorkTest : public ::testing::Test {
protected:
  // FPlatform takes the addresses of the three members before it, so it must stay declared last:
  // it is then built after them and destroyed before them.
  TMemRegistry FReg;
  TMemFileSystem FFs;
  TMemSystemFacts FSys;
  TPlatformOverride FPlatform{&FReg, &FFs, &FSys};

  void SetUp() override { FReg.SetStringValue("HKEY_CURRENT_USER\\Software\\FooCorp", "Mode", "fast"); }
};

TEST_F(RegFindWorkTest, SearchesThenRates) {
  TRegSearchOptions options = DefaultRegSearchOptions();
  options.Text = "FooCorp";
  TRegHitList hits;
  TWorkContext context;
  // Starts as true so that the check below proves the call writes the flag itself.
  bool truncated = true;
  SearchAndRateHits(options, hits, context, truncated);
  EXPECT_FALSE(truncated);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->KeyPath, "HKEY_CURRENT_USER\\Software\\FooCorp");
  // The search alone leaves a hit at "Check first", so this rating shows that the rating step ran.
  // The leftover also comes back ticked without a call to TickLikelyLeftovers.
  EXPECT_EQ(hits[0]->Rating, rrLeftover) << hits[0]->Reason;
  EXPECT_TRUE(hits[0]->Checked);
}

TEST_F(RegFindWorkTest, ACancelledSearchPassesTheStopOn) {
  TRegSearchOptions options = DefaultRegSearchOptions();
  options.Text = "FooCorp";
  TRegHitList hits;
  TWorkContext context;
  // Cancelled before the search starts, so the exception arrives with an empty list. The truncated
  // flag must still be reset from true.
  context.RequestCancel();
  bool truncated = true;
  EXPECT_THROW(SearchAndRateHits(options, hits, context, truncated), EScanCanceled);
  EXPECT_FALSE(truncated);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace hx
