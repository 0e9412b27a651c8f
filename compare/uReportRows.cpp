/*
 * Turns one difference into a line of JSON and, for the table form of the page, such lines back
 * into HTML rows. WriteRowData and ReadRowLine hold the two ends of one format, so a change to
 * brackets, quotes or cell order in one needs the same change in the other. AppendRowsAsTable
 * drives the way back: it drops the script wrapping, rebuilds the rows and passes other lines
 * through.
 */
#include "compare/uReportRows.h"

#include <stdexcept>
#include <vector>

#include "compare/uReportText.h"
#include "model/uErrors.h"

namespace hx {

namespace {

// Indexed by TDiffKind; the digit must equal the enum value, since ReadRowLine casts it back.
const char* const kKindDigits[] = {"[0,\"", "[1,\"", "[2,\""};

// Calls AOnLine for each CR LF line of the file, without its line end; a line is held whole,
// the file never is.
template <typename TOnLine>
void ForEachLine(const std::string& APath, TOnLine&& AOnLine) {
  // Keeps the unfinished tail between chunks, so a line, or a CR LF pair, cut by a chunk's end is
  // still found whole.
  std::string pending;
  TReportWriter::ReadFileChunks(APath, [&](std::string_view chunk) {
    pending.append(chunk);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2)
      AOnLine(std::string_view(pending).substr(start, end - start));
    pending.erase(0, start);
  });
  if (!pending.empty()) AOnLine(std::string_view(pending));
}

// The texts of one row line: the kind first, then the cells after the change column.
struct TRowLine {
  TDiffKind Kind = dkAdded;
  std::vector<std::string> Cells;
};

// The line must not be empty. In ,["1","a"] style input such as ,[1,"a","b"] pos goes from 1 to
// the comma at 3, then to the a at 5; ReadJsonString leaves it on the next comma, and the closing
// bracket ends the loop.
TRowLine ReadRowLine(std::string_view line) {
  TRowLine row;
  std::size_t pos = line.front() == ',' ? 1 : 0;
  if (line.size() < pos + 4 || line[pos] != '[' || line[pos + 1] < '0' || line[pos + 1] > '2')
    throw std::logic_error("the report's row data is not what it wrote");
  row.Kind = static_cast<TDiffKind>(line[pos + 1] - '0');
  pos += 2;
  while (pos < line.size() && line[pos] == ',') {
    pos += 2;  // the comma and the opening quote
    row.Cells.push_back(ReadJsonString(line, pos));
  }
  return row;
}

void WriteValueCell(TReportWriter& page, const std::string& value, std::string_view separator) {
  page.Write("<td class=\"v\">");
  if (NeedsShortening(value)) {
    page.WriteEscaped(ShortenReportValue(value, separator));
    page.Write("<details class=\"all\"><summary>Show all</summary><div>");
    page.WriteEscaped(value);
    page.Write("</div></details>");
  } else {
    page.WriteEscaped(value);
  }
  page.Write("</td>");
}

void WriteTableRow(TReportWriter& page, const TRowLine& row, std::string_view separator) {
  if (row.Cells.size() < 4) throw std::logic_error("the report's row data is not what it wrote");
  page.Write("<tr class=\"");
  page.Write(KindRowClass(row.Kind));
  page.Write("\"><td class=\"k\">");
  page.Write(DiffKindName(row.Kind));
  page.Write("</td><td class=\"i\">");
  page.WriteEscaped(row.Cells[0]);
  page.Write("</td><td>");
  page.WriteEscaped(row.Cells[1]);
  page.Write("</td>");
  WriteValueCell(page, row.Cells[2], separator);
  WriteValueCell(page, row.Cells[3], separator);
  if (row.Cells.size() > 4) {
    page.Write("<td class=\"w\">");
    page.WriteEscaped(row.Cells[4]);
    page.Write("</td>");
  }
  page.WriteLine("</tr>");
}

}  // namespace

// Each separator closes one string and opens the next. JSON escaping leaves no raw CR or LF in a
// value, so a row stays one line.
void WriteRowData(TReportWriter& w, const TDiffRow& Row, bool AFirstInBlock, bool AShowReason,
                  const std::string& AOldValue, const std::string& ANewValue) {
  if (!AFirstInBlock) w.Write(",");
  w.Write(kKindDigits[Row.Kind]);
  w.WriteJson(Row.Item);
  w.Write("\",\"");
  w.WriteJson(Row.DetailType);
  w.Write("\",\"");
  w.WriteJson(AOldValue);
  w.Write("\",\"");
  w.WriteJson(ANewValue);
  if (AShowReason) {
    w.Write("\",\"");
    w.WriteJson(Row.HideNote);
  }
  w.WriteLine("\"]");
}

void AppendRowsAsTable(TReportWriter& APage, const std::string& APartFile, std::string_view AThousandSeparator) {
  ForEachLine(APartFile, [&](std::string_view line) {
    // Dropping kRowDataStart leaves the table open for the rows; kRowDataEnd then closes it.
    if (line.empty() || line == kRowDataStart || line == kRowBlockOpen || line == kRowBlockClose) return;
    if (line == kRowDataEnd) {
      APage.WriteLine("</tbody></table></div>");
    } else if (line.front() == '[' || line.front() == ',') {
      WriteTableRow(APage, ReadRowLine(line), AThousandSeparator);
    } else {
      APage.WriteLine(line);
    }
  });
}

}  // namespace hx
