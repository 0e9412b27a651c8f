#include "model/uPathPattern.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "model/uModels.h"
#include "platform/uAsciiCase.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// The stride of "?" and of a star's retry: one code unit, which in UTF-8 text without
// four-byte characters is one whole character.
struct TUtf8Units {
  static std::size_t Step(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : 3;
    return length < text.size() - at ? length : text.size() - at;
  }
};
struct TUtf16Units {
  static std::size_t Step(std::u16string_view, std::size_t) { return 1; }
};

// Backtracking to the last star only: a later star makes every earlier choice final, so no
// deeper history is needed.
template <typename Units, typename View>
bool MatchUnits(View pattern, View text) {
  constexpr std::size_t kNone = View::npos;
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starP = kNone;
  std::size_t starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      t += Units::Step(text, t);
      ++p;
    } else if (p < pattern.size() && pattern[p] != '*' && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != kNone) {
      p = starP + 1;
      starT += Units::Step(text, starT);
      // An attempt can only get past its first character where the text holds the literal that
      // follows the star, so the attempts in between are skipped; a literal after a star begins
      // a character, so this lands on a character boundary.
      if (p < pattern.size() && pattern[p] != '?' && pattern[p] != '*') {
        starT = text.find(pattern[p], starT);
        if (starT == kNone) return false;
      }
      t = starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The root whose long name begins the path, whole or followed by "\". No long name begins
// another, so the order of trying them does not matter.
std::optional<TRegRoot> LongRootOf(std::string_view path) {
  for (TRegRoot root : kAllRegRoots) {
    const std::string_view name = RegRootLongName(root);
    if (StartsTextAscii(path, name) && (path.size() == name.size() || path[name.size()] == '\\')) return root;
  }
  return std::nullopt;
}

}  // namespace

// Characters that take two UTF-16 code units (four UTF-8 bytes) and unpaired surrogates
// (ED A0..BF) are the only ones for which one UTF-8 character is not one code unit of one
// character. Text free of both can be matched byte by byte.
bool NeedsCodeUnits(std::string_view text) {
  unsigned char highest = 0;
  for (char c : text) highest = std::max(highest, static_cast<unsigned char>(c));
  if (highest < 0xED) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) return true;
    if (c == 0xED && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xA0) return true;
  }
  return false;
}

bool WildcardMatchUnits(std::string_view pattern, std::string_view text, bool needsUnits) {
  if (needsUnits)
    return MatchUnits<TUtf16Units, std::u16string_view>(Utf8ToUtf16(pattern), Utf8ToUtf16(text));
  return MatchUnits<TUtf8Units, std::string_view>(pattern, text);
}

void ShortRootLowerInto(std::string_view item, std::string& path) {
  path.clear();
  if (const std::optional<TRegRoot> root = LongRootOf(item)) {
    path = RegRootShortName(*root);
    item.remove_prefix(std::strlen(RegRootLongName(*root)));
  }
  path.append(item);
  LowerAsciiInPlace(path);
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  return WildcardMatchUnits(pattern, text, NeedsCodeUnits(pattern) || NeedsCodeUnits(text));
}

std::string ShortRootPath(std::string_view path) {
  if (const std::optional<TRegRoot> root = LongRootOf(path))
    return RegRootShortName(*root) + std::string(path.substr(std::strlen(RegRootLongName(*root))));
  return std::string(path);
}

}  // namespace hx
