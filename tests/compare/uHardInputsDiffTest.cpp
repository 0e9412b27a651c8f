// The shared hard inputs through the comparer and the report: every name comes out of the
// comparison exactly as it went into the snapshot, and out of the report only escaped.
#include <gtest/gtest.h>

#include <string>

#include "compare/uDiffExport.h"
#include "compare/uSnapshotDiff.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Hard";

// The older snapshot holds the key alone; the newer one a value of every hard name, a subkey of
// every hard name that a key may have, and every malformed value.
void Build(const std::string& APath, bool ANewer) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(APath, ANewer ? "newer" : "older", &scope);
  builder.Open();
  int64_t id = 0;
  builder.AddRegistryKey(kKey, id);
  if (ANewer) {
    for (const test::THardName& name : test::HardNames()) builder.AddRegistryValue(id, name.Text, 1, "v");
    for (const test::THardValue& value : test::HardValues())
      builder.AddRegistryValue(id, value.Label, value.Type, value.Bytes);
    for (const test::THardName& name : test::HardNames()) {
      if (name.Text.empty() || name.Text.find('\\') != std::string::npos) continue;
      int64_t sub = 0;
      builder.AddRegistryKey(kKey + "\\" + name.Text, sub);
    }
  }
  TSnapshotMeta meta;
  meta.Name = ANewer ? "newer" : "older";
  builder.Finish(meta);
}

class HardInputsDiffTest : public ::testing::Test {
protected:
  HardInputsDiffTest() {
    Build(FFolder / "a.hxsnap", false);
    Build(FFolder / "b.hxsnap", true);
  }
  test::TTempFolder FFolder;
};

TEST_F(HardInputsDiffTest, EveryHardNameIsOneAddedRowUnderItsExactName) {
  TDiffRowList rows;
  bool truncated = false;
  CompareSnapshots(FFolder / "a.hxsnap", FFolder / "b.hxsnap", rows, 0, truncated);
  for (const test::THardName& name : test::HardNames()) {
    // The default value (the empty name) is shown as Regedit shows it.
    const std::string item = kKey + "\\" + (name.Text.empty() ? std::string("(Default)") : name.Text);
    int values = 0;
    for (const auto& row : rows)
      if (row->Kind == dkAdded && row->DetailType != "Key" && row->Item == item) ++values;
    EXPECT_EQ(values, 1) << name.Label;
  }
  for (const test::THardValue& value : test::HardValues()) {
    int found = 0;
    for (const auto& row : rows)
      if (row->Item == kKey + "\\" + value.Label && row->Kind == dkAdded) ++found;
    EXPECT_EQ(found, 1) << value.Label;
  }
}

TEST_F(HardInputsDiffTest, TheReportCarriesNoNameUnescaped) {
  const std::string report = FFolder / "report.html";
  const auto older = ReadSnapshotMeta(FFolder / "a.hxsnap");
  const auto newer = ReadSnapshotMeta(FFolder / "b.hxsnap");
  ASSERT_GT(ExportDifferencesHtml(report, *older, *newer), 0);
  const std::string page = test::ReadFileBytes(report);
  EXPECT_EQ(page.find("<b>&amp;</b>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;&amp;amp;&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("say \"hi\""), std::string::npos);
  EXPECT_NE(page.find(std::string(16383, 'n')), std::string::npos);
}

}  // namespace
}  // namespace hx
