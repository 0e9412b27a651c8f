#include "compare/uDiffSort.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/uAsciiCase.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

unsigned char FoldAscii(unsigned char c) { return static_cast<unsigned char>(UpperAsciiChar(static_cast<char>(c))); }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A code point's place in UTF-16 code-unit order: a character above U+FFFF begins with a lead
// surrogate, so it sorts below U+E000..U+FFFF.
uint32_t Utf16Rank(uint32_t ACodePoint) {
  if (ACodePoint < 0x10000) return ACodePoint << 10;
  const uint32_t offset = ACodePoint - 0x10000;
  return ((0xD800 + (offset >> 10)) << 10) | (offset & 0x3FF);
}

// Code-unit order after folding ASCII lower case to upper case; a text that starts another
// comes first. Byte order is that order except where a character above U+FFFF meets one in
// U+E000..U+FFFF (or a lone surrogate), so the bytes decide until they differ and the characters
// there are compared in UTF-16 terms.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < common && FoldAscii(static_cast<unsigned char>(a[i])) == FoldAscii(static_cast<unsigned char>(b[i]))) ++i;
  if (i == common) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
  const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
  if (ca < 0x80 || cb < 0x80) return ca < cb ? -1 : 1;
  std::size_t start = i;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(a[start]))) --start;
  const uint32_t ra = Utf16Rank(DecodeUtf8At(a, start).CodePoint);
  const uint32_t rb = Utf16Rank(DecodeUtf8At(b, start).CodePoint);
  if (ra != rb) return ra < rb ? -1 : 1;
  return ca < cb ? -1 : 1;
}

bool RowLess(const std::unique_ptr<TDiffRow>& AFirst, const std::unique_ptr<TDiffRow>& ASecond) {
  const TDiffRow& a = *AFirst;
  const TDiffRow& b = *ASecond;
  if (a.Category != b.Category) return a.Category < b.Category;
  if (int c = CompareFolded(a.GroupLabel, b.GroupLabel)) return c < 0;
  if (a.Kind != b.Kind) return a.Kind < b.Kind;
  if (int c = CompareFolded(a.Item, b.Item)) return c < 0;
  if (int c = CompareFolded(a.OldValue, b.OldValue)) return c < 0;
  return CompareFolded(a.NewValue, b.NewValue) < 0;
}

}  // namespace

int CompareDiffText(std::string_view a, std::string_view b) { return CompareFolded(a, b); }

void SortDiffRows(TDiffRowList& ARows) { std::stable_sort(ARows.begin(), ARows.end(), RowLess); }

}  // namespace hx
