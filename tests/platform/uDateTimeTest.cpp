/*
 * Checks the split of a 64-bit FILETIME count (100-nanosecond ticks since 1601-01-01) into
 * calendar fields, and the check that tells whether such fields form a real date and time. The
 * table runs through one parameterised test; refused counts and the field checks have tests of
 * their own.
 */
#include <gtest/gtest.h>

#include "platform/uDateTime.h"

namespace hx {
namespace {

struct TSplitCase {
  int64_t FileTime;
  TDateTime Expected;
};

class SplitFileTimeCases : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitFileTimeCases, MatchesTheCalendar) {
  TDateTime fields;
  ASSERT_TRUE(SplitFileTime(GetParam().FileTime, fields));
  EXPECT_EQ(fields, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, SplitFileTimeCases,
    testing::Values(TSplitCase{0, {1601, 1, 1, 0, 0, 0, 0}},
                    TSplitCase{116444736000000000LL, {1970, 1, 1, 0, 0, 0, 0}},
                    // 2024-02-29 23:59:59.999 and the next tick after it.
                    TSplitCase{133537247999990000LL, {2024, 2, 29, 23, 59, 59, 999}},
                    TSplitCase{133537248000000000LL, {2024, 3, 1, 0, 0, 0, 0}},
                    // Sub-millisecond ticks are dropped, not rounded.
                    TSplitCase{116444736000009999LL, {1970, 1, 1, 0, 0, 0, 0}},
                    TSplitCase{125911584000000000LL, {2000, 1, 1, 0, 0, 0, 0}}));

TEST(SplitFileTime, RefusesWhatFileTimeToSystemTimeRefusesAndLeavesTheOutputAlone) {
  TDateTime fields{2000, 1, 2, 3, 4, 5, 6};
  // Kept for the comparison after both refusals: a failed split must not leave half-written fields
  // behind.
  const TDateTime before = fields;
  EXPECT_FALSE(SplitFileTime(-1, fields));
  // INT64_MAX ticks reach about 29,227 years past 1601, beyond 30827, the last year a SYSTEMTIME
  // may name.
  EXPECT_FALSE(SplitFileTime(INT64_MAX, fields));
  EXPECT_EQ(fields, before);
}

TEST(IsValidDateTime, ChecksEveryField) {
  EXPECT_TRUE(IsValidDateTime({2024, 2, 29, 23, 59, 59, 999}));
  EXPECT_FALSE(IsValidDateTime({2023, 2, 29, 0, 0, 0, 0}));
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 divides by 400 and has one.
  EXPECT_FALSE(IsValidDateTime({1900, 2, 29, 0, 0, 0, 0}));
  EXPECT_TRUE(IsValidDateTime({2000, 2, 29, 0, 0, 0, 0}));
  EXPECT_FALSE(IsValidDateTime({2024, 13, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(IsValidDateTime({2024, 1, 1, 24, 0, 0, 0}));
  EXPECT_FALSE(IsValidDateTime({2024, 1, 1, 0, 0, 0, 1000}));
  EXPECT_FALSE(IsValidDateTime({0, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace hx
