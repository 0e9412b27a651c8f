/*
 * Writes registry hits as tab-separated lines or JSON objects. Each hit is first spread over an
 * array that follows the column table, which both writers then walk, so the two forms cannot
 * differ in columns or order. Only the Protected and Ticked columns are treated apart, as words in
 * a line and as booleans in JSON.
 */
#include "cli/uCliHitFormat.h"

#include <iterator>
#include <string_view>

#include "cli/uCliFormat.h"
#include "model/uUtil.h"

namespace hx {
namespace {

constexpr const char* kColumns[] = {"Rating", "Kind", "Key",    "Value",  "Type", "Changed",
                                    "Protected", "Ticked", "Found in", "Reason", "Data"};
constexpr std::size_t kColumnCount = std::size(kColumns);
// Positions in kColumns, counted from 0; they must move with the table, or the JSON writer would
// turn the wrong columns into booleans.
constexpr std::size_t kProtected = 6;
constexpr std::size_t kTicked = 7;

// yyyy-mm-dd hh:nn with a colon whatever the user's settings; empty for a time that could not
// be read.
std::string ChangedText(const TDateTime& time) {
  if (time == TDateTime{}) return {};
  return Format("%04d-%02d-%02d %02d:%02d", time.Year, time.Month, time.Day, time.Hour, time.Minute);
}

// Once filled, it must not be copied or moved: two of the views point at its own Type and Changed,
// and a copy's views would still point into the source.
struct THitFields {
  std::string Type;
  std::string Changed;
  std::string_view Fields[kColumnCount];
};

// Type and Changed are made here; the other fields borrow the hit's texts.
void FillFields(const TRegHit& hit, THitFields& out) {
  const bool value = hit.Kind == hkValue;
  out.Type = value ? RegTypeName(hit.ValueType) : std::string();
  out.Changed = ChangedText(hit.LastWrite);
  out.Fields[0] = RatingCaption(hit.Rating);
  out.Fields[1] = value ? "value" : "key";
  out.Fields[2] = hit.KeyPath;
  out.Fields[3] = hit.ValueName;
  // Taken only after both strings have their final text, as a later assignment could leave the
  // view on freed storage. For a key the type is empty.
  out.Fields[4] = out.Type;
  out.Fields[5] = out.Changed;
  out.Fields[kProtected] = hit.Locked ? "yes" : "no";
  out.Fields[kTicked] = hit.Checked ? "yes" : "no";
  out.Fields[8] = hit.MatchedIn;
  out.Fields[9] = hit.Reason;
  out.Fields[10] = hit.DataText;
}

}  // namespace

std::string HitTsvHeader() {
  std::string header;
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) header += '\t';
    header += kColumns[i];
  }
  return header + "\n";
}

void AppendHitTsvLine(std::string& out, const TRegHit& hit) {
  THitFields fields;
  FillFields(hit, fields);
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) out += '\t';
    AppendTsvField(out, fields.Fields[i]);
  }
  out += '\n';
}

void AppendHitJsonObject(std::string& out, const TRegHit& hit) {
  THitFields fields;
  FillFields(hit, fields);
  out += '{';
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, kColumns[i]);
    out += ':';
    // Read from the hit itself, because the array holds yes or no; a locked hit gives
    // "Protected":true, without quotes around the value.
    if (i == kProtected || i == kTicked)
      out += (i == kProtected ? hit.Locked : hit.Checked) ? "true" : "false";
    else
      AppendJsonString(out, fields.Fields[i]);
  }
  out += '}';
}

}  // namespace hx
