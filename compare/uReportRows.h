#pragma once
// A section's part file holds its rows as data: per category table a heading, the table's head
// and the rows as JSON arrays in script elements of at most kRowsPerBlock rows each. A large
// page copies that as it is and draws the rows in view from it; a small one turns it back into
// table rows, so that every row is in the page for printing and for the browser's own search.
#include <cstdint>
#include <string>
#include <string_view>

#include "compare/uReportText.h"
#include "model/uModels.h"

namespace hx {

// Reports with up to this many listed rows carry them as table rows.
inline constexpr int64_t kReportRowsInPage = 5000;
// Rows per data block: small enough for the page to read one between two of the user's keys.
inline constexpr int64_t kRowsPerBlock = 2000;

// Lines of the part file around the rows.
inline constexpr std::string_view kRowDataStart = "</tbody></table>";
inline constexpr std::string_view kRowBlockOpen = "<script type=\"application/json\">[";
inline constexpr std::string_view kRowBlockClose = "]</script>";
inline constexpr std::string_view kRowDataEnd = "</div>";

// One row as a line of a block: [kind,"item","type","old","new"] (and "why hidden" when
// AShowReason), preceded by a comma when it is not the block's first.
void WriteRowData(TReportWriter& w, const TDiffRow& Row, bool AFirstInBlock, bool AShowReason,
                  const std::string& AOldValue, const std::string& ANewValue);

// Copies a section's part file into the page with its rows as table rows: the page as it is
// for a small report. Values longer than ShortenReportValue allows show shortened, with the
// whole value in a collapsed box below.
void AppendRowsAsTable(TReportWriter& APage, const std::string& APartFile, std::string_view AThousandSeparator);

}  // namespace hx
