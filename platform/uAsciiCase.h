#pragma once
// The one "ASCII letters only" case rule, as SQLite's NOCASE has it: A-Z and a-z fold into each
// other, every other byte (UTF-8 sequences included) is only itself. Header-only because the
// comparer and the noise filter fold every byte of millions of paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/uUnicode.h"

namespace hx {

// Written without a branch so that a loop over a whole path vectorises.
constexpr char LowerAsciiChar(char c) {
  return static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26 ? 0x20 : 0));
}
constexpr char UpperAsciiChar(char c) {
  return static_cast<char>(c & (static_cast<unsigned char>(c - 'a') < 26 ? ~0x20 : ~0));
}
constexpr char16_t UpperAsciiUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

inline void LowerAsciiInPlace(std::string& text) {
  for (char& c : text) c = LowerAsciiChar(c);
}
inline std::string LowerAscii(std::string_view text) {
  std::string result(text);
  LowerAsciiInPlace(result);
  return result;
}
inline std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAsciiChar(c);
  return result;
}

// The UTF-16 units of the text with a-z taken for A-Z: the classic ASCII-only case-insensitive
// order, on code units.
inline std::u16string AsciiUpperUnits(std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  for (char16_t& unit : units) unit = UpperAsciiUnit(unit);
  return units;
}

inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  return true;
}
// SQLite's NOCASE order itself, which a snapshot file's unique indexes are sorted by, so that a
// walk along two of them can be merged: bytes compared after folding A-Z to a-z (so "_" sorts
// before the letters), a text that starts another first. One quirk is SQLite's and kept: the
// comparison stops at a NUL byte, after which only the lengths decide ("a\0x" equals "a\0y").
// Negative, zero or positive.
inline int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t i = 0;
  // Neighbours in an index share long prefixes, mostly in the same case: eight equal bytes
  // without a NUL among them are passed at once.
  for (; i + 8 <= common; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, pb + i, 8);
    if (x != y || ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0) break;
  }
  for (; i < common; ++i) {
    const unsigned char ca = pa[i], cb = pb[i];
    if (ca == cb) {
      if (ca == 0) break;
      continue;
    }
    if (ca == 0) return -1;
    const unsigned char la = static_cast<unsigned char>(LowerAsciiChar(static_cast<char>(ca)));
    const unsigned char lb = static_cast<unsigned char>(LowerAsciiChar(static_cast<char>(cb)));
    if (la != lb) return la < lb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool StartsTextAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}
inline bool EndsTextAscii(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameTextAscii(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace hx
