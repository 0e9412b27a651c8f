#include "compare/uReportPage.h"

#include <string_view>

#include "model/uUtil.h"
#include "model/uVersion.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr const char* kProductName = "Halvexa";
constexpr int64_t kLargeReportRows = 100000;

// One line each: a page that is opened from the disk must not fetch anything.
constexpr std::string_view kStyleSheet =
    "<style>"
    "body{font-family:\"Segoe UI\",Arial,sans-serif;font-size:14px;color:#1F2A37;background:#F3F5F8;margin:0;"
    "padding:24px 32px}"
    "h1{font-size:22px;margin:0 0 4px}"
    "h2{font-size:17px;margin:28px 0 8px}"
    ".sub{color:#5B6778;margin-bottom:20px}"
    ".card{background:#fff;border:1px solid #DCE3EB;border-radius:6px;padding:14px 18px;margin-bottom:16px}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{text-align:left;padding:5px 8px;border-bottom:1px solid #E5EAF0;vertical-align:top}"
    "th{background:#F7F9FC;font-weight:600;position:sticky;top:0}"
    ".info td:first-child{color:#5B6778;width:150px}"
    ".num{text-align:right;font-variant-numeric:tabular-nums}"
    "td.v{font-family:Consolas,monospace;font-size:12px;word-break:break-all;max-width:420px}"
    "td.i{word-break:break-all}"
    "td.w{color:#5B6778;font-size:12px}"
    "details.hid{margin-top:28px}"
    "details.hid>summary{cursor:pointer;font-size:17px;font-weight:600}"
    "details.hid h2{font-size:15px}"
    "tr.add td{background:#E8F5EC}"
    "tr.rem td{background:#FBEAE8}"
    "tr.mod td{background:#FFF4E0}"
    ".k{font-weight:600;white-space:nowrap}"
    "tr.add .k{color:#1F7A3A}"
    "tr.rem .k{color:#B42318}"
    "tr.mod .k{color:#9A5B00}"
    ".tools{position:sticky;top:0;background:#F3F5F8;padding:8px 0;z-index:2}"
    ".tools input[type=search]{width:320px;padding:5px 8px;border:1px solid #DCE3EB;border-radius:4px}"
    ".tools label{margin-left:14px}"
    ".note{color:#9A5B00}"
    "footer{color:#8A94A6;margin-top:28px;font-size:12px}"
    "</style>";

// Typing filters once the user pauses (250 ms); a tick box filters at once. Only the rows of
// the two sections' tables take part, never the summary or the hive table.
constexpr std::string_view kScript =
    "<script>"
    "var t=null;"
    "function f(){clearTimeout(t);t=setTimeout(run,250);}"
    "function run(){"
    "var q=document.getElementById('q').value.toLowerCase();"
    "var m={add:document.getElementById('ca').checked,rem:document.getElementById('cr').checked,"
    "mod:document.getElementById('cm').checked};"
    "var rows=document.querySelectorAll('table.d tbody tr');"
    "for(var i=0;i<rows.length;i++){var r=rows[i];"
    "var show=m[r.className]===true&&(q===''||r.textContent.toLowerCase().indexOf(q)>=0);"
    "r.style.display=show?'':'none';}"
    "}"
    "</script>";

constexpr std::string_view kFilterBar =
    "<div class=\"tools\"><input type=\"search\" id=\"q\" placeholder=\"Filter rows\" oninput=\"f()\">"
    "<label><input type=\"checkbox\" id=\"ca\" checked onchange=\"run()\"> Added</label>"
    "<label><input type=\"checkbox\" id=\"cr\" checked onchange=\"run()\"> Removed</label>"
    "<label><input type=\"checkbox\" id=\"cm\" checked onchange=\"run()\"> Modified</label></div>";

// "yyyy-mm-dd hh:nn" with the user's time separator: the seconds and their separator cut off
// the full form, whose two separators have the same length.
std::string MinutesText(const TDateTime& value) {
  const std::string full = FormatDateTimeText(value);
  const std::size_t separator = (full.size() - 17) / 2;
  return full.substr(0, 15 + separator);
}

class TPageWriter {
public:
  TPageWriter(TReportWriter& APage, const TReportBody& ABody)
      : FPage(APage), FBody(ABody), FThousands(System().ThousandSeparator()) {}

  void Head(const std::string& ATitle) {
    FPage.WriteLine("<!DOCTYPE html>");
    FPage.WriteLine("<html lang=\"en\"><head><meta charset=\"utf-8\">");
    FPage.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    FPage.Write("<title>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</title>");
    FPage.WriteLine(kStyleSheet);
    FPage.WriteLine(kScript);
    FPage.WriteLine("</head><body>");
    FPage.Write("<h1>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</h1>");
    FPage.WriteLine("<div class=\"sub\">Changes from the older snapshot to the newer one.</div>");
  }

  void Snapshots(const TSnapshotMeta& Older, const TSnapshotMeta& Newer) {
    FPage.WriteLine("<div class=\"card\"><table class=\"info\">");
    Snapshot("Older snapshot", Older);
    Snapshot("Newer snapshot", Newer);
    FPage.WriteLine("</table></div>");
  }

  void Summary() {
    const TReportSection& shown = FBody.Shown();
    FPage.WriteLine(
        "<div class=\"card\"><table><thead><tr><th>Category</th><th class=\"num\">Added</th>"
        "<th class=\"num\">Removed</th><th class=\"num\">Modified</th><th class=\"num\">Total</th></tr></thead>"
        "<tbody>");
    for (int c = 0; c < kDiffCategoryCount; ++c) CategoryLine(static_cast<TDiffCategory>(c), shown.Counts()[c]);
    FPage.Write("<tr><td><b>All</b></td><td></td><td></td><td></td><td class=\"num\"><b>");
    Count(shown.Total());
    FPage.WriteLine("</b></td></tr>");
    FPage.WriteLine("</tbody></table>");
    if (Background() > 0) {
      FPage.Write("<p class=\"sub\">Not counted above: <a href=\"#hidden\">");
      Count(Background());
      FPage.WriteLine(
          " background changes</a> that Windows makes on its own, or keys listed twice under another registry "
          "path. They are at the end of this report.</p>");
    }
    if (shown.Total() + FBody.Hidden().Total() > kLargeReportRows)
      FPage.WriteLine("<p class=\"note\">This report is large. Your browser may take a while to open and filter it.</p>");
    FPage.WriteLine("</div>");
  }

  void Listed(const std::string& AShownFile) {
    if (FBody.Shown().Total() + Background() > 0) FPage.WriteLine(kFilterBar);
    if (FBody.Shown().Total() == 0) {
      FPage.WriteLine(Background() > 0
                          ? "<div class=\"card\">Every difference is a background change. They are listed below.</div>"
                          : "<div class=\"card\">No differences were found.</div>");
    }
    FPage.AppendFileBytes(AShownFile);
  }

  void BackgroundPart(const std::string& AHiddenFile) {
    if (Background() <= 0) return;
    FPage.Write("<details class=\"hid\" id=\"hidden\"><summary>Background changes (");
    Count(Background());
    FPage.WriteLine(")</summary>");
    FPage.WriteLine(
        "<p class=\"sub\">Changes Windows makes on its own (hardware lists, Explorer history, usage counters, "
        "temporary files), entries from your ignore list, and registry keys that appear twice under another "
        "path.</p>");
    if (FBody.HiveTotal() > 0) Hives();
    FPage.AppendFileBytes(AHiddenFile);
    FPage.WriteLine("</details>");
  }

  void Footer() {
    FPage.Write("<footer>Generated by ");
    FPage.WriteEscaped(kProductName);
    FPage.Write(" ");
    FPage.WriteEscaped(kHalvexaVersion);
    FPage.Write(" on ");
    FPage.WriteEscaped(MinutesText(System().LocalNow()));
    FPage.WriteLine(".</footer>");
    FPage.WriteLine("</body></html>");
  }

private:
  TReportWriter& FPage;
  const TReportBody& FBody;
  std::string FThousands;

  int64_t Background() const { return FBody.Hidden().Total() + FBody.HiveTotal(); }

  // The separator is the user's setting, so it is escaped like any other text.
  void Count(int64_t value) { FPage.WriteEscaped(FormatCount(value, FThousands)); }

  void Snapshot(const char* ALabel, const TSnapshotMeta& meta) {
    FPage.Write("<tr><td>");
    FPage.WriteEscaped(ALabel);
    FPage.Write("</td><td><b>");
    FPage.WriteEscaped(meta.Name);
    FPage.Write("</b> &middot; ");
    FPage.WriteEscaped(FormatDateTimeText(meta.CreatedLocal));
    FPage.Write(" &middot; ");
    FPage.WriteEscaped(meta.ComputerName);
    FPage.Write(" &middot; ");
    FPage.WriteEscaped(meta.OsDisplay());
    FPage.Write("<br><span class=\"sub\">Scope: ");
    FPage.WriteEscaped(meta.ScopeDescription);
    FPage.WriteLine("</span></td></tr>");
  }

  void CategoryLine(TDiffCategory category, const int64_t (&counts)[kDiffKindCount]) {
    int64_t sum = 0;
    for (int64_t n : counts) sum += n;
    if (sum == 0) {
      FPage.Write("<tr><td>");
      FPage.WriteEscaped(DiffCategoryName(category));
      FPage.Write("</td>");
    } else {
      FPage.Write("<tr><td><a href=\"#");
      FPage.Write(CategoryHeadingId(category));
      FPage.Write("\">");
      FPage.WriteEscaped(DiffCategoryName(category));
      FPage.Write("</a></td>");
    }
    for (int64_t n : counts) {
      FPage.Write("<td class=\"num\">");
      Count(n);
      FPage.Write("</td>");
    }
    FPage.Write("<td class=\"num\"><b>");
    Count(sum);
    FPage.WriteLine("</b></td></tr>");
  }

  void Hives() {
    FPage.WriteLine("<h2>Registry hives loaded during only one snapshot</h2>");
    FPage.WriteLine(
        "<div class=\"card\"><p class=\"sub\">Windows loads these parts of the registry only while it works with "
        "drivers or updates. Each was loaded while one snapshot was taken and not the other, so everything in it "
        "would otherwise be listed as added or removed. The entries are counted here, not listed.</p>");
    FPage.WriteLine("<table><thead><tr><th>Hive</th><th class=\"num\">Entries</th></tr></thead><tbody>");
    for (const auto& [hive, count] : FBody.HiveCounts()) {
      FPage.Write("<tr><td>");
      FPage.WriteEscaped(hive);
      FPage.Write("</td><td class=\"num\">");
      Count(count);
      FPage.WriteLine("</td></tr>");
    }
    FPage.WriteLine("</tbody></table></div>");
  }
};

}  // namespace

void WriteReportPage(TReportWriter& APage, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                     const TReportBody& ABody, const std::string& AShownFile, const std::string& AHiddenFile) {
  const std::string title = std::string(kProductName) + " changes: " + Older.Name + " to " + Newer.Name;
  TPageWriter page(APage, ABody);
  page.Head(title);
  page.Snapshots(Older, Newer);
  page.Summary();
  page.Listed(AShownFile);
  page.BackgroundPart(AHiddenFile);
  page.Footer();
}

}  // namespace hx
