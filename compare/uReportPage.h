#pragma once
// The page around the two sections of the report: the head with its style sheet and script,
// both snapshots, the summary of the listed rows, the filter bar, the background part and the
// footer. The sections' part files are copied in by bytes.
#include <string>

#include "compare/uDiffExport.h"
#include "compare/uReportText.h"
#include "model/uModels.h"

namespace hx {

// Writes the whole page for a finished body; AShownFile and AHiddenFile are its part files.
// With up to ARowsInPage listed rows they become table rows, above that the page's data.
void WriteReportPage(TReportWriter& APage, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                     const TReportBody& ABody, const std::string& AShownFile, const std::string& AHiddenFile,
                     int64_t ARowsInPage);

}  // namespace hx
