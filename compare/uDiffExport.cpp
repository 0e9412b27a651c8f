#include "compare/uDiffExport.h"

#include <stdexcept>
#include <utility>

#include "compare/uNoiseFilter.h"
#include "compare/uReportPage.h"
#include "compare/uReportRows.h"
#include "compare/uSnapshotDiff.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uTempFile.h"

namespace hx {

namespace {

const char* KindLowerName(TDiffKind kind) {
  static const char* const kNames[] = {"added", "removed", "modified"};
  return kNames[kind];
}

// The item up to, not including, its second backslash: HKEY_LOCAL_MACHINE\DRIVERS.
std::string_view HiveOf(std::string_view item) {
  const std::size_t first = item.find('\\');
  if (first == std::string_view::npos) return item;
  const std::size_t second = item.find('\\', first + 1);
  return second == std::string_view::npos ? item : item.substr(0, second);
}

bool IsSnapshotFile(const std::string& path, const TSnapshotMeta& snapshot) {
  return !snapshot.FilePath.empty() &&
         (IsSameFile(path, snapshot.FilePath) || AbsolutePath(path) == AbsolutePath(snapshot.FilePath));
}

// Writing the report onto a snapshot it compares would destroy that snapshot (and a failed
// export would delete it).
void RefuseSnapshotAsTarget(const std::string& target, const TSnapshotMeta& snapshot) {
  if (IsSnapshotFile(target, snapshot))
    throw Exception("The report cannot be written to " + target + ": that is the snapshot file " +
                    snapshot.FilePath + " it compares. Choose another file name.");
}

// A temporary file beside the report under its usual name, or under a name of its own when
// something already has that name (a browser's unfinished download "report.html.part", one of
// the compared snapshots): a temporary file is overwritten and deleted, and what was there must
// stay as it was.
TTempFile ReportTemporary(const std::string& target, const char* suffix) {
  const std::string usual = target + suffix;
  if (!FileExists(usual) && !DirectoryExists(usual)) return TTempFile(target, suffix);
  return TTempFile::Unique(target);
}

}  // namespace

TReportSection::TReportSection(const std::string& ATempFile, std::string AIdPrefix, bool AShowReason)
    : FWriter(std::make_unique<TReportWriter>(ATempFile)),
      FShowReason(AShowReason),
      FIdPrefix(std::move(AIdPrefix)),
      FThousandSeparator(System().ThousandSeparator()) {}

TReportSection::~TReportSection() = default;

void TReportSection::CloseTable() {
  if (!FOpen) return;
  FWriter->WriteLine(kRowBlockClose);
  FWriter->WriteLine(kRowDataEnd);
  FOpen = false;
}

void TReportSection::StartTable(TDiffCategory ACategory) {
  CloseTable();
  FOpen = true;
  FCategory = ACategory;
  FInBlock = 0;
  FWriter->Write("<h2 id=\"");
  FWriter->Write(FIdPrefix);
  FWriter->Write(CategoryHeadingId(ACategory));
  FWriter->Write("\">");
  FWriter->WriteEscaped(DiffCategoryName(ACategory));
  FWriter->WriteLine("</h2>");
  FWriter->Write(
      "<div class=\"card\"><table class=\"d\"><thead><tr><th>Change</th><th>Item</th><th>Type</th>"
      "<th>Old value</th><th>New value</th>");
  if (FShowReason) FWriter->Write("<th>Why hidden</th>");
  FWriter->WriteLine("</tr></thead><tbody>");
  FWriter->WriteLine(kRowDataStart);
  FWriter->WriteLine(kRowBlockOpen);
}

void TReportSection::Add(const TDiffRow& Row) {
  if (!FWriter) throw std::logic_error("a finished report section takes no more rows");
  if (!FOpen || Row.Category != FCategory) StartTable(Row.Category);
  if (FInBlock == kRowsPerBlock) {
    FWriter->WriteLine(kRowBlockClose);
    FWriter->WriteLine(kRowBlockOpen);
    FInBlock = 0;
  }
  // Hidden rows are the bulk of a large report and seldom read: their long values are cut.
  std::string oldCut, newCut;
  const bool cutOld = FShowReason && NeedsShortening(Row.OldValue);
  const bool cutNew = FShowReason && NeedsShortening(Row.NewValue);
  if (cutOld) oldCut = ShortenReportValue(Row.OldValue, FThousandSeparator);
  if (cutNew) newCut = ShortenReportValue(Row.NewValue, FThousandSeparator);
  WriteRowData(*FWriter, Row, FInBlock == 0, FShowReason, cutOld ? oldCut : Row.OldValue,
               cutNew ? newCut : Row.NewValue);
  ++FInBlock;
  ++FCounts[Row.Category][Row.Kind];
  ++FTotal;
}

void TReportSection::Finish() {
  if (!FWriter) return;
  CloseTable();
  FWriter->Close(false);
  FWriter.reset();
}

TReportBody::TReportBody(const std::string& AShownFile, const std::string& AHiddenFile)
    : FShown(std::make_unique<TReportSection>(AShownFile, "", false)),
      FHidden(std::make_unique<TReportSection>(AHiddenFile, "hidden-", true)) {}

void TReportBody::Add(const TDiffRow& Row) {
  switch (Row.Hidden) {
    case hrNone:
      FShown->Add(Row);
      break;
    case hrHiveLoad: {
      std::string key(HiveOf(Row.Item));
      key += " (";
      key += KindLowerName(Row.Kind);
      key += ')';
      ++FHiveCounts[key];
      ++FHiveTotal;
      break;
    }
    default:
      FHidden->Add(Row);
      break;
  }
}

void TReportBody::Finish() {
  FShown->Finish();
  FHidden->Finish();
}

int64_t WriteDifferenceReport(const std::string& AFileName, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                              const TReportFillProc& AFill, int64_t ARowsInPage) {
  // Declared before the writers, so that every file is closed before it is discarded (Windows
  // deletes no file that is still open). A failure discards only these: a report already under
  // AFileName stays as it was.
  TTempFile shownFile = ReportTemporary(AFileName, kReportShownSuffix);
  TTempFile hiddenFile = ReportTemporary(AFileName, kReportHiddenSuffix);
  TTempFile pageFile = ReportTemporary(AFileName, kReportPageSuffix);
  TReportBody body(shownFile.Path(), hiddenFile.Path());
  AFill(body);
  body.Finish();
  const int64_t total = body.Shown().Total() + body.Hidden().Total() + body.HiveTotal();
  {
    TReportWriter page(pageFile.Path());
    WriteReportPage(page, Older, Newer, body, shownFile.Path(), hiddenFile.Path(), ARowsInPage);
    page.Close(true);
  }
  if (!pageFile.Keep()) throw Exception("The report could not be saved as " + AFileName + ": " + LastFileError());
  return total;
}

int64_t ExportDifferencesHtml(const std::string& FileName, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                              const TSnapshotCancelFunc& Cancel, const TSnapshotProgressProc& Progress,
                              const std::string& IgnoreListPath) {
  RefuseSnapshotAsTarget(FileName, Older);
  RefuseSnapshotAsTarget(FileName, Newer);
  const TNoiseFilter Noise(IgnoreListPath);
  return WriteDifferenceReport(FileName, Older, Newer, [&](TReportBody& Body) {
    CompareSnapshotsToSink(
        Older.FilePath, Newer.FilePath,
        [&](TDiffRow& Row) {
          Noise.Classify(Row);
          Body.Add(Row);
        },
        Cancel, Progress);
  });
}

}  // namespace hx
