// The system facts over the real (Wine) machine, and the model functions that read them. The
// test prefix is set up to look like Windows 11 23H2 (scripts/wine-prefix.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/uModels.h"
#include "model/uUtil.h"
#include "platform/uDateTime.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::Utf8;
using test::Wide;

// Sets an environment variable of this process for one test.
class TEnvironmentVariable {
public:
  TEnvironmentVariable(const wchar_t* name, const std::wstring& value) : FName(name) {
    ::SetEnvironmentVariableW(name, value.c_str());
  }
  ~TEnvironmentVariable() { ::SetEnvironmentVariableW(FName, nullptr); }
  TEnvironmentVariable(const TEnvironmentVariable&) = delete;
  TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
  const wchar_t* FName;
};

TEST(Win32System, FillSystemInfoReportsWindows11FromTheRegistry) {
  TSnapshotMeta meta;
  FillSystemInfo(meta);
  EXPECT_EQ(meta.OsCaption, "Windows 11 Pro");
  EXPECT_EQ(meta.OsVersion, "23H2");
  EXPECT_EQ(meta.OsBuild, "22631.4169");
  EXPECT_EQ(meta.Architecture, "x64");
  EXPECT_FALSE(meta.ComputerName.empty());
  EXPECT_EQ(meta.ComputerName, System().Environment("COMPUTERNAME"));
}

TEST(Win32System, LocalDrivesAreTheFixedOnesInLetterOrder) {
  const std::vector<std::string> fixed = ListLocalDrives(false);
  for (const char* root : {"C:\\", "Z:\\"})
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), root), fixed.end()) << root;
  EXPECT_TRUE(std::is_sorted(fixed.begin(), fixed.end()));
  for (const std::string& root : fixed) EXPECT_EQ(System().DriveType(root), kDriveFixed) << root;

  const std::vector<std::string> withRemovable = ListLocalDrives(true);
  EXPECT_TRUE(std::includes(withRemovable.begin(), withRemovable.end(), fixed.begin(), fixed.end()));

  // Every root the system lists has its bit in the drive mask, and the other way round.
  std::vector<std::string> fromMask;
  for (int letter = 0; letter < 26; ++letter)
    if ((System().LogicalDrives() >> letter) & 1u) fromMask.push_back(std::string(1, char('A' + letter)) + ":\\");
  EXPECT_EQ(System().LogicalDriveStrings(), fromMask);

  EXPECT_FALSE(System().QueryDosDevice("C:").empty());
  EXPECT_EQ(System().QueryDosDevice(""), "");
  for (const std::string& root : fromMask) EXPECT_NE(root, "Q:\\") << "the test needs a letter that is unused";
  EXPECT_EQ(System().QueryDosDevice("Q:"), "");
}

TEST(Win32System, UserNamesAndSidNameTheAccount) {
  const std::string process = GetProcessUserName();
  EXPECT_FALSE(process.empty());
  EXPECT_EQ(GetSessionUserName(), process);
  EXPECT_TRUE(SameTextAscii(process, System().Environment("USERNAME"))) << process;
  EXPECT_TRUE(StartsTextAscii(System().ProcessUserSid(), "S-1-5-")) << System().ProcessUserSid();
}

TEST(Win32System, EnvironmentTextsOfAnyLengthSurviveExactly) {
  // Longer than any first buffer, and not ASCII.
  std::wstring value;
  while (value.size() < 5000) value += L"Stra\u00DFe \u20AC ";
  TEnvironmentVariable variable(L"HX_WIN32_TEST", value);
  EXPECT_EQ(System().Environment("HX_WIN32_TEST"), Utf8(value));
  EXPECT_EQ(System().Environment("HX_WIN32_TEST_UNSET"), "");
  EXPECT_EQ(System().ExpandEnvironment("<%HX_WIN32_TEST%>"), "<" + Utf8(value) + ">");
  EXPECT_EQ(System().ExpandEnvironment("%HX_WIN32_TEST_UNSET%\\x"), "%HX_WIN32_TEST_UNSET%\\x");
}

TEST(Win32System, FoldersExist) {
  const std::string windows = System().WindowsFolder();
  EXPECT_TRUE(SameTextAscii(windows, "C:\\windows")) << windows;
  const std::string temp = System().TempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(DirectoryExists(temp)) << temp;
  for (TKnownFolder folder : {TKnownFolder::LocalAppData, TKnownFolder::RoamingAppData, TKnownFolder::Documents}) {
    const std::string path = System().KnownFolder(folder);
    EXPECT_TRUE(StartsTextAscii(path, "C:\\")) << path;
    EXPECT_TRUE(DirectoryExists(path)) << path;
  }
  EXPECT_EQ(kPathSeparator, '\\');
}

TEST(Win32System, ClocksAgree) {
  const uint64_t ticks = System().TickCount();
  // Wine's tick counter moves in coarse steps.
  ::Sleep(100);
  EXPECT_GE(System().TickCount() - ticks, 50u);

  // The local clock and the UTC clock converted to local time tell the same time.
  FILETIME utc;
  ::GetSystemTimeAsFileTime(&utc);
  const int64_t utcTime = static_cast<int64_t>((static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
  int64_t localTime = 0;
  ASSERT_TRUE(System().FileTimeToLocalFileTime(utcTime, localTime));
  TDateTime converted;
  ASSERT_TRUE(SplitFileTime(localTime, converted));
  const TDateTime now = System().LocalNow();
  auto seconds = [](const TDateTime& t) { return ((t.Day * 24 + t.Hour) * 60 + t.Minute) * 60 + t.Second; };
  EXPECT_EQ(now.Year, converted.Year);
  EXPECT_EQ(now.Month, converted.Month);
  EXPECT_LE(std::abs(seconds(now) - seconds(converted)), 2);
}

TEST(Win32System, RegionalSeparatorsReachTheFormatting) {
  const std::string decimal = System().DecimalSeparator();
  ASSERT_FALSE(decimal.empty());
  EXPECT_FALSE(System().ThousandSeparator().empty());
  EXPECT_FALSE(System().TimeSeparator().empty());
  EXPECT_NE(decimal, System().ThousandSeparator());
  EXPECT_EQ(FormatByteSize(1536), "1" + decimal + "5 KB");
}

// The scanners sort with the system's ordinal rule on Windows and with the built-in table
// elsewhere. They differ only in the small letters whose capital has another small letter of
// its own (micro sign, dotless i, long s, final sigma, the Greek symbol forms, the title-case
// digraphs): the table upper-cases them, as the simple mapping does, and the system keeps them
// apart. Sorted by the system's rule, every neighbouring pair of units must compare the same
// way by the table less those: then both rules order all other names alike.
TEST(Win32TextCompare, SystemOrdinalRuleOrdersLikeTheBuiltInTable) {
  constexpr char16_t kKeptApart[] = {0x00B5, 0x0131, 0x017F, 0x01C5, 0x01C8, 0x01CB, 0x01F2, 0x0345, 0x03C2,
                                     0x03D0, 0x03D1, 0x03D5, 0x03D6, 0x03F0, 0x03F1, 0x03F5, 0x1C80, 0x1C81,
                                     0x1C82, 0x1C83, 0x1C84, 0x1C85, 0x1C86, 0x1C87, 0x1C88, 0x1E9B, 0x1FBE};
  auto tableUpper = [&](char16_t unit) {
    return std::find(std::begin(kKeptApart), std::end(kKeptApart), unit) != std::end(kKeptApart)
               ? unit
               : SimpleUpperCase(unit);
  };
  auto systemOrder = [](char16_t a, char16_t b) {
    return CompareOrdinalIgnoreCase(std::u16string_view(&a, 1), std::u16string_view(&b, 1));
  };
  std::vector<char16_t> units(0x10000);
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(i);
  std::stable_sort(units.begin(), units.end(), [&](char16_t a, char16_t b) { return systemOrder(a, b) < 0; });
  std::string differing;
  for (std::size_t i = 1; i < units.size(); ++i) {
    const char16_t a = tableUpper(units[i - 1]);
    const char16_t b = tableUpper(units[i]);
    if ((a > b) - (a < b) != systemOrder(units[i - 1], units[i]))
      differing += Format(" U+%04X/U+%04X", unsigned(units[i - 1]), unsigned(units[i]));
  }
  EXPECT_EQ(differing, "");
}

}  // namespace
}  // namespace hx
