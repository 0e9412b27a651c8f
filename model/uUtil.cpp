// Registry data, sizes, times, type names, file names and paths as text.
#include "model/uUtil.h"

#include <array>
#include <charconv>

#include "platform/uPlatform.h"
#include "platform/uRegistryApi.h"
#include "platform/uThreadScratch.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

// Every rule below that speaks of characters concerns ASCII characters only. A UTF-8 sequence
// for anything above U+007F (a lone surrogate's WTF-8 form included) consists of bytes of
// 0x80 and above, so applying such a rule byte by byte is the same as applying it to the
// UTF-16 code units.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

constexpr std::array<const char*, 12> kRegTypeNames = {
    "REG_NONE",          "REG_SZ",         "REG_EXPAND_SZ",     "REG_BINARY",
    "REG_DWORD",         "REG_DWORD_BIG_ENDIAN", "REG_LINK",    "REG_MULTI_SZ",
    "REG_RESOURCE_LIST", "REG_FULL_RESOURCE_DESCRIPTOR", "REG_RESOURCE_REQUIREMENTS_LIST", "REG_QWORD"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Both upper-case hex digits of every byte value, so a dump costs two table reads per byte.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  std::array<std::array<char, 2>, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) table[b] = {kHexDigits[b >> 4], kHexDigits[b & 15]};
  return table;
}();

std::string HexDump(const uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  std::string text(count * 3 - 1, ' ');
  char* out = text.data();
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    out[0] = kHexPairs[bytes[i]][0];
    out[1] = kHexPairs[bytes[i]][1];
  }
  return text;
}

uint32_t ReadLe32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint32_t ReadBe32(const uint8_t* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint64_t ReadLe64(const uint8_t* b) { return uint64_t(ReadLe32(b)) | uint64_t(ReadLe32(b + 4)) << 32; }

template <typename T>
void AppendDecimal(std::string& text, T value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

// "0x" and `digits` upper-case hex digits, " (", the value taken as signed, ")".
template <typename TUnsigned, typename TSigned>
std::string NumberText(TUnsigned value, int digits) {
  std::string text = "0x";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 15];
  text += " (";
  AppendDecimal(text, static_cast<TSigned>(value));
  text += ')';
  return text;
}

// Little-endian UTF-16 units, optionally leaving NUL units out, into a buffer that lives as
// long as the thread: capture renders every registry value through here.
struct TDecodeScratch {
  std::u16string Units;
};

std::u16string& DecodeUnits(const uint8_t* bytes, std::size_t units, bool dropNul) {
  std::u16string& buffer = ThreadScratch<TDecodeScratch>().Units;
  buffer.resize(units);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (unit != 0 || !dropNul) buffer[kept++] = unit;
  }
  buffer.resize(kept);
  return buffer;
}

bool HasControl(std::string_view text) {
  for (char c : text)
    if (IsControl(c)) return true;
  return false;
}

// Data that is not well-formed for its type reads as its text followed by every byte in hex:
// the text alone drops bytes (NULs, an odd last byte, surplus terminators), and the comparer
// would see two different values as one. Well-formed data keeps its text, so that files
// taken before still compare cleanly with files taken now.
constexpr std::string_view kBytesOpen = "[bytes: ";

bool IsHexDump(std::string_view text) {
  if (text.empty()) return true;
  if ((text.size() + 1) % 3 != 0) return false;
  const auto isDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < text.size(); i += 3) {
    if (!isDigit(text[i]) || !isDigit(text[i + 1])) return false;
    if (i + 2 < text.size() && text[i + 2] != ' ') return false;
  }
  return true;
}

// Whether the text ends the way WithBytes ends it. The hex dump and the "]" after it never
// hold kBytesOpen, so the last occurrence is where the bytes begin.
bool EndsWithBytes(std::string_view text) {
  if (text.empty() || text.back() != ']') return false;
  const std::size_t open = text.rfind(kBytesOpen);
  if (open == std::string_view::npos) return false;
  const std::size_t dump = open + kBytesOpen.size();
  return IsHexDump(text.substr(dump, text.size() - 1 - dump));
}

std::string WithBytes(std::string text, const uint8_t* bytes, std::size_t count) {
  if (!text.empty()) text += ' ';
  text += kBytesOpen;
  text += HexDump(bytes, count);
  text += ']';
  return text;
}

// The bytes can be read back from the end of a text that WithBytes made, so two of them never
// match unless their bytes do; a well-formed text that happens to end like one gets its bytes
// as well, so it never matches a malformed value's text either.
std::string Exact(std::string text, bool wellFormed, const uint8_t* bytes, std::size_t count) {
  if (wellFormed && !EndsWithBytes(text)) return text;
  return WithBytes(std::move(text), bytes, count);
}

// Well-formed: whole UTF-16 units with no NUL but an optional terminator. With or without the
// terminator the string reads the same to every program (and both forms are common), so the
// two keep one text.
std::string RenderString(const uint8_t* bytes, std::size_t count) {
  std::size_t textBytes = count;
  if (textBytes >= 2 && bytes[textBytes - 1] == 0 && bytes[textBytes - 2] == 0) textBytes -= 2;
  const std::size_t units = textBytes / 2;
  const std::u16string& decoded = DecodeUnits(bytes, units, true);
  const bool wellFormed = textBytes % 2 == 0 && decoded.size() == units;
  std::string text = Utf16ToUtf8(decoded.data(), decoded.size());
  if (HasControl(text)) text = EscapeControlChars(text);
  return Exact(std::move(text), wellFormed, bytes, count);
}

// Well-formed: strings each ended by a NUL, then the NUL that ends the list, the last string
// not empty (the text drops empty strings from the end); a lone NUL is the empty list. Inner
// empty strings keep their place in the text, so they are allowed.
bool IsWellFormedMultiString(const uint8_t* bytes, std::size_t count) {
  const auto isNul = [bytes](std::size_t unit) { return bytes[2 * unit] == 0 && bytes[2 * unit + 1] == 0; };
  if (count % 2 != 0) return false;
  const std::size_t units = count / 2;
  if (units == 1) return isNul(0);
  return units >= 3 && isNul(units - 1) && isNul(units - 2) && !isNul(units - 3);
}

std::string RenderMultiString(const uint8_t* bytes, std::size_t count) {
  // A NUL unit converts to a NUL byte and no other unit produces one, so the pieces can be
  // split on the converted text.
  const std::string all = Utf16BytesToText(bytes, 0, static_cast<std::ptrdiff_t>(count));
  std::string_view rest = all;
  while (!rest.empty() && rest.back() == '\0') rest.remove_suffix(1);
  std::string text;
  if (!rest.empty()) {
    text.reserve(rest.size() + 16);
    for (;;) {
      const std::size_t end = rest.find('\0');
      const std::string_view piece = rest.substr(0, end);
      if (HasControl(piece)) text += EscapeControlChars(piece);
      else text += piece;
      if (end == std::string_view::npos) break;
      text += " | ";
      rest.remove_prefix(end + 1);
    }
  }
  return Exact(std::move(text), IsWellFormedMultiString(bytes, count), bytes, count);
}

// Exactly `digits` ASCII digits as a number; false for anything else.
bool ParseDigits(std::u16string_view text, std::size_t first, std::size_t digits, int& value) {
  value = 0;
  for (std::size_t i = first; i < first + digits; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    value = value * 10 + (text[i] - u'0');
  }
  return true;
}

std::string_view WithoutTrailingBackslashes(std::string_view path) {
  while (path.size() >= 2 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string FormatByteSize(int64_t size) {
  if (size >= 1073741824) return FormatFixed(static_cast<double>(size) / 1073741824.0, 2) + " GB";
  if (size >= 1048576) return FormatFixed(static_cast<double>(size) / 1048576.0, 1) + " MB";
  if (size >= 1024) return FormatFixed(static_cast<double>(size) / 1024.0, 1) + " KB";
  return Format("%lld B", static_cast<long long>(size));
}

std::string FileTimeToText(int64_t fileTime) {
  if (fileTime <= 0) return {};
  int64_t local = 0;
  if (!System().FileTimeToLocalFileTime(fileTime, local)) local = fileTime;
  TDateTime fields;
  if (!SplitFileTime(local, fields)) return {};
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", fields.Year, fields.Month, fields.Day, fields.Hour, fields.Minute,
                fields.Second);
}

std::optional<TDateTime> ParseCreatedLocal(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  if (units.size() >= 19) {
    TDateTime value;
    if (ParseDigits(units, 0, 4, value.Year) && ParseDigits(units, 5, 2, value.Month) &&
        ParseDigits(units, 8, 2, value.Day) && ParseDigits(units, 11, 2, value.Hour) &&
        ParseDigits(units, 14, 2, value.Minute) && ParseDigits(units, 17, 2, value.Second)) {
      value.Millisecond = 0;
      if (IsValidDateTime(value)) return value;
    }
  }
  return std::nullopt;
}

std::string SanitizeFileName(std::string_view name) {
  std::string replaced(name);
  for (char& c : replaced)
    if (IsControl(c) || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';

  std::string text = TrimControl(replaced);
  while (!text.empty() && text.back() == '.') text.pop_back();

  std::string collapsed;
  collapsed.reserve(text.size());
  for (char c : text)
    if (c != '_' || collapsed.empty() || collapsed.back() != '_') collapsed += c;
  return collapsed.empty() ? "Snapshot" : collapsed;
}

std::string RegTypeName(uint32_t type) {
  if (type < kRegTypeNames.size()) return kRegTypeNames[type];
  return Format("REG_%u", type);
}

std::string EscapeControlChars(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\0': result += "\\0"; break;
      case '\t': result += "\\t"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      default:
        if (IsControl(c)) {
          const auto b = static_cast<unsigned char>(c);
          result += "\\x";
          result += kHexPairs[b][0];
          result += kHexPairs[b][1];
        } else {
          result += c;
        }
    }
  }
  return result;
}

std::string Utf16BytesToText(const uint8_t* bytes, std::size_t offset, std::ptrdiff_t count) {
  if (count < 2) return {};
  const std::u16string& units = DecodeUnits(bytes + offset, static_cast<std::size_t>(count) / 2, false);
  return Utf16ToUtf8(units.data(), units.size());
}

std::string RenderRegData(uint32_t type, const uint8_t* bytes, std::size_t count) {
  switch (type) {
    case kRegSz:
    case kRegExpandSz:
    case kRegLink:
      return RenderString(bytes, count);
    case kRegMultiSz:
      return RenderMultiString(bytes, count);
    // A number of any other length than its own is shown as bytes only: no number would be
    // the right one, and a hex dump never reads like a number's text.
    case kRegDword:
      if (count != 4) return HexDump(bytes, count);
      return NumberText<uint32_t, int32_t>(ReadLe32(bytes), 8);
    case kRegDwordBigEndian:
      if (count != 4) return HexDump(bytes, count);
      return NumberText<uint32_t, int32_t>(ReadBe32(bytes), 8);
    case kRegQword:
      if (count != 8) return HexDump(bytes, count);
      return NumberText<uint64_t, int64_t>(ReadLe64(bytes), 16);
    default:
      return HexDump(bytes, count);
  }
}

std::string UnsignedNumberDisplay(uint32_t type, std::string_view text) {
  std::size_t digits = 0;
  if (type == kRegDword || type == kRegDwordBigEndian) digits = 8;
  else if (type == kRegQword) digits = 16;
  else return std::string(text);

  if (text.size() < digits + 2 || text.substr(0, 2) != "0x" || text.find(" (") != digits + 2)
    return std::string(text);
  const std::string_view hex = text.substr(2, digits);
  uint64_t value = 0;
  const auto parsed = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (parsed.ec != std::errc() || parsed.ptr != hex.data() + hex.size()) return std::string(text);

  std::string result = "0x";
  result += hex;
  result += " (";
  AppendDecimal(result, value);
  result += ')';
  return result;
}

bool IsSameOrUnderPath(std::string_view path, std::string_view folder) {
  const std::string_view trimmedPath = TrimControlView(path);
  const std::string_view trimmedFolder = TrimControlView(folder);
  if (trimmedPath.empty() || trimmedFolder.empty()) return false;
  const std::string_view p = WithoutTrailingBackslashes(trimmedPath);
  const std::string_view f = WithoutTrailingBackslashes(trimmedFolder);
  if (SameTextAscii(p, f)) return true;
  return p.size() > f.size() && p[f.size()] == '\\' && StartsTextAscii(p, f);
}

std::string FirstPathSegment(std::string_view path) { return std::string(path.substr(0, path.find('\\'))); }

std::string ShowNulCharacters(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (c == '\0')
      shown += "\xE2\x90\x80";
    else
      shown += c;
  }
  return shown;
}

}  // namespace hx
