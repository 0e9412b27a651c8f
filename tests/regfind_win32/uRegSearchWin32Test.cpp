/*
 * Runs the registry search and its path helpers against the live HKEY_CURRENT_USER. SetUp builds a
 * small tree below a scratch key, with the search word in key names, value names and text data, in
 * binary data that should not match, and under a key that denies access. The searches start at the
 * current-user root, not at the scratch key, so the expected hits hold only if the word occurs
 * nowhere else in that hive. Hits are reduced to sorted rows or names before they are compared.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "regfind/uRegSearch.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using namespace std::literals;

// Adds no terminator: a caller that wants one puts it in the text, so unterminated values can be
// stored too. The unit 0x0041 becomes the bytes 41 00.
std::string Utf16Le(std::u16string_view units) {
  std::string bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Leaves out LastWrite, which differs from run to run. The defaulted comparison supplies both the
// order for sorting and the equality EXPECT_EQ needs.
struct THitRow {
  TRegHitKind Kind;
  std::string Path;
  std::string Name;
  std::string MatchedIn;
  uint32_t Type;
  std::string Data;
  auto operator<=>(const THitRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const THitRow& row) {
  return out << row.Path << " [" << row.Name << "] " << row.MatchedIn << " " << row.Type << " " << row.Data;
}

// The registry enumerates subkeys in its own order; the rows are compared sorted.
std::vector<THitRow> SortedRows(const TRegHitList& hits) {
  std::vector<THitRow> rows;
  // Data is cut to 40 bytes so that the row of the 100010-character value stays short.
  for (const auto& hit : hits)
    rows.push_back({hit->Kind, hit->KeyPath, hit->ValueName, hit->MatchedIn, hit->ValueType,
                    hit->DataText.substr(0, 40)});
  std::sort(rows.begin(), rows.end());
  return rows;
}

TRegSearchOptions Options(std::string text) {
  TRegSearchOptions options;
  options.Text = std::move(text);
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = TRegSearchRoots{rsCurrentUser};
  return options;
}

class RegSearchWin32Test : public ::testing::Test {
protected:
  test::TTestRegKey FKey;
  // Built from FKey, so it has to stay declared after it.
  std::string FBase = "HKEY_CURRENT_USER\\" + FKey.Path();

  void SetUp() override {
    FKey.AddSubkey(L"Xylofonix Suite\\Plugins");
    // Matches in name and data, yet no row is expected for it: the hit on its key stands for both.
    test::SetRawValue(FKey.AddSubkey(L"Xylofonix Suite").get(), L"Xylofonix", REG_SZ, Utf16Le(u"Xylofonix"s));

    UniqueRegKey settings = FKey.AddSubkey(L"Settings");
    test::SetRawValue(settings.get(), L"", REG_SZ, Utf16Le(u"made by xylofonix"s + u'\0'));
    test::SetRawValue(settings.get(), L"XylofonixPath", REG_SZ, Utf16Le(u"C:\\x"s + u'\0'));
    test::SetRawValue(settings.get(), L"Install", REG_SZ, Utf16Le(u"C:\\Program Files\\Xylofonix\\app.exe"s + u'\0'));
    test::SetRawValue(settings.get(), L"Args", REG_EXPAND_SZ, Utf16Le(u"%ProgramFiles%\\XYLOFONIX"s + u'\0'));
    test::SetRawValue(settings.get(), L"List", REG_MULTI_SZ, Utf16Le(u"a\0Xylofonix-2\0\0"sv));
    test::SetRawValue(settings.get(), L"Count", REG_DWORD, "\x2A\x00\x00\x00"s);
    // Holds the word's UTF-16 bytes, but binary data is not searched as text, so no row is
    // expected.
    test::SetRawValue(settings.get(), L"Blob", REG_BINARY, Utf16Le(u"Xylofonix"s));
    // Larger than the first data buffer: found only once the buffer has grown.
    test::SetRawValue(settings.get(), L"Big", REG_SZ, Utf16Le(std::u16string(100000, u'x') + u" Xylofonix" + u'\0'));

    // Created before its parent is locked. The search cannot get down to it and is expected to
    // carry on without a hit.
    FKey.AddSubkey(L"Locked\\Xylofonix");
    FDenied = std::make_unique<test::TDeniedRegKey>(FKey, L"Locked");
  }

  void TearDown() override { FDenied.reset(); }

  std::unique_ptr<test::TDeniedRegKey> FDenied;
};

TEST_F(RegSearchWin32Test, FindsKeysNamesAndTextDataOnTheRealRegistry) {
  TRegHitList hits;
  // Starts as true so that the search has to clear it.
  bool truncated = true;
  SearchRegistry(Options("Xylofonix"), hits, nullptr, truncated);
  EXPECT_FALSE(truncated);
  const std::string settings = FBase + "\\Settings";
  std::vector<THitRow> expected = {
      {hkKey, FBase + "\\Xylofonix Suite", "", "Key name", 0, ""},
      {hkValue, settings, "", "Data", REG_SZ, "made by xylofonix"},
      {hkValue, settings, "XylofonixPath", "Value name", REG_SZ, "C:\\x"},
      {hkValue, settings, "Install", "Data", REG_SZ, "C:\\Program Files\\Xylofonix\\app.exe"},
      {hkValue, settings, "Args", "Data", REG_EXPAND_SZ, "%ProgramFiles%\\XYLOFONIX"},
      {hkValue, settings, "List", "Data", REG_MULTI_SZ, "a | Xylofonix-2"},
      {hkValue, settings, "Big", "Data", REG_SZ, std::string(40, 'x')},
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedRows(hits), expected);
  for (const auto& hit : hits) {
    EXPECT_GT(hit->LastWrite, (TDateTime{2020, 1, 1})) << hit->KeyPath;
    if (hit->ValueName == "Big") {
      EXPECT_EQ(hit->DataText.size(), 4003u);
    }
  }
}

TEST_F(RegSearchWin32Test, CaseWholeWordsAndSince) {
  struct TCase {
    bool MatchCase;
    bool WholeWord;
    TDateTime Since;
    std::vector<std::string> Names;  // value names, "(key)" for the key hit
  };
  // Matching case loses the default value (small letters) and Args (capitals). Whole words lose
  // only XylofonixPath, because the backslash and the hyphen in "Xylofonix-2" end a word. The year
  // 9999 excludes everything.
  const TCase cases[] = {
      {true, false, {}, {"(key)", "Big", "Install", "List", "XylofonixPath"}},
      {false, true, {}, {"", "(key)", "Args", "Big", "Install", "List"}},
      {false, false, {2000, 1, 1}, {"", "(key)", "Args", "Big", "Install", "List", "XylofonixPath"}},
      {false, false, {9999, 1, 1}, {}},
  };
  for (const TCase& c : cases) {
    TRegSearchOptions options = Options("Xylofonix");
    options.MatchCase = c.MatchCase;
    options.WholeWord = c.WholeWord;
    options.UseSince = c.Since != TDateTime{};
    options.Since = c.Since;
    TRegHitList hits;
    bool truncated = false;
    SearchRegistry(options, hits, nullptr, truncated);
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit->Kind == hkKey ? "(key)" : hit->ValueName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Names) << c.MatchCase << c.WholeWord << c.Since.Year;
  }
}

TEST_F(RegSearchWin32Test, PathOperationsOnTheRealRegistry) {
  const std::string settings = FBase + "\\Settings";
  EXPECT_TRUE(KeyPathExists(settings));
  EXPECT_TRUE(KeyPathExists("hkey_current_user\\" + FKey.Path()));
  // The key exists but cannot be opened, which counts as not existing.
  EXPECT_FALSE(KeyPathExists(FBase + "\\Locked"));
  EXPECT_FALSE(KeyPathExists(FBase + "\\Missing"));
  EXPECT_EQ(ReadStringValue(settings, "Install"), "C:\\Program Files\\Xylofonix\\app.exe");
  EXPECT_EQ(ReadStringValue(settings), "made by xylofonix");
  // A number is not converted to text; it reads as empty.
  EXPECT_EQ(ReadStringValue(settings, "Count"), "");
  TRegKey key;
  ASSERT_TRUE(OpenKeyPath(settings, kKeyRead, key));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadValueBytes(key.Handle(), "Count", type, data));
  EXPECT_EQ(type, static_cast<uint32_t>(REG_DWORD));
  EXPECT_EQ(data, (std::vector<uint8_t>{0x2A, 0, 0, 0}));
  EXPECT_GT(KeyLastWrite(key.Handle()), (TDateTime{2020, 1, 1}));

  const std::string sid = CurrentUserSid();
  EXPECT_EQ(sid.rfind("S-1-5-", 0), 0u) << sid;
  // The user's classes are a hive of their own, so Software\Classes is folded into the "_Classes"
  // root.
  EXPECT_EQ(ToUsersPath("HKEY_CURRENT_USER\\Software\\Classes\\.x"), "HKEY_USERS\\" + sid + "_Classes\\.x");
  EXPECT_TRUE(KeyPathExists(ToUsersPath(settings)));
}

}  // namespace
}  // namespace hx
