#pragma once
// The program's version, written in this one place. CMake reads the three numbers for the
// project's version and checks the manifest against them, the .rc files take the macros, and
// the report and the .reg files the text.
#define HALVEXA_VERSION_MAJOR 1
#define HALVEXA_VERSION_MINOR 1
#define HALVEXA_VERSION_PATCH 0
#define HALVEXA_VERSION_TEXT "1.1.0"
#define HALVEXA_VERSION_RC_TEXT "1.1.0.0"

#ifndef RC_INVOKED
#include <string_view>

namespace hx {

inline constexpr std::string_view kHalvexaVersion = HALVEXA_VERSION_TEXT;

}  // namespace hx
#endif
