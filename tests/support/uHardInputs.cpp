/*
 * Supplies two constant tables of awkward inputs: names as UTF-8 text and registry data as raw
 * bytes. Each table is built on the first call of its function and then shared by reference, so
 * tests can iterate over it or keep references to its entries. Utf16Le turns readable literals
 * into the byte layout that the registry data needs.
 */
#include "tests/support/uHardInputs.h"

namespace hx::test {

namespace {

// Writes each unit low byte first, whatever the byte order of the host: u"ab" becomes 61 00 62 00.
// No terminator is added, so an entry ends exactly where its literal says.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

const std::vector<THardName>& HardNames() {
  // Some literals are split after a hex escape because the escape would otherwise swallow a
  // following letter that is also a hex digit, such as the e after \x9F. The entry with a NUL
  // gives its length, since construction from a plain literal would stop at the NUL.
  static const std::vector<THardName> names = {
      {"Empty", "", false},
      {"Apostrophe", "it's here", true},
      {"Space_and_dots", " spaced . ", false},
      {"Backslash", "a\\b", false},
      {"Double_quote", "say \"hi\"", false},
      {"CR_LF", "line1\r\nline2", false},
      {"Tab_and_ESC", "tab\there\x1b[31mred", false},
      {"Embedded_NUL", std::string("a\0b", 3), false},
      {"Markup", "<b>&amp;</b>", false},
      {"Non_ASCII", "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"Lone_high_surrogate", "x\xED\xA0\x80y", true},
      {"Lone_low_surrogate", "\xED\xB0\x80", true},
      {"Name_16383_chars", std::string(16383, 'n'), false},
      {"Name_255_chars", std::string(255, 'f'), true},
      {"Square_brackets", "]x[-y]", true},
      {"Script_end_tag", "</script><script>window.__pwned=3</script><!--", false},
      {"Line_and_paragraph_separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", true},
  };
  return names;
}

const std::vector<THardValue>& HardValues() {
  // Explicit lengths keep embedded and trailing NULs. An odd length comes from one extra byte:
  // u"ab" plus \x41 gives the five bytes 61 00 62 00 41. Entries ending in _other have the same
  // type and length as their partner but different bytes; the two six-byte DWORDs, for example,
  // agree in the first four bytes and differ only in the last two.
  static const std::vector<THardValue> values = {
      {"SZ_embedded_NUL", 1, Utf16Le(std::u16string(u"a\0b\0", 4))},
      {"SZ_embedded_NUL_other", 1, Utf16Le(std::u16string(u"ab\0\0", 4))},
      {"SZ_odd_length", 1, Utf16Le(u"ab") + std::string("\x41", 1)},
      {"SZ_odd_length_other", 1, Utf16Le(u"ab") + std::string("\x42", 1)},
      {"SZ_unterminated", 1, Utf16Le(u"ab")},
      {"EXPAND_SZ_embedded_NUL", 2, Utf16Le(std::u16string(u"%a%\0b", 5))},
      {"DWORD_6_bytes", 4, std::string("\x01\x00\x00\x00\x05\x06", 6)},
      {"DWORD_6_bytes_other", 4, std::string("\x01\x00\x00\x00\x07\x08", 6)},
      {"DWORD_2_bytes", 4, std::string("\x01\x02", 2)},
      {"DWORD_BE_3_bytes", 5, std::string("\x01\x02\x03", 3)},
      {"QWORD_3_bytes", 11, std::string("\x01\x02\x03", 3)},
      {"QWORD_3_bytes_other", 11, std::string("\x04\x05\x06", 3)},
      {"QWORD_9_bytes", 11, std::string("\x01\0\0\0\0\0\0\0\x09", 9)},
      {"MULTI_SZ_unterminated", 7, Utf16Le(std::u16string(u"a\0b", 3))},
      {"MULTI_SZ_terminated", 7, Utf16Le(std::u16string(u"a\0b\0\0", 5))},
      {"MULTI_SZ_odd_length", 7, Utf16Le(std::u16string(u"a\0", 2)) + std::string("\x43", 1)},
      {"SZ_NUL_padded", 1, Utf16Le(std::u16string(u"ab\0\0\0", 5))},
      {"MULTI_SZ_two_NULs", 7, Utf16Le(std::u16string(u"\0\0", 2))},
      {"DWORD_BE_6_bytes", 5, std::string("\x01\x02\x03\x04\x05\x06", 6)},
  };
  return values;
}

}  // namespace hx::test
