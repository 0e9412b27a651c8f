// The report in a real browser: a page written by the exporter is opened in headless Chromium,
// whose filter box, tick boxes and handling of markup from the registry a node script drives
// (tests/compare/browser/report-filter.js). Chromium is installed on first use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include "compare/uDiffExport.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

constexpr int kSkipCode = 77;

struct TCommandResult {
  int ExitCode = -1;
  std::string Output;
};

TCommandResult RunCommand(const std::string& command) {
  TCommandResult result;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) result.Output.append(buffer, n);
  const int status = ::pclose(pipe.release());
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void AddSampleRows(TReportBody& body) {
  const auto add = [&body](TDiffCategory category, TDiffKind kind, const std::string& item, const std::string& type,
                           const std::string& oldValue, const std::string& newValue, TDiffHideReason hidden = hrNone,
                           const std::string& note = "") {
    TDiffRow row(category, kind, "", "", item, type, oldValue, newValue);
    row.Hidden = hidden;
    row.HideNote = note;
    body.Add(row);
  };
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    add(dcFiles, static_cast<TDiffKind>(i % 3), "C:\\Data\\file" + n + (i % 7 == 0 ? "-gamma.txt" : ".txt"), "File",
        i % 3 == 0 ? "" : "1.0 KB | 2026-01-02 10:00:00 | Attr 0x20",
        i % 3 == 1 ? "" : "2.0 KB | 2026-01-03 10:00:00 | Attr 0x20");
  }
  add(dcRegistry, dkAdded, "HKEY_CURRENT_USER\\Software\\Zeta\\Added", "REG_SZ", "",
      "<script>window.__pwned=1;document.title='pwned';alert(1)</script>");
  add(dcRegistry, dkAdded, "HKEY_CURRENT_USER\\Software\\Zeta\\Image", "REG_SZ", "",
      "<img src=x onerror=\"window.__pwned=2\">");
  add(dcRegistry, dkRemoved, "HKEY_CURRENT_USER\\Software\\Zeta\\Gone", "Key", "", "");
  add(dcRegistry, dkModified, "HKEY_CURRENT_USER\\Software\\Zeta\\Changed", "REG_SZ", "line one\r\nline two",
      "lone \xED\xA0\x80 surrogate");
  add(dcRegistry, dkModified, "HKEY_CURRENT_USER\\Software\\Quote \"double\" 'single' & amp", "REG_DWORD",
      "0x00000001 (1)", "0x00000002 (2)");
  add(dcPrograms, dkAdded, "Gamma Tool", "Program", "", "Name: Gamma Tool | Version: 1.0 | Publisher: Maker");
  add(dcServices, dkModified, "ZetaService", "Service", "Name: ZetaService | Start: 3", "Name: ZetaService | Start: 2");
  const std::string note = "Windows background activity (telemetry, time sync, networking, scheduled tasks)";
  add(dcFiles, dkModified, "C:\\Windows\\Temp\\zeta.log", "File", "1 B", "2 B", hrBackground, note);
  add(dcRegistry, dkAdded, "HKEY_CLASSES_ROOT\\.gamma", "Key", "", "", hrDuplicate,
      "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes or HKEY_CURRENT_USER\\Software\\Classes");
  add(dcRegistry, dkModified, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Counter", "REG_BINARY", std::string(300, 'A'),
      std::string(300, 'B'), hrBackground, note);
  for (int i = 0; i < 5; ++i)
    add(dcRegistry, dkAdded, "HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase\\" + std::to_string(i), "Key", "", "",
        hrHiveLoad, "loaded once");
  // Every hard name as a value's data, shown and hidden, and a value as long as the registry's
  // longest string that the page shows shortened.
  for (const test::THardName& name : test::HardNames()) {
    add(dcServices, dkAdded, "ZetaHard\\" + std::string(name.Label), "Service", "", name.Text);
    add(dcServices, dkRemoved, "ZetaHard\\" + std::string(name.Label), "Service", name.Text, "", hrBackground, name.Text);
  }
  add(dcDrivers, dkModified, "zetalong.sys", "Driver", std::string(32767, 'L'), "short");
}

// Ten thousand rows in the comparer's order, half of them hidden, whose texts let a few
// queries pick different shares: to hold the page that draws rows from data against the page
// that has them all as table rows.
void AddManyRows(TReportBody& body) {
  const char* const words[] = {"alpha", "beta", "gamma", "delta", "Stra\xC3\x9F" "e", "\xC4\xB0stanbul"};
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(i);
    const auto kind = static_cast<TDiffKind>(i % 3);
    const TDiffCategory category = i < 6000 ? dcFiles : i < 9000 ? dcRegistry : dcServices;
    TDiffRow row(category, kind, "", "",
                 (category == dcFiles ? "C:\\Data\\" : "HKEY_CURRENT_USER\\Software\\") + std::string(words[i % 6]) +
                     "\\item" + n,
                 category == dcFiles ? "File" : "REG_SZ", kind == dkAdded ? "" : "97.7 KB | Attr 0x" + n.substr(0, 2),
                 kind == dkRemoved ? "" : n + " KB | 2026-01-03");
    if (i % 2 == 1) {
      row.Hidden = i % 5 == 1 ? hrDuplicate : hrBackground;
      row.HideNote = i % 5 == 1 ? "Also listed under another path" : "Windows background activity";
    }
    body.Add(row);
  }
}

TEST(ReportBrowserTest, FilterBoxAndTickBoxesWorkAndRegistryMarkupStaysText) {
  const std::string nodeDir = HX_BROWSER_NODE_DIR;
  const TCommandResult setup =
      RunCommand("bash " + Quoted(std::string(HX_SOURCE_DIR) + "/scripts/setup-browser.sh") + " " + Quoted(nodeDir));
  if (setup.ExitCode == kSkipCode) GTEST_SKIP() << "Chromium cannot be installed here:\n" << setup.Output;
  ASSERT_EQ(setup.ExitCode, 0) << setup.Output;

  test::TTempFolder folder;
  // The sample as table rows and as data, and many rows both ways.
  const std::string pages[] = {folder / "sample.html", folder / "sample-data.html", folder / "many-table.html",
                               folder / "many-data.html"};
  {
    TMemSystemFacts facts;
    TPlatformOverride use(nullptr, nullptr, &facts);
    TSnapshotMeta older, newer;
    older.Name = "Before <b>install</b>";
    newer.Name = "After";
    WriteDifferenceReport(pages[0], older, newer, AddSampleRows);
    WriteDifferenceReport(pages[1], older, newer, AddSampleRows, 0);
    WriteDifferenceReport(pages[2], older, newer, AddManyRows, 1000000);
    WriteDifferenceReport(pages[3], older, newer, AddManyRows);
  }
  // The last view of the page is kept beside the build for a person to look at.
  const std::string screenshot = nodeDir + "/report-filter.png";
  std::string command = "NODE_PATH=" + Quoted(nodeDir + "/node_modules") + " node " +
                        Quoted(std::string(HX_SOURCE_DIR) + "/tests/compare/browser/report-filter.js");
  for (const std::string& page : pages) command += " " + Quoted(page);
  const TCommandResult run = RunCommand(command + " " + Quoted(screenshot));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find(" 0 failed"), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace hx
