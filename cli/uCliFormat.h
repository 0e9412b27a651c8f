#pragma once
// The text forms halvexa-cli prints for scripts: tab-separated lines and JSON. Both keep every
// character of a field; only what would break the line or the JSON is escaped.
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "platform/uDateTime.h"

namespace hx {

// A field of a tab-separated line: tab, CR and LF become \t, \r and \n. Backslashes stay as
// they are, so paths read naturally.
void AppendTsvField(std::string& out, std::string_view text);
std::string TsvField(std::string_view text);

// The text as a JSON string, quotes included: quote, backslash and control characters escaped
// as JSON requires, everything else as UTF-8. An unpaired surrogate (the WTF-8 form a registry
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
