/*
 * Checks how computer name, user names, Windows version, architecture and drive list are derived
 * from the system. The tests put environment variables, registry values and drive data into a fake
 * platform, then call functions that take no platform argument and compare what they return or
 * write into a TSnapshotMeta. The fake has to be filled before the call. Tests that read the
 * version key also check that no registry handle stays open.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/uModels.h"
#include "model/uUtil.h"
#include "uModelTestSupport.h"

namespace hx {
namespace {

// The root key is part of the text, because the fake registry addresses a key by one full path.
constexpr const char* kCurrentVersion = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

class SystemInfoTest : public ::testing::Test {
protected:
  // Googletest builds a new fixture for each test and each table row, so values set in one do not
  // reach the next.
  test::TFakePlatform FPlatform;
};

// A variable that is set but empty counts like one that is not set, so both give "UNKNOWN".
TEST_F(SystemInfoTest, ComputerNameFallsBackToUnknown) {
  EXPECT_EQ(GetComputerNameText(), "UNKNOWN");
  FPlatform.Sys.Env["COMPUTERNAME"] = "";
  EXPECT_EQ(GetComputerNameText(), "UNKNOWN");
  FPlatform.Sys.Env["COMPUTERNAME"] = "DESKTOP-7Q";
  EXPECT_EQ(GetComputerNameText(), "DESKTOP-7Q");
}

// Two different names are used so that a mix-up of process user and session user would show.
TEST_F(SystemInfoTest, UserNamesComeFromTheSystem) {
  EXPECT_EQ(GetProcessUserName(), "");
  EXPECT_EQ(GetSessionUserName(), "");
  FPlatform.Sys.UserName = "admin";
  FPlatform.Sys.SessionUser = "alice";
  EXPECT_EQ(GetProcessUserName(), "admin");
  EXPECT_EQ(GetSessionUserName(), "alice");
}

// Values of the CurrentVersion key; an unset optional is an absent value.
struct TVersionCase {
  // Serves as the test name suffix, so it has to be unique and free of spaces and punctuation.
  const char* Name;
  std::optional<std::string> ProductName;
  std::optional<std::string> DisplayVersion;
  std::optional<std::string> ReleaseId;
  std::optional<std::string> CurrentBuildNumber;
  std::optional<std::string> CurrentBuild;
  // The number that follows the dot in the build text, such as 2538 in "22000.2538".
  std::optional<uint32_t> Ubr;
  // The three expected texts are plain pointers, not optionals: a field with no source value is
  // expected to be empty.
  const char* Caption;
  const char* Version;
  const char* Build;
};

// Adds only the parameter interface, since SystemInfoTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class FillSystemInfoVersion : public SystemInfoTest, public ::testing::WithParamInterface<TVersionCase> {};

TEST_P(FillSystemInfoVersion, ReadsAndCorrectsTheWindowsVersion) {
  const TVersionCase& c = GetParam();
  // Creates the key even when no value follows. Without it the row with no values would test a
  // missing key, which has its own test below.
  FPlatform.Reg.AddKey(kCurrentVersion);
  const std::pair<const char*, const std::optional<std::string>*> strings[] = {
      {"ProductName", &c.ProductName},
      {"DisplayVersion", &c.DisplayVersion},
      {"ReleaseId", &c.ReleaseId},
      {"CurrentBuildNumber", &c.CurrentBuildNumber},
      {"CurrentBuild", &c.CurrentBuild}};
  // Only present values are written. The first star follows the pointer and the second unwraps the
  // optional.
  for (const auto& [name, value] : strings)
    if (value->has_value()) FPlatform.Reg.SetStringValue(kCurrentVersion, name, **value);
  // Tests whether a number is present, not whether it is nonzero, so a row with 0 would still
  // store the value.
  if (c.Ubr) FPlatform.Reg.SetDwordValue(kCurrentVersion, "UBR", *c.Ubr);

  TSnapshotMeta meta;
  FillSystemInfo(meta);
  EXPECT_EQ(meta.OsCaption, c.Caption);
  EXPECT_EQ(meta.OsVersion, c.Version);
  EXPECT_EQ(meta.OsBuild, c.Build);
  // A handle left open by FillSystemInfo on any of these paths would be counted here.
  EXPECT_EQ(FPlatform.Reg.OpenHandleCount(), 0u);
}

// In the rows {} means an absent value and "" a present, empty one; an empty DisplayVersion
// therefore still wins over ReleaseId. "Windows 10" becomes "Windows 11" from build 22000 on, so
// 21999 keeps its caption, and so does the non-numeric 22x00. CurrentBuild counts only without
// CurrentBuildNumber, but then it drives the correction too: 22621 gives "Windows 11 Pro". With
// both present, 19045 wins and the caption stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillSystemInfoVersion,
    ::testing::Values(
        TVersionCase{"Windows11At22000", "Windows 10 Pro", "21H2", {}, "22000", {}, 2538u, "Windows 11 Pro", "21H2",
                     "22000.2538"},
        TVersionCase{"Windows10At21999", "Windows 10 Pro", "21H2", {}, "21999", {}, 1u, "Windows 10 Pro", "21H2",
                     "21999.1"},
        TVersionCase{"CorrectionIgnoresCase", "windows 10 Home", "23H2", {}, "22631", {}, 4169u, "Windows 11 Home",
                     "23H2", "22631.4169"},
        TVersionCase{"BareWindows10", "Windows 10", "23H2", {}, "22631", {}, {}, "Windows 11", "23H2", "22631"},
        TVersionCase{"ServerNotCorrected", "Windows Server 2025 Datacenter", "24H2", {}, "26100", {}, 1742u,
                     "Windows Server 2025 Datacenter", "24H2", "26100.1742"},
        TVersionCase{"NonNumericBuild", "Windows 10 Pro", "22H2", {}, "22x00", {}, {}, "Windows 10 Pro", "22H2",
                     "22x00"},
        TVersionCase{"ReleaseIdWhenNoDisplayVersion", "Windows 10 Pro", {}, "2009", "19045", {}, 3803u,
                     "Windows 10 Pro", "2009", "19045.3803"},
        TVersionCase{"EmptyDisplayVersionStillWins", "Windows 10 Pro", "", "2009", "19045", {}, {}, "Windows 10 Pro", "",
                     "19045"},
        TVersionCase{"CurrentBuildWhenNoBuildNumber", "Windows 10 Pro", "22H2", {}, {}, "22621", {}, "Windows 11 Pro",
                     "22H2", "22621"},
        TVersionCase{"BuildNumberPreferred", "Windows 10 Pro", "22H2", {}, "19045", "22621", {}, "Windows 10 Pro",
                     "22H2", "19045"},
        TVersionCase{"UbrWithoutBuild", {}, {}, {}, {}, {}, 5u, "", "", ".5"},
        TVersionCase{"EmptyKey", {}, {}, {}, {}, {}, {}, "", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Computer name and architecture come from the environment, so they are filled although the
// version key does not exist.
TEST_F(SystemInfoTest, MissingVersionKeyLeavesTheOsFieldsEmpty) {
  FPlatform.Sys.Env["COMPUTERNAME"] = "PC1";
  FPlatform.Sys.Env["PROCESSOR_ARCHITECTURE"] = "AMD64";
  TSnapshotMeta meta;
  FillSystemInfo(meta);
  EXPECT_EQ(meta.ComputerName, "PC1");
  EXPECT_EQ(meta.OsCaption, "");
  EXPECT_EQ(meta.OsVersion, "");
  EXPECT_EQ(meta.OsBuild, "");
  EXPECT_EQ(meta.Architecture, "x64");
}

// The product name is stored before the open is made to fail, so an empty caption shows that the
// failure was respected and not that there was nothing to read.
TEST_F(SystemInfoTest, UnopenableVersionKeyLeavesTheOsFieldsEmpty) {
  FPlatform.Reg.SetStringValue(kCurrentVersion, "ProductName", "Windows 10 Pro");
  FPlatform.Reg.FailOpen(kCurrentVersion, 5);
  TSnapshotMeta meta;
  FillSystemInfo(meta);
  EXPECT_EQ(meta.OsCaption, "");
  EXPECT_EQ(FPlatform.Reg.OpenHandleCount(), 0u);
}

// The number 10 is not turned into a caption, and a UBR stored as a string adds neither digits nor
// a dot, leaving the build at "22631".
TEST_F(SystemInfoTest, ValuesOfAnotherTypeReadAsEmpty) {
  FPlatform.Reg.SetDwordValue(kCurrentVersion, "ProductName", 10);
  FPlatform.Reg.SetStringValue(kCurrentVersion, "CurrentBuildNumber", "22631");
  FPlatform.Reg.SetStringValue(kCurrentVersion, "UBR", "4169");
  TSnapshotMeta meta;
  FillSystemInfo(meta);
  EXPECT_EQ(meta.OsCaption, "");
  EXPECT_EQ(meta.OsBuild, "22631");
  EXPECT_EQ(FPlatform.Reg.OpenHandleCount(), 0u);
}

// A non-empty PROCESSOR_ARCHITEW6432 wins, because a 32-bit process on 64-bit Windows sees x86 in
// the other variable: "AMD64" with "x86" gives "x64". A name outside the mapping, such as IA64,
// passes through unchanged.
TEST_F(SystemInfoTest, ArchitectureIsMappedCaseInsensitively) {
  struct TCase {
    const char* Wow64;
    const char* Native;
    const char* Expected;
  };
  const TCase cases[] = {
      {"", "AMD64", "x64"},   {"", "amd64", "x64"},   {"", "ARM64", "ARM64"}, {"", "arm64", "ARM64"},
      {"", "x86", "x86"},     {"", "X86", "x86"},     {"AMD64", "x86", "x64"}, {"ARM64", "x86", "ARM64"},
      {"", "IA64", "IA64"},   {"", "", ""},
  };
  for (const TCase& c : cases) {
    // Both variables are written for each row, so a value from an earlier row cannot decide a
    // later one.
    FPlatform.Sys.Env["PROCESSOR_ARCHITEW6432"] = c.Wow64;
    FPlatform.Sys.Env["PROCESSOR_ARCHITECTURE"] = c.Native;
    TSnapshotMeta meta;
    FillSystemInfo(meta);
    EXPECT_EQ(meta.Architecture, c.Expected) << c.Wow64 << " / " << c.Native;
  }
}

TEST_F(SystemInfoTest, ListLocalDrivesOffersFixedAndOptionallyRemovableInLetterOrder) {
  // The letters are deliberately out of order, so the sorted result has to come from the function.
  const std::pair<char, uint32_t> drives[] = {{'Z', kDriveFixed},   {'A', kDriveRemovable}, {'C', kDriveFixed},
                                              {'D', kDriveCdRom},   {'E', kDriveRemote},    {'F', kDriveRamDisk},
                                              {'G', kDriveRemovable}, {'H', kDriveUnknown}};
  for (const auto& [letter, type] : drives) {
    // Bit 0 stands for A:, so C: sets bit 2 and Z: sets bit 25.
    FPlatform.Sys.DriveMask |= 1u << (letter - 'A');
    FPlatform.Sys.DriveTypes[std::string{letter, ':', '\\'}] = type;
  }
  FPlatform.Sys.DriveMask |= 1u << ('K' - 'A');  // set in the mask, no root directory
  FPlatform.Sys.DriveTypes["M:\\"] = kDriveFixed;  // a type without its mask bit

  // A drive needs both its mask bit and an accepted type: K: lacks the type and M: the bit.
  // Optical, remote, RAM disk and unknown drives stay out with either argument.
  EXPECT_EQ(ListLocalDrives(false), (std::vector<std::string>{"C:\\", "Z:\\"}));
  EXPECT_EQ(ListLocalDrives(true), (std::vector<std::string>{"A:\\", "C:\\", "G:\\", "Z:\\"}));
}

// The type is known but the mask is left alone, which shows that the mask decides which letters
// are looked at.
TEST_F(SystemInfoTest, ListLocalDrivesOfAnEmptyMaskIsEmpty) {
  FPlatform.Sys.DriveTypes["C:\\"] = kDriveFixed;
  EXPECT_TRUE(ListLocalDrives(true).empty());
}

}  // namespace
}  // namespace hx
