#pragma once
// The noise filter's built-in patterns of changes Windows makes on its own, each with the
// explanation shown for the rows it hides.
#include <vector>

namespace hx {

struct TBuiltinNoiseRule {
  const char* Pattern;
  const char* Note;
};

// In matching order: the first rule that matches a row decides its note.
std::vector<TBuiltinNoiseRule> BuiltinNoiseRules();

}  // namespace hx
