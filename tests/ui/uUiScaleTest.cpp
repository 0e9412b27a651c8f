/*
 * Checks the pure functions below the user interface: parsing a test PPI, choosing the effective
 * PPI, scaling a length and blending two colours. They take their inputs as arguments, so the
 * tests are tables of inputs and expected results and need no window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/uUiPalette.h"
#include "ui/uUiScale.h"

namespace hx {
namespace {

TEST(UiScale, TestPpiIsTakenOnlyAsAWholeNumberFrom96To480) {
  struct TCase {
    const char* Text;
    std::optional<int> Expected;
  };
  // Both ends of the range are tried with their outer neighbours, 95 and 481. The whole text must
  // be digits: a leading space, a sign, a unit or an exponent makes it no number at all, rather
  // than being skipped or cut off.
  const TCase cases[] = {
      {"96", 96},          {"144", 144},         {"480", 480},         {"95", std::nullopt},
      {"481", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},   {"144dpi", std::nullopt},
      {" 144", std::nullopt}, {"-144", std::nullopt}, {"1e2", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseTestPpi(c.Text), c.Expected) << '"' << c.Text << '"';
}

// Three rules in order: a valid test value wins over the screen, an invalid one counts as absent,
// and a screen value below 96 is raised to 96.
TEST(UiScale, EffectivePpiPrefersAValidTestValueAndNeverGoesBelow96) {
  EXPECT_EQ(EffectiveUiPpi(120, ""), 120);
  EXPECT_EQ(EffectiveUiPpi(120, "144"), 144);
  EXPECT_EQ(EffectiveUiPpi(72, ""), 96);
  EXPECT_EQ(EffectiveUiPpi(72, "144"), 144);
  for (const char* ignored : {"95", "481", "text"}) {
    EXPECT_EQ(EffectiveUiPpi(120, ignored), 120) << ignored;
    EXPECT_EQ(EffectiveUiPpi(72, ignored), 96) << ignored;
  }
}

TEST(UiScale, ScalePxRoundsLikeMulDiv) {
  struct TCase {
    int N, Ppi, Expected;
  };
  // Fractions round to nearest and halves away from zero: 5 at 120 is 6.25 and gives 6, 3 at 120
  // is 3.75 and gives 4, 1 at 144 is 1.5 and gives 2, and -3 at 144 is -4.5 and gives -5.
  const TCase cases[] = {
      {10, 96, 10}, {24, 144, 36}, {18, 144, 27}, {1, 144, 2},  {5, 120, 6},
      {3, 120, 4},  {-3, 144, -5}, {0, 480, 0},   {1210, 144, 1815},
  };
  for (const TCase& c : cases) EXPECT_EQ(ScalePx(c.N, c.Ppi), c.Expected) << c.N << " at " << c.Ppi;
}

TEST(UiPalette, BlendColorRoundsEachChannelToNearestEven) {
  struct TCase {
    TColor A, B;
    // The share of B in the result: 0.0 must return A exactly and 1.0 must return B exactly.
    double T;
    TColor Expected;
  };
  const TCase cases[] = {
      {clUiDarkTeal, clUiPanel, 0.14, RgbHex(0x31757B)},
      {clUiDarkTeal, clUiPanel, 0.26, RgbHex(0x4D898E)},
      {clUiDarkTeal, clUiPanel, 0.32, RgbHex(0x5C9297)},
      {clUiPanel, clUiTeal, 0.25, RgbHex(0xC4DFE2)},
      {clUiTeal, clUiPanel, 0.55, RgbHex(0x95C6CA)},
      {clUiDarkTeal, clUiTeal, 0.0, clUiDarkTeal},
      {clUiDarkTeal, clUiTeal, 1.0, clUiTeal},
      // 0.5 and 1.5 and 2.5: ties go to the even neighbour.
      {RgbHex(0x000000), RgbHex(0x010305), 0.5, RgbHex(0x000202)},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BlendColor(c.A, c.B, c.T), c.Expected) << std::hex << c.A << " " << c.B << " " << c.T;
}

}  // namespace
}  // namespace hx
