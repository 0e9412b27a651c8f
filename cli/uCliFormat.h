#pragma once
// The text forms halvexa-cli prints for scripts: tab-separated lines and JSON. Both keep every
// character of a field; only what would break the line or the JSON is escaped.
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "platform/uDateTime.h"

namespace hx {

// A snapshot's text made safe to print: every control character is written out, so that it
// shows and does nothing (an ESC could recolour the console, a NUL or tab break a TSV line):
// codes below 32 as the stored values already have them (\0, \t, \n, \r, \xHH), DEL and
// the C1 controls U+0080 to U+009F, which some terminals obey too, as \x7F to \x9F.
// Backslashes stay as they are, so paths read naturally; the result is for reading.
void AppendPrintable(std::string& out, std::string_view text);
std::string Printable(std::string_view text);

// A field of a tab-separated line: Printable.
inline void AppendTsvField(std::string& out, std::string_view text) { AppendPrintable(out, text); }
inline std::string TsvField(std::string_view text) { return Printable(text); }

// The last guard before the console, which every line halvexa-cli prints passes: Printable,
// except for the output's own line ends (LF, or CR LF) and field separators (tabs).
std::string ConsoleSafe(std::string_view text);

// The text as a JSON string, quotes included: quote, backslash and control characters (DEL and
// U+0080 to U+009F too) escaped as JSON allows, everything else as UTF-8: the exact text. An unpaired surrogate (the WTF-8 form a registry
// name may carry) becomes its \uDXXX escape and a byte that is not UTF-8 becomes \uFFFD, so
// the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);

// none, duplicate, background, hiveload.
const char* HideReasonWord(TDiffHideReason reason);

// The columns of a difference: Category, Kind, Group, Item, Type, Old, New, and with the hide
// reasons also Hidden and Note.
std::string DiffTsvHeader(bool withHidden);
void AppendDiffTsvLine(std::string& out, const TDiffRow& row, bool withHidden);
// One object with the column names as keys, without a line end.
void AppendDiffJsonObject(std::string& out, const TDiffRow& row, bool withHidden);

// yyyy-mm-dd hh:nn:ss with a colon whatever the user's settings: a form for scripts.
std::string FixedDateTimeText(const TDateTime& value);

}  // namespace hx
