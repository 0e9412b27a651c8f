#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/uScanRegistry.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/capture/uRegistryRows.h"
#include "tests/support/uTempFolder.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using namespace std::string_literals;
using test::TRows;
using test::TValueRow;

TRows CaptureRoots(TRegRoots roots, int readAheadThreads = kReadAheadThreads) {
  test::TTempFolder folder;
  const std::string path = folder / "capture.hxsnap";
  TSnapshotScope scope;
  scope.RegistryRoots = roots;
  {
    TSnapshotBuilder builder(path, "capture", &scope);
    builder.Open();
    ScanRegistry(builder, scope.RegistryRoots, {}, {}, readAheadThreads);
    TSnapshotMeta meta;
    builder.Finish(meta);
  }
  return test::ReadRows(path);
}

// What Wine's display driver writes again whenever a program brings it up — any of the test
// programs that show windows, running meanwhile: two walks of HKLM agree everywhere else.
const std::vector<std::string> kRewrittenByWine = [] {
  std::vector<std::string> subtrees{"HKEY_LOCAL_MACHINE\\Hardware\\DEVICEMAP\\VIDEO"};
  for (const char* set : {"CurrentControlSet", "ControlSet001"})
    for (const char* below : {"Control\\Video", "Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}",
                              "Control\\Class\\{4D36E96E-E325-11CE-BFC1-08002BE10318}", "Enum\\DISPLAY",
                              "Enum\\PCI"})
      subtrees.push_back(std::string("HKEY_LOCAL_MACHINE\\System\\") + set + "\\" + below);
  return subtrees;
}();

int64_t IdOf(const TRows& rows, const std::string& path) {
  for (const test::TKeyRow& row : rows.Keys)
    if (row.Path == path) return row.Id;
  return 0;
}

std::vector<TValueRow> ValuesOf(const TRows& rows, int64_t id) {
  std::vector<TValueRow> values;
  for (const TValueRow& row : rows.Values)
    if (row.KeyId == id) values.push_back(row);
  return values;
}

std::string Hex(std::size_t count, const char* byte) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? " "s : ""s) + byte;
  return text;
}

struct TValueCase {
  std::wstring Name;
  DWORD Type;
  std::string Bytes;
  std::string Expected;
};

std::string W(std::wstring_view units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t));
}

std::vector<TValueCase> ValueCases() {
  const std::wstring lone = L"lone" + std::wstring(1, static_cast<wchar_t>(0xD800));
  return {
      {L"", REG_SZ, W(L"default value"s + L'\0'), "default value"},
      {L"sz", REG_SZ, W(L"abc"s + L'\0'), "abc"},
      {L"sz nul inside", REG_SZ, W(L"a\0b\0"s), "ab [bytes: 61 00 00 00 62 00 00 00]"},
      {L"sz odd count", REG_SZ, W(L"ab"s) + "c", "ab [bytes: 61 00 62 00 63]"},
      {L"sz controls", REG_SZ, W(L"l1\r\nl2\tx\x01"s + L'\0'), "l1\\r\\nl2\\tx\\x01"},
      {L"expand", REG_EXPAND_SZ, W(L"%TEMP%\\x"s + L'\0'), "%TEMP%\\x"},
      {L"binary", REG_BINARY, "\x00\xFF\x10"s, "00 FF 10"},
      {L"binary empty", REG_BINARY, "", ""},
      {L"dword", REG_DWORD, "\x2A\0\0\0"s, "0x0000002A (42)"},
      {L"dword minus one", REG_DWORD, "\xFF\xFF\xFF\xFF"s, "0xFFFFFFFF (-1)"},
      {L"dword short", REG_DWORD, "\x01\x02"s, "01 02"},
      {L"big endian", REG_DWORD_BIG_ENDIAN, "\0\0\x01\0"s, "0x00000100 (256)"},
      {L"big endian short", REG_DWORD_BIG_ENDIAN, "\x01\x02\x03"s, "01 02 03"},
      {L"link", REG_LINK, W(L"target"s + L'\0'), "target"},
      {L"multi", REG_MULTI_SZ, W(L"a\0\0b\0\0"s), "a |  | b"},
      {L"resource list", REG_RESOURCE_LIST, "\x01\x02"s, "01 02"},
      {L"full resource", REG_FULL_RESOURCE_DESCRIPTOR, "\x03"s, "03"},
      {L"requirements", REG_RESOURCE_REQUIREMENTS_LIST, "\x04\x05"s, "04 05"},
      {L"qword", REG_QWORD, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s, "0xFFFFFFFFFFFFFFFF (-1)"},
      {L"qword short", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07"s, "01 02 03 04 05 06 07"},
      {L"none", REG_NONE, "\xAB"s, "AB"},
      {L"other type", 0x4711, "\xCD"s, "CD"},
      {L"medium", REG_BINARY, std::string(100'000, '\x5A'), Hex(100'000, "5A")},
      // Beyond the enumeration buffer: read by name.
      {L"big", REG_BINARY, std::string(TRegistryScanner::kMaxEnumDataBytes + 1, '\x11'),
       Hex(TRegistryScanner::kMaxEnumDataBytes + 1, "11")},
      {lone, REG_SZ, W(L"x"s + L'\0'), "x"},
      {L"Zeta", REG_DWORD, "\x01\0\0\0"s, "0x00000001 (1)"},
      {L"_under", REG_DWORD, "\x02\0\0\0"s, "0x00000002 (2)"},
      {std::wstring(16383, L'n'), REG_SZ, W(L"longest name"s + L'\0'), "longest name"},
  };
}

// Gives the key an empty DACL, so that nobody may open it, and gives it back an open one at the
// end so that the fixture can delete it.
class TDeniedKey {
public:
  explicit TDeniedKey(UniqueRegKey key) : FKey(std::move(key)) { Apply(true); }
  ~TDeniedKey() { Apply(false); }
  TDeniedKey(const TDeniedKey&) = delete;
  TDeniedKey& operator=(const TDeniedKey&) = delete;

private:
  UniqueRegKey FKey;

  void Apply(bool deny) {
    ACL acl;
    ::InitializeAcl(&acl, sizeof acl, ACL_REVISION);
    SECURITY_DESCRIPTOR sd;
    ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    ::SetSecurityDescriptorDacl(&sd, TRUE, deny ? &acl : nullptr, FALSE);
    const LSTATUS code = ::RegSetKeySecurity(FKey.get(), DACL_SECURITY_INFORMATION, &sd);
    if (deny) {
      EXPECT_EQ(code, ERROR_SUCCESS);
    }
  }
};

TEST(ScanRegistryWin32Test, RecordsATreeUnderHkcuAsTheRegistryHoldsIt) {
  test::TTestRegKey fixture;
  const std::vector<TValueCase> cases = ValueCases();
  for (const TValueCase& c : cases) test::SetRawValue(fixture.Handle(), c.Name, c.Type, c.Bytes);
  std::wstring deepPath;
  for (int level = 0; level < 120; ++level) deepPath += (level ? L"\\" : L"") + std::wstring(L"d");
  test::SetRawValue(fixture.AddSubkey(deepPath).get(), L"bottom", REG_SZ, W(L"deep"s + L'\0'));
  fixture.AddSubkey(L"denied\\below");
  TDeniedKey denied(fixture.AddSubkey(L"denied"));

  const TRows rows = CaptureRoots(TRegRoots{rkHKCU});

  EXPECT_EQ(rows.Keys.front(), (test::TKeyRow{1, "HKEY_CURRENT_USER"}));
  const std::string base = "HKEY_CURRENT_USER\\" + fixture.Path();
  const int64_t baseId = IdOf(rows, base);
  ASSERT_NE(baseId, 0);

  // Every value with its type and display text, the unnamed one first, all in ordinal order.
  TOrdinalTextList order;
  for (const TValueCase& c : cases) order.Add(test::Utf8(c.Name));
  std::vector<TValueRow> expected;
  for (const auto& item : order) {
    const auto c = std::find_if(cases.begin(), cases.end(),
                                [&](const TValueCase& v) { return test::Utf8(v.Name) == item.Text; });
    expected.push_back({baseId, item.Text, static_cast<int64_t>(c->Type), c->Expected});
  }
  const std::vector<TValueRow> values = ValuesOf(rows, baseId);
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(values.front().Name, "");

  // 120 levels, each recorded right after its parent, the value at the bottom.
  std::string path = base;
  int64_t id = baseId;
  for (int level = 0; level < 120; ++level) {
    path += "\\d";
    const int64_t levelId = IdOf(rows, path);
    ASSERT_GT(levelId, id) << level;
    id = levelId;
  }
  EXPECT_EQ(ValuesOf(rows, id), (std::vector<TValueRow>{{id, "bottom", REG_SZ, "deep"}}));

  // The key nobody may open: one warning, nothing recorded beneath it.
  EXPECT_EQ(IdOf(rows, base + "\\denied"), 0);
  EXPECT_EQ(IdOf(rows, base + "\\denied\\below"), 0);
  std::vector<std::string> ours;
  for (const std::string& warning : rows.Warnings)
    if (warning.find(fixture.Path()) != std::string::npos) ours.push_back(warning);
  EXPECT_EQ(ours, (std::vector<std::string>{"Could not open " + base + "\\denied (error 5)."}));
}

// Wine answers 6 at every index of Perflib\009: the walk ends those enumerations with warnings
// and finishes. On the real registry, too, the rows are those of a walk that enumerates the
// names first and then reads each value by name.
TEST(ScanRegistryWin32Test, ACaptureOfHklmGivesTheRowsOfTheWalkThatReadsEachValueByName) {
  const TRows rows = CaptureRoots(TRegRoots{rkHKLM});
  const TRows expected = test::TReferenceWalk(Registry()).Run(TRegRoots{rkHKLM});
  EXPECT_GT(rows.Keys.size(), 5000u);
  test::ExpectSameRows(test::WithoutSubtrees(rows, kRewrittenByWine), test::WithoutSubtrees(expected, kRewrittenByWine));
  const std::string perflib = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";
  for (const char* what : {"values", "subkeys"}) {
    const std::string warning = "Could not enumerate "s + what + " of " + perflib + " (error 6).";
    EXPECT_NE(std::find(rows.Warnings.begin(), rows.Warnings.end(), warning), rows.Warnings.end()) << warning;
  }
}

// On the real registry too, readers ahead of the walk give the rows and warnings of the walk
// alone, in its order: a key nobody may open, enumerations that fail part-way (Perflib), keys
// 120 levels deep and values of every type and size. HKLM, where the tree goes, is the root no
// other test program changes while this one runs (they hold the "hklm" lock of CTest), apart from
// what Wine's display driver rewrites.
TEST(ScanRegistryWin32Test, AnyNumberOfReadersGivesTheRowsOfTheWalkAlone) {
  const std::wstring name = L"Software\\HalvexaReaders" + std::to_wstring(::GetCurrentProcessId());
  UniqueRegKey base;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, base.put(), nullptr),
            ERROR_SUCCESS);
  struct TRemove {
    const std::wstring& Name;
    ~TRemove() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Name.c_str()); }
  } remove{name};
  auto addSubkey = [&](const std::wstring& path) {
    UniqueRegKey key;
    EXPECT_EQ(::RegCreateKeyExW(base.get(), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    return key;
  };
  for (const TValueCase& c : ValueCases()) test::SetRawValue(base.get(), c.Name, c.Type, c.Bytes);
  std::wstring deepPath;
  for (int level = 0; level < 120; ++level) deepPath += (level ? L"\\" : L"") + std::wstring(L"d");
  addSubkey(deepPath);
  addSubkey(L"denied\\below");
  {
    TDeniedKey denied(addSubkey(L"denied"));
    const TRegRoots roots{rkHKLM};
    const TRows alone = CaptureRoots(roots, 0);
    ASSERT_GT(alone.Keys.size(), 5000u);
    const std::string deniedWarning = "Could not open HKEY_LOCAL_MACHINE\\" + test::Utf8(name) + "\\denied (error 5).";
    EXPECT_NE(std::find(alone.Warnings.begin(), alone.Warnings.end(), deniedWarning), alone.Warnings.end());
    const TRows expected = test::WithoutSubtrees(alone, kRewrittenByWine);
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << threads << " readers");
      test::ExpectSameRows(test::WithoutSubtrees(CaptureRoots(roots, threads), kRewrittenByWine), expected);
    }
  }
}

}  // namespace
}  // namespace hx
