#pragma once
// Display scaling: every size in the program is written at 96 pixels per inch and goes through
// ScalePx. The effective PPI is fixed for the life of the process.
#include <optional>
#include <string_view>

namespace hx {

inline constexpr int UiBasePpi = 96;

// The PPI to lay out at: the screen's, or HALVEXA_TEST_PPI when it holds an integer from 96 to
// 480, never below 96. Read once, then cached.
int GetUiPpi();

// n * ppi / 96, rounded as MulDiv rounds.
int ScalePx(int n);
int ScalePx(int n, int ppi);

// The rule GetUiPpi applies, as a pure function of its two inputs.
int EffectiveUiPpi(int screenPpi, std::string_view testPpi);
// HALVEXA_TEST_PPI's value when it is a whole decimal number from 96 to 480.
std::optional<int> ParseTestPpi(std::string_view text);

}  // namespace hx
