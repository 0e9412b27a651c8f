#include "undo/uStoredRegData.h"

#include "model/uUtil.h"
#include "platform/uRegistryApi.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr const char* kEscapeDoubt =
    "its stored text holds a backslash sequence such as \\t, which stands for a control character and could as "
    "well be typed text";
constexpr const char* kPiecesDoubt =
    "its stored text joins strings with \" | \", which one string could also hold, so the strings cannot be told "
    "apart";
constexpr const char* kBytesDoubt =
    "its stored text ends in a list of bytes, the mark of a malformed value, which typed text could also end in";
constexpr const char* kLinkDoubt =
    "it is a symbolic link, whose stored text does not tell whether it ended in a NUL character";
constexpr const char* kEmptyNumberDoubt =
    "its stored text is empty, which snapshots of earlier versions hold for any number that is too short";
constexpr const char* kFormDoubt = "its stored text is not in the form its type is stored in";

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// What EscapeControlChars writes for a control character: \0 \t \n \r, or \x and the two digits
// of any other code below 32.
bool HoldsEscapeForm(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') continue;
    const char next = text[i + 1];
    if (next == '0' || next == 't' || next == 'n' || next == 'r') return true;
    if (next == 'x' && i + 3 < text.size() && IsUpperHex(text[i + 2]) && IsUpperHex(text[i + 3])) {
      const int code = HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]);
      if (code < 32 && code != 0 && code != 9 && code != 10 && code != 13) return true;
    }
  }
  return false;
}

bool EndsInByteList(std::string_view text) {
  return !text.empty() && text.back() == ']' && text.find("[bytes: ") != std::string_view::npos;
}

void AppendUnits(std::vector<uint8_t>& bytes, std::u16string_view units) {
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

// "0x" and digits hex digits: the number's bytes, least significant first unless bigEndian.
bool ReadNumber(std::string_view text, std::size_t digits, bool bigEndian, std::vector<uint8_t>& bytes) {
  if (text.size() < digits + 2 || text.substr(0, 2) != "0x") return false;
  uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!IsUpperHex(text[2 + i])) return false;
    value = value << 4 | static_cast<uint64_t>(HexValue(text[2 + i]));
  }
  bytes.resize(digits / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t shift = 8 * (bigEndian ? bytes.size() - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
  return true;
}

bool ReadHexDump(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  if ((text.size() + 1) % 3 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    if (!IsUpperHex(text[i]) || !IsUpperHex(text[i + 1]) || (i + 2 < text.size() && text[i + 2] != ' ')) return false;
    bytes.push_back(static_cast<uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
  }
  return true;
}

// The candidate bytes for the text, or a doubt found before any.
std::string Candidate(uint32_t type, std::string_view text, std::vector<uint8_t>& bytes) {
  switch (type) {
    case kRegSz:
    case kRegExpandSz:
      if (EndsInByteList(text)) return kBytesDoubt;
      if (HoldsEscapeForm(text)) return kEscapeDoubt;
      AppendUnits(bytes, Utf8ToUtf16(text));
      AppendUnits(bytes, std::u16string_view(u"\0", 1));
      return {};
    case kRegLink:
      return kLinkDoubt;
    case kRegMultiSz:
      if (EndsInByteList(text)) return kBytesDoubt;
      if (text.find(" | ") != std::string_view::npos) return kPiecesDoubt;
      if (HoldsEscapeForm(text)) return kEscapeDoubt;
      AppendUnits(bytes, Utf8ToUtf16(text));
      if (!text.empty()) AppendUnits(bytes, std::u16string_view(u"\0", 1));
      AppendUnits(bytes, std::u16string_view(u"\0", 1));
      return {};
    case kRegDword:
    case kRegDwordBigEndian:
    case kRegQword: {
      if (text.empty() && type != kRegDword) return kEmptyNumberDoubt;
      const std::size_t digits = type == kRegQword ? 16 : 8;
      if (ReadNumber(text, digits, type == kRegDwordBigEndian, bytes)) return {};
      return ReadHexDump(text, bytes) ? std::string() : kFormDoubt;
    }
    default:
      return ReadHexDump(text, bytes) ? std::string() : kFormDoubt;
  }
}

}  // namespace

TStoredRegData StoredRegDataBytes(uint32_t AType, std::string_view AText) {
  TStoredRegData result;
  result.Doubt = Candidate(AType, AText, result.Bytes);
  // The bytes must be shown as exactly this text again, or they are not the ones it came from.
  if (result.Doubt.empty() && RenderRegData(AType, result.Bytes) != AText) result.Doubt = kFormDoubt;
  if (!result.Doubt.empty()) result.Bytes.clear();
  return result;
}

}  // namespace hx
