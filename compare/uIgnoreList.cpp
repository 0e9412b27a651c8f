/*
 * Converts between the ignore list file and pattern strings. Reading goes from raw bytes, through
 * a check of the byte-order mark, to UTF-8 text, which ListPatternLines then splits into patterns.
 * Writing takes UTF-8 text, puts a mark in front and goes through a temporary file. A missing list
 * is an ordinary result, returned as false, while a failed read or write throws.
 */
#include "compare/uIgnoreList.h"

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uCodePage.h"
#include "platform/uFileOps.h"
#include "platform/uTempFile.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Every line starts with "#", the examples included, so ListPatternLines gets no pattern from a
// fresh header.
constexpr const char* kHeaderLines[] = {
    "# Halvexa ignore list",
    "#",
    "# Differences matching a line below are hidden in the Compare window and",
    "# moved to the \"hidden\" part of the HTML report. Nothing is removed from",
    "# your snapshots. Changes here apply to the next comparison.",
    "#",
    "# One pattern per line. Lines starting with # are ignored.",
    "#   *  any characters (including \\)     ?  any single character",
    "# A pattern also covers everything below it. Registry roots are written",
    "# short: HKLM, HKCU, HKU, HKCR, HKCC. Examples:",
    "#   HKLM\\SOFTWARE\\Vendor\\Product\\Cache",
    "#   *\\AppData\\Local\\Vendor\\Logs",
    "#   ?:\\Windows\\Installer",
    "#",
    "# Halvexa also has a built-in list of Windows background changes; you",
    "# can show those at any time with \"Hide background changes\".",
};

// substr shortens to what is there, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// An odd last byte cannot be a code unit and is dropped.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Without the unsigned cast a byte from 0x80 up could be negative as a char and spoil the
    // other half of the unit.
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return Utf16ToUtf8(units);
}

}  // namespace

std::string IgnoreListHeader() {
  std::string header;
  for (const char* line : kHeaderLines) header.append(line).append("\r\n");
  return header;
}

std::string DecodeListText(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Bom)) return std::string(bytes.substr(kUtf8Bom.size()));
  if (StartsWith(bytes, kUtf16LeBom)) return DecodeUtf16(bytes.substr(kUtf16LeBom.size()), false);
  if (StartsWith(bytes, kUtf16BeBom)) return DecodeUtf16(bytes.substr(kUtf16BeBom.size()), true);
  return DefaultCodePageToUtf8(bytes);
}

std::vector<std::string> ListPatternLines(std::string_view text) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = TrimControl(text.substr(start, end - start));
    // Tested after trimming, so a line left empty by it is skipped too.
    if (!line.empty() && line.front() != '#') patterns.push_back(line);
    // CR LF counts as one line end: in "a\r\nb" end is 1 and the next start 3. On a last line
    // without a line end, start becomes size + 1 and the loop stops.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return patterns;
}

bool ReadListText(const std::string& path, std::string& text) {
  if (!FileExists(path)) return false;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw Exception("The ignore list " + path + " could not be read.");
  // Assigned only after a complete read, so the caller's text is unchanged when this returns false
  // or the read fails.
  text = DecodeListText(bytes);
  return true;
}

void WriteListText(const std::string& path, std::string_view text) {
  // A name of its own per write: Notepad or a second instance may save the list at this moment.
  TTempFile temporary = TTempFile::Unique(path);
  std::string bytes(kUtf8Bom);
  bytes.append(text);
  // Keep runs only after a successful write, so an incomplete temporary file does not replace the
  // list.
  if (!WriteWholeFile(temporary.Path(), bytes) || !temporary.Keep())
    throw Exception("The ignore list " + path + " could not be written.");
}

}  // namespace hx
