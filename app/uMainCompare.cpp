// Comparing the picked pair: the pair and its question, the comparison behind the progress
// window with the record it leaves, and the HTML report.
#include "app/uMainWindow.h"

#include "app/uLastComparison.h"
#include "compare/uDiffExport.h"
#include "compare/uDiffSort.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"
#include "compare/window/uCompare.h"
#include "ui/uWorkWindow.h"
#include "gui/uDialogs.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"

namespace hx {

using gui::MessageDlg;

void TfrmMain::CompareClick() {
  if (auto pair = ChooseComparePair()) RunCompare(pair->first, pair->second);
}

// Gives the older snapshot first, whichever picker it came from, and nothing when the choice is
// invalid or the user declines. CompareClick and ExportDifferencesClick both begin here, so they
// share the order and the messages.
std::optional<std::pair<TSnapshotMeta, TSnapshotMeta>> TfrmMain::ChooseComparePair() {
  const int a = FCbCompare->ItemIndex(), b = FCbWith->ItemIndex();
  const int count = static_cast<int>(FSnapshots.size());
  // An index is negative when a picker has no choice; it is held against the list size as well
  // before it is used on FSnapshots.
  if (a < 0 || b < 0 || a >= count || b >= count || a == b) {
    MessageDlg("Choose two different snapshots to compare.", gui::mtInformation, gui::mbOk);
    return std::nullopt;
  }
  TSnapshotMeta older = *FSnapshots[static_cast<std::size_t>(a)];
  TSnapshotMeta newer = *FSnapshots[static_cast<std::size_t>(b)];
  // Snapshots with equal times keep the order of the pickers.
  if (older.CreatedLocal > newer.CreatedLocal) std::swap(older, newer);
  if (!SameTextAscii(older.ScopeDescription, newer.ScopeDescription) &&
      MessageDlg(DifferentScopeQuestion(older, newer), gui::mtWarning, gui::mbYesNo) != gui::mrYes)
    return std::nullopt;
  return std::make_pair(std::move(older), std::move(newer));
}

// Runs the comparison, records it and then shows it. An error or a run that was not completed
// returns before FLast is touched, so the card keeps the previous result.
void TfrmMain::RunCompare(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer) {
  const uint64_t started = System().TickCount();
  // Copies: the window shows them while the list may be refreshed behind it.
  const TSnapshotMeta older = AOlder, newer = ANewer;
  TDiffRowList rows;
  bool truncated = false;
  bool completed = false;
  try {
    completed = RunWork(this, "Comparing snapshots", [&](TWorkContext& AContext) {
      FCompareWork(older.FilePath, newer.FilePath, rows, truncated, AContext);
    });
  } catch (const std::exception& e) {
    MessageDlg(std::string("The snapshots could not be compared.\r\n\r\n") + e.what(), gui::mtError, gui::mbOk);
    return;
  }
  if (!completed) return;

  // Taken before the window opens, so the time spent reading the result is not counted. Ticks are
  // milliseconds: 2500 become 2.5, which the record rounds to 3 s.
  const double seconds = static_cast<double>(System().TickCount() - started) / 1000.0;
  // Has to come before the rows are moved into the form below, because afterwards they can no
  // longer be counted here.
  FLast = MakeLastComparison(older, newer, rows, seconds);
  FLast.Save();
  UpdateLastPanel();

  // The form is handed the addresses of older and newer; they are declared before it and so
  // outlive it.
  TfrmCompare form(this, IgnoreListPath());
  form.SetSnapshotA(&older);
  form.SetSnapshotB(&newer);
  form.SetComparison(std::move(rows), truncated);
  form.ShowModal();
}

void TfrmMain::CompareAndSort(const std::string& APathA, const std::string& APathB, TDiffRowList& ARows,
                              bool& ATruncated, TWorkContext& AContext) {
  // Cancel and progress reach CompareSnapshots as callbacks on AContext. The classifying and
  // sorting after it are given neither, so a cancel does not interrupt them.
  CompareSnapshots(
      APathA, APathB, ARows, kCompareRowLimit, ATruncated, [&AContext] { return AContext.Cancelled(); },
      [&AContext](const std::string& APhase, int64_t ACount) {
        AContext.SetStatus(APhase + "... differences found:", ACount);
      });
  AContext.SetStatus("Sorting the differences...", -1);
  TNoiseFilter(IgnoreListPath()).ClassifyAll(ARows);
  SortDiffRows(ARows);
}

void TfrmMain::ExportDifferencesClick() {
  const auto pair = ChooseComparePair();
  if (!pair) return;
  const TSnapshotMeta& older = pair->first;
  const TSnapshotMeta& newer = pair->second;

  gui::TFileRequest request;
  request.Title = "Export differences";
  request.Filter = "HTML report (*.html)|*.html|All files (*.*)|*.*";
  request.DefaultExt = "html";
  request.OverwritePrompt = true;
  request.StartFolder = FSnapshotFolder;
  request.FileName = ReportFileName(older, newer);
  const std::optional<std::string> fileName = gui::SaveFile(request);
  if (!fileName) return;

  const std::string ignoreList = IgnoreListPath();
  int64_t written = 0;
  bool completed = false;
  try {
    // The report is made from the two snapshots and not from the rows of an earlier comparison, so
    // no comparison has to be run first, and FLast and its card stay as they are.
    completed = RunWork(this, "Exporting differences", [&](TWorkContext& AContext) {
      written = ExportDifferencesHtml(
          *fileName, older, newer, [&AContext] { return AContext.Cancelled(); },
          [&AContext](const std::string& APhase, int64_t ACount) {
            AContext.SetStatus(APhase + "... differences written:", ACount);
          },
          ignoreList);
    });
  } catch (const std::exception& e) {
    MessageDlg(std::string("The differences could not be exported.\r\n\r\n") + e.what(), gui::mtError, gui::mbOk);
    return;
  }
  // A run that was not completed ends without a message, and the report is not offered for
  // opening.
  if (!completed) return;
  // The path is put in quotes for Explorer, so that one with spaces arrives as a single argument.
  if (MessageDlg(Format("Exported %lld difference(s) to:\r\n%s\r\n\r\nOpen the report now?",
                        static_cast<long long>(written), fileName->c_str()),
                 gui::mtInformation, gui::mbYesNo) == gui::mrYes)
    gui::ShellOpen("explorer.exe", "\"" + *fileName + "\"", Handle());
}

}  // namespace hx
