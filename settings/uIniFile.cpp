/*
 * Reads an INI file into a list of lines and answers lookups by scanning them, so comments, blank
 * lines and the order of entries survive a load and save. WriteString changes the lines in memory,
 * and nothing reaches the disk until Save. Save restores the encoding and byte order mark found on
 * loading, but ends each line with CR LF. Values pass through EncodeIniValue and DecodeIniValue,
 * which must stay each other's inverse.
 */
#include "settings/uIniFile.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uTempFile.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

// Joins the bytes low one first, so AC 20 becomes U+20AC. An odd byte at the end is dropped: 5
// bytes give 2 units.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return Utf16ToUtf8(text);
}

std::string Utf8ToUtf16Le(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (const char16_t unit : wide) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Tab counts as a control character here. Bytes from 0x80 up do not, so UTF-8 text is written
// unescaped.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The opening bracket alone decides, so "[Main" without a closing one still starts a section.
bool IsSectionLine(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  return !text.empty() && text.front() == '[';
}

// Call it only for lines IsSectionLine accepts: on a blank line substr would throw. "[ Main ] ;
// note" gives "Main".
std::string_view SectionName(std::string_view line) {
  std::string_view text = TrimBlanks(line).substr(1);
  const std::size_t close = text.find(']');
  if (close != npos) text = text.substr(0, close);
  return TrimBlanks(text);
}

// False for comments and lines without an equals sign.
bool KeyOfLine(std::string_view line, std::string_view& key) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() == ';') return false;
  const std::size_t equals = text.find('=');
  if (equals == npos) return false;
  // The first equals sign splits the line, so a key cannot contain one, and "=x" has an empty key.
  // On false, key is left untouched.
  key = TrimBlanks(text.substr(0, equals));
  return true;
}

// For lines KeyOfLine accepts. Later equals signs belong to the value: "a=b=c" gives "b=c".
std::string_view RawValueOfLine(std::string_view line) { return line.substr(line.find('=') + 1); }

// Quotes go only where plain text would not read back the same. A backslash alone needs none,
// since unquoted text is not unescaped: C:\new stays as it is.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') return true;
  for (char c : value)
    if (IsControl(static_cast<unsigned char>(c))) return true;
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case '\\': out += '\\'; ++i; break;
      case '"': out += '"'; ++i; break;
      case 'r': out += '\r'; ++i; break;
      case 'n': out += '\n'; ++i; break;
      case 't': out += '\t'; ++i; break;
      case 'x':
        // Takes exactly two hex digits, so \x1F becomes one byte. With fewer, the backslash is
        // kept and the rest follows as ordinary text.
        if (i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
          out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
          i += 3;
        } else {
          out += c;
        }
        break;
      default: out += c; break;  // an unknown escape is an ordinary backslash
    }
  }
  return out;
}

}  // namespace

// Line breaks must be escaped because the file is read line by line. A value of space, a\b becomes
// " a\\b" in quotes, with the backslash doubled.
std::string EncodeIniValue(std::string_view AValue) {
  if (!NeedsQuotes(AValue)) return std::string(AValue);
  std::string out = "\"";
  for (char c : AValue) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (IsControl(static_cast<unsigned char>(c))) out += Format("\\x%02X", static_cast<unsigned char>(c));
        else out += c;
        break;
    }
  }
  return out + "\"";
}

std::string DecodeIniValue(std::string_view ARaw) {
  const std::string_view text = TrimBlanks(ARaw);
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return Unescape(text.substr(1, text.size() - 2));
  return std::string(text);
}

// Accepts an optional sign and decimal or 0x digits filling the whole text; blanks are not
// trimmed. On false, AValue is unchanged, so a caller can preset its default.
bool ParseIniInteger(std::string_view AText, int32_t& AValue) {
  std::string_view text = AText;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  // Refuses a lone sign and a second one, as in "--5" or "0x-5".
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
  // Catches numbers beyond 64 bits as well as trailing characters, as in "12px".
  if (error != std::errc() || end != text.data() + text.size()) return false;
  int64_t value = 0;
  if (hex) {
    // Hexadecimal names the 32 bits, as 0xFFFFFFFF for -1.
    if (magnitude > 0xFFFFFFFFull) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  } else {
    // One above the maximum passes here because -2147483648 needs it; without the minus, the range
    // check below refuses it.
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
    value = static_cast<int64_t>(magnitude);
  }
  // The sign applies to hexadecimal too: -0xFFFFFFFF is 1, while -0x80000000 goes out of range and
  // is refused.
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  AValue = static_cast<int32_t>(value);
  return true;
}

TIniFile::TIniFile(std::string APath) : FPath(std::move(APath)) {
  // A missing file is no error: the object starts empty, and Save can create the file.
  if (!FileExists(FPath)) return;
  std::string bytes;
  if (!ReadWholeFile(FPath, bytes)) {
    // Remembered so that Save refuses to replace contents that were never loaded.
    FUnreadable = true;
    FReadError = LastFileError();
    return;
  }
  if (std::string_view(bytes).starts_with(kUtf16Bom)) {
    FUtf16 = true;
    bytes = Utf16LeToUtf8(std::string_view(bytes).substr(kUtf16Bom.size()));
  }
  std::string_view text = bytes;
  if (text.starts_with(kBom)) {
    FHadBom = true;
    text.remove_prefix(kBom.size());
  }
  // A line break at the end adds no empty line: "a", CR LF, "b", CR LF gives two lines, so
  // repeated saving does not lengthen the file.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    FLines.emplace_back(line);
    if (end == npos) break;
    text.remove_prefix(end + 1);
  }
}

// Ignores ASCII case. Of several sections with the same name the first one is used, for reading
// and writing alike.
std::size_t TIniFile::FindSection(std::string_view ASection) const {
  for (std::size_t i = 0; i < FLines.size(); ++i)
    if (IsSectionLine(FLines[i]) && SameTextAscii(SectionName(FLines[i]), ASection)) return i;
  return npos;
}

std::size_t TIniFile::SectionEnd(std::size_t ASectionLine) const {
  std::size_t i = ASectionLine + 1;
  while (i < FLines.size() && !IsSectionLine(FLines[i])) ++i;
  return i;
}

// Accepts npos for a missing section, so callers can pass on FindSection's result unchecked. The
// first matching key wins.
std::size_t TIniFile::FindKey(std::size_t ASectionLine, std::string_view AKey) const {
  if (ASectionLine == npos) return npos;
  const std::size_t end = SectionEnd(ASectionLine);
  for (std::size_t i = ASectionLine + 1; i < end; ++i) {
    std::string_view key;
    if (KeyOfLine(FLines[i], key) && SameTextAscii(key, AKey)) return i;
  }
  return npos;
}

bool TIniFile::HasKey(std::string_view ASection, std::string_view AKey) const {
  return FindKey(FindSection(ASection), AKey) != npos;
}

std::string TIniFile::ReadString(std::string_view ASection, std::string_view AKey, std::string_view ADefault) const {
  const std::size_t line = FindKey(FindSection(ASection), AKey);
  // The default stands in for a missing key only; "Key=" with nothing after it reads as empty
  // text.
  if (line == npos) return std::string(ADefault);
  return DecodeIniValue(RawValueOfLine(FLines[line]));
}

void TIniFile::WriteString(std::string_view ASection, std::string_view AKey, std::string_view AValue) {
  std::string entry = std::string(AKey) + "=" + EncodeIniValue(AValue);
  const std::size_t section = FindSection(ASection);
  if (section == npos) {
    // Sets a new section off with a blank line, unless the file is empty or already ends with one.
    if (!FLines.empty() && !TrimBlanks(FLines.back()).empty()) FLines.emplace_back();
    FLines.push_back("[" + std::string(ASection) + "]");
    FLines.push_back(std::move(entry));
    return;
  }
  if (const std::size_t line = FindKey(section, AKey); line != npos) {
    // Keep the key as the file spells it; only the value changes.
    std::string_view key;
    KeyOfLine(FLines[line], key);
    FLines[line] = std::string(key) + "=" + EncodeIniValue(AValue);
    return;
  }
  // After the section's last entry, so that blank lines between sections stay where they are.
  std::size_t insert = SectionEnd(section);
  while (insert > section + 1 && TrimBlanks(FLines[insert - 1]).empty()) --insert;
  // With "[A]", "x=1", a blank line and "[B]", the section ends at index 3; stepping back over the
  // blank line puts the entry at index 2, right after "x=1".
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insert), std::move(entry));
}

// Raises an exception on failure and leaves the lines in memory as they are, so saving can be
// tried again.
void TIniFile::Save() const {
  if (FUnreadable) throw Exception("The settings file " + FPath + " could not be read, so it was not changed.");
  if (IsReadOnlyFile(FPath)) throw Exception("The settings file " + FPath + " is read-only, so it was not changed.");
  std::string text;
  if (FHadBom) text += kBom;
  for (const std::string& line : FLines) {
    text += line;
    text += "\r\n";
  }
  // Converted as a whole at the end, once the lines are joined; the UTF-16 mark goes in front as
  // raw bytes.
  if (FUtf16) text = std::string(kUtf16Bom) + Utf8ToUtf16Le(text);
  // A name of its own per write: a second instance of the program saving at the same moment
  // must not publish this one's half-written file.
  TTempFile temp = TTempFile::Unique(FPath);
  // Keep is reached only after the whole text has been written.
  if (!WriteWholeFile(temp.Path(), text) || !temp.Keep())
    throw Exception("The settings file " + FPath + " could not be written: " + LastFileError());
}

}  // namespace hx
