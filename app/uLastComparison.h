#pragma once
// The texts of a comparison as the main window shows and asks about it, and the record of the
// last comparison filled from its rows, apart from any window.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "settings/uSettings.h"

namespace hx {

// The program's name without its version words: "Alpha Tool 2.3.1 (x64)" is "Alpha Tool".
std::string ProgramBaseName(std::string_view AName);
// The name, followed by " (hh:nn)" when the date-time is after 0.
std::string NameWithTime(const std::string& AName, double AWhen);
// "%d s" below a minute, "%d min %d s" from one.
std::string TookText(int32_t ASeconds);
// A count with the user's thousands separator ("#,##0").
std::string CountText(int64_t AValue);

// The record of a finished comparison of AOlder with ANewer: visible rows counted by kind,
// hidden ones as Hidden, the first visible added or removed program's name, and the duration.
TLastComparison MakeLastComparison(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer, const TDiffRowList& ARows,
                                   double AElapsedSeconds);

// The question asked when the two snapshots recorded different items.
std::string DifferentScopeQuestion(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer);
// The report's proposed file name: "Halvexa changes - older to newer.html", made safe.
std::string ReportFileName(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer);

}  // namespace hx
