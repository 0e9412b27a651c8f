#pragma once
// UTF-8 inside, UTF-16 at the system boundary. The conversion is WTF-8: an unpaired surrogate
// read from the registry or a file name becomes its three-byte form and converts back to the
// same code unit, so nothing read from the machine is altered on the way through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

std::u16string Utf8ToUtf16(std::string_view text);
// The same units appended to out, which keeps its storage from one call to the next.
void AppendUtf16(std::string_view text, std::u16string& out);
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16ToUtf8(const char16_t* text, std::size_t count);

// One character of a UTF-8 text. WTF-8: an encoded unpaired surrogate (ED A0..BF xx) is a
// character of its own (CodePoint D800..DFFF); anything ill-formed is one byte, U+FFFD and not
// WellFormed. The one decoder every text walk uses.
struct TUtf8Char {
  char32_t CodePoint;
  std::size_t Length;
  bool WellFormed;
};
// The character starting at text[pos]; pos must be inside the text.
TUtf8Char DecodeUtf8At(std::string_view text, std::size_t pos);

// The text as UTF-16 little-endian bytes with a terminating NUL: the data of a REG_SZ.
std::vector<uint8_t> Utf16LeBytesWithNul(std::string_view text);

// Appends the code point's UTF-8 bytes; a surrogate code point gets its three-byte WTF-8 form.
void AppendUtf8(char32_t codePoint, std::string& out);

// The number of UTF-16 code units the text occupies: "characters" as the system counts them.
std::size_t Utf16Length(std::string_view text);

// The text's first bytes up to limit, cut between characters (never inside a multi-byte one).
std::string_view Utf8Prefix(std::string_view text, std::size_t limit);

// The simple (one unit to one unit) Unicode upper-case mapping of a UTF-16 code unit;
// surrogates and units without a mapping are returned unchanged.
char16_t SimpleUpperCase(char16_t unit);

}  // namespace hx
