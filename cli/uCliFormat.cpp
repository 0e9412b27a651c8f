/*
 * Makes snapshot text harmless to print and lays out differences as tab-separated lines or JSON
 * objects. Console and TSV text share one loop over the UTF-8 bytes, which differs only in whether
 * line ends and tabs survive. JSON text takes a direct route when it is pure ASCII and goes
 * through UTF-16 otherwise. A row is first spread over an array in the order of the column table,
 * so header, lines and objects agree. No state is kept; the appending functions add to the
 * caller's string.
 */
#include "cli/uCliFormat.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "model/uUtil.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// The order is tied to the indexes in FillFields and the length to its arrays of 9. Hidden and
// Note must stay last, because leaving them out just means stopping after kShownColumns.
constexpr const char* kColumns[] = {"Category", "Kind", "Group", "Item", "Type", "Old", "New", "Hidden", "Note"};
constexpr std::size_t kShownColumns = 7;

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendJsonAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        out += Format("\\u%04X", static_cast<unsigned>(c));
      else
        out += c;
  }
}

// The text's UTF-16 units as Windows would hold them, written back as UTF-8 where they form
// characters and as escapes where they do not.
void AppendJsonUnits(std::string& out, std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit < 0x80) {
      AppendJsonAscii(out, static_cast<char>(unit));
    } else if (unit <= 0x9F) {
      out += Format("\\u%04X", static_cast<unsigned>(unit));
    } else if (!IsSurrogate(unit)) {
      AppendUtf8(unit, out);
    } else if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // low half is then skipped, or the next round would write it again as unpaired.
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
      ++i;
    } else {
      out += Format("\\u%04X", static_cast<unsigned>(unit));
    }
  }
}

// In UTF-8 these codes are 0xC2 followed by 0x80 to 0x9F. The lead byte has to be checked, as such
// a second byte also occurs in ordinary characters: U+00C0 is C3 80.
bool IsC1Control(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

// keepStructure keeps LF, CR before LF and tab: the lines and fields of the output itself.
void AppendPrintableText(std::string& out, std::string_view text, bool keepStructure) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20) {
      // A CR on its own would send the cursor back over the line, so it counts as structure only
      // directly before LF.
      const bool structure = c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
      if (keepStructure && structure) out += c;
      else out += EscapeControlChars(text.substr(i, 1));
    } else if (code == 0x7F) {
      out += "\\x7F";
    } else if (IsC1Control(text, i)) {
      // The second byte equals the code itself, so C2 9B becomes \x9B; the increment consumes both
      // bytes.
      out += Format("\\x%.2X", static_cast<unsigned>(static_cast<unsigned char>(text[++i])));
    } else {
      out += c;
    }
  }
}

// The views borrow the row's texts, so they hold only while the row lives unchanged. Without
// withHidden the last two stay empty, and callers must not print them.
void FillFields(const TDiffRow& row, bool withHidden, std::string_view (&fields)[9]) {
  fields[0] = DiffCategoryName(row.Category);
  fields[1] = DiffKindName(row.Kind);
  fields[2] = row.GroupLabel;
  fields[3] = row.Item;
  fields[4] = row.DetailType;
  fields[5] = row.OldValue;
  fields[6] = row.NewValue;
  if (withHidden) {
    fields[7] = HideReasonWord(row.Hidden);
    fields[8] = row.HideNote;
  }
}

}  // namespace

void AppendPrintable(std::string& out, std::string_view text) {
  AppendPrintableText(out, text, false);
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(out, text);
  return out;
}

// Fields and JSON that were escaped earlier pass unchanged: their controls are already spelled
// out, and backslashes are not escaped again.
std::string ConsoleSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintableText(out, text, true);
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Saves the conversion to UTF-16 for plain text. The result is the same, since the longer route
  // hands units below 0x80 to the same function. Empty text counts as ASCII and gives just the
  // quotes.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (const char c : text) AppendJsonAscii(out, c);
  } else {
    AppendJsonUnits(out, text);
  }
  out += '"';
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

const char* HideReasonWord(TDiffHideReason reason) {
  switch (reason) {
    case hrNone: return "none";
    case hrDuplicate: return "duplicate";
    case hrBackground: return "background";
    case hrHiveLoad: return "hiveload";
  }
  return "none";
}

std::string DiffTsvHeader(bool withHidden) {
  std::string header;
  const std::size_t count = withHidden ? std::size(kColumns) : kShownColumns;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) header += '\t';
    header += kColumns[i];
  }
  return header + "\n";
}

void AppendDiffTsvLine(std::string& out, const TDiffRow& row, bool withHidden) {
  std::string_view fields[9];
  FillFields(row, withHidden, fields);
  const std::size_t count = withHidden ? std::size(kColumns) : kShownColumns;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '\t';
    // Escaping turns tabs and line ends inside a field into visible text, so a line splits into
    // exactly count fields: 7, or 9 with the hide reasons.
    AppendTsvField(out, fields[i]);
  }
  out += '\n';
}

void AppendDiffJsonObject(std::string& out, const TDiffRow& row, bool withHidden) {
  std::string_view fields[9];
  FillFields(row, withHidden, fields);
  const std::size_t count = withHidden ? std::size(kColumns) : kShownColumns;
  out += '{';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += '"';
    // Column names are written without escaping, so they must not contain a quote, a backslash or
    // a control character.
    out += kColumns[i];
    out += "\":";
    AppendJsonString(out, fields[i]);
  }
  out += '}';
}

// Zero padding keeps the width fixed, so four-digit years sort as text in time order: 5 March
// 2024, 7:08:09 gives 2024-03-05 07:08:09.
std::string FixedDateTimeText(const TDateTime& value) {
  return Format("%04d-%02d-%02d %02d:%02d:%02d", value.Year, value.Month, value.Day, value.Hour, value.Minute,
                value.Second);
}

}  // namespace hx
