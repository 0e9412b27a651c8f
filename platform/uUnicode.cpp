/*
 * Converts between WTF-8 bytes and UTF-16 units, and measures or cuts such text. Reading rests on
 * DecodeSequence, which validates one non-ASCII sequence: DecodeWtf8 wraps it to feed units to a
 * callback that stores, counts or splits them, while DecodeUtf8At uses it for a single character.
 * Writing UTF-16 back takes two passes, one that sizes the result and one that fills it. No state
 * is kept between calls.
 */
#include "platform/uUnicode.h"

#include <cstdint>
#include <cstring>

namespace hx {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One sequence whose lead byte is not ASCII. Encoded surrogates (ED A0..BF xx) are accepted:
// that is how WTF-8 carries an unpaired one. Anything ill-formed costs one byte and yields
// U+FFFD, so every bad byte becomes one replacement character.
char32_t DecodeSequence(const unsigned char*& p, const unsigned char* end) {
  const unsigned lead = *p;
  const auto left = end - p;
  // Leads C0 and C1 could only begin overlong forms of ASCII, so the two-byte range starts at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left >= 2 && IsContinuation(p[1])) {
      const char32_t cp = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
      return cp;
    }
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    // After E0 a second byte below A0 would encode a value under U+0800, which has a shorter form.
    // The left checks come first so that a sequence cut off by the end of the text is never read
    // past it.
    const bool secondOk = left >= 2 && (lead == 0xE0 ? (p[1] >= 0xA0 && p[1] <= 0xBF) : IsContinuation(p[1]));
    if (secondOk && left >= 3 && IsContinuation(p[2])) {
      const char32_t cp = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      p += 3;
      return cp;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 needs a second byte of at least 90 to reach U+10000, and F4 one of at most 8F to stay
    // within U+10FFFF.
    const bool secondOk = left >= 2 && (lead == 0xF0   ? (p[1] >= 0x90 && p[1] <= 0xBF)
                                        : lead == 0xF4 ? (p[1] >= 0x80 && p[1] <= 0x8F)
                                                       : IsContinuation(p[1]));
    if (secondOk && left >= 4 && IsContinuation(p[2]) && IsContinuation(p[3])) {
      const char32_t cp =
          ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      p += 4;
      return cp;
    }
  }
  // Only the lead is skipped, so decoding resumes at the very next byte: a lone E2 82 at the end
  // gives two replacement characters.
  ++p;
  return kReplacement;
}

// Calls emit with each UTF-16 unit of the text. Runs of ASCII go eight bytes at a time: names
// are mostly ASCII.
template <typename Emit>
void DecodeWtf8(std::string_view text, Emit&& emit) {
  auto p = reinterpret_cast<const unsigned char*>(text.data());
  const auto end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      // No byte has its top bit set, so all eight are ASCII. The test holds in either byte order,
      // and memcpy avoids an unaligned read.
      if ((word & 0x8080808080808080ull) == 0) {
        for (int i = 0; i < 8; ++i) emit(static_cast<char16_t>(p[i]));
        p += 8;
        continue;
      }
    }
    if (*p < 0x80) {
      emit(static_cast<char16_t>(*p++));
      continue;
    }
    const char32_t cp = DecodeSequence(p, end);
    if (cp < 0x10000) {
      emit(static_cast<char16_t>(cp));
    } else {
      // U+1F600 leaves F600 after the subtraction: its upper bits 3D give D83D and its low ten
      // bits 200 give DE00.
      emit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      emit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
}

}  // namespace

TUtf8Char DecodeUtf8At(std::string_view text, std::size_t pos) {
  auto p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  if (*p < 0x80) return {*p, 1, true};
  const unsigned char* start = p;
  const char32_t cp = DecodeSequence(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size());
  const auto length = static_cast<std::size_t>(p - start);
  // A valid non-ASCII sequence takes at least two bytes and a bad one exactly one, so the length
  // tells them apart. A U+FFFD really present in the text (EF BF BD) has length 3 and counts as
  // well formed.
  return {cp, length, length > 1};
}

namespace {

// Utf16ToUtf8 writes through a bare pointer into a buffer of this size, so the branches here must
// match its own case for case.
std::size_t Utf8LengthOf(const char16_t* text, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

}  // namespace

void AppendUtf16(std::string_view text, std::u16string& out) {
  // Never more units than bytes.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char16_t* next = out.data() + start;
  DecodeWtf8(text, [&next](char16_t unit) { *next++ = unit; });
  // Drops the unused tail: a two-byte character fills one unit and a four-byte one fills two.
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string result;
  AppendUtf16(text, result);
  return result;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte left out; while it is a continuation byte, the cut lies inside a
  // character. For 61 C3 A9 and a limit of 2, end moves from 2 to 1 and only 61 is kept.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t count = 0;
  DecodeWtf8(text, [&count](char16_t) { ++count; });
  return count;
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t count) {
  std::string result(Utf8LengthOf(text, count), '\0');
  char* out = result.data();
  auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      put(unit);
    } else if (unit < 0x800) {
      put(0xC0u | (unit >> 6));
      put(0x80u | (unit & 0x3Fu));
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
      // The reverse of the split in DecodeWtf8: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex.
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      put(0xF0u | (cp >> 18));
      put(0x80u | ((cp >> 12) & 0x3Fu));
      put(0x80u | ((cp >> 6) & 0x3Fu));
      put(0x80u | (cp & 0x3Fu));
      ++i;
    } else {
      // Unpaired surrogates also come here: D800 becomes ED A0 80, which DecodeSequence accepts.
      put(0xE0u | (unit >> 12));
      put(0x80u | ((unit >> 6) & 0x3Fu));
      put(0x80u | (unit & 0x3Fu));
    }
  }
  return result;
}

std::vector<uint8_t> Utf16LeBytesWithNul(std::string_view text) {
  std::vector<uint8_t> bytes;
  // An upper bound: at most one unit per input byte, two bytes per unit, and two for the
  // terminator.
  bytes.reserve(text.size() * 2 + 2);
  DecodeWtf8(text, [&bytes](char16_t unit) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  });
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  // The multi-byte forms all end in a byte with the low six bits, so the branches above write only
  // what precedes it.
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

std::string Utf16ToUtf8(std::u16string_view text) { return Utf16ToUtf8(text.data(), text.size()); }

}  // namespace hx
