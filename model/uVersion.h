#pragma once
#include <string_view>

namespace hx {

inline constexpr std::string_view kHalvexaVersion = "1.1.0";

}  // namespace hx
