/*
 * Redirects the two profile variables of the running process into a temporary folder, puts them
 * back on destruction, and writes the three sample snapshots. Text is kept as UTF-8 and becomes
 * UTF-16 only at the Windows calls. A variable that was not set is remembered as an empty string,
 * which the setter turns back into a removal.
 */
#include "uMainFixture.h"

#include <windows.h>

#include "settings/uSettings.h"
#include "platform/uFileOps.h"
#include "platform/uUnicode.h"

namespace hx::test {
namespace {

std::wstring Wide(const std::string& AText) {
  const std::u16string units = Utf8ToUtf16(AText);
  return std::wstring(units.begin(), units.end());
}

std::string GetVariable(const wchar_t* AName) {
  wchar_t buffer[32768];
  const DWORD length = ::GetEnvironmentVariableW(AName, buffer, 32768);
  // When the buffer is too small Windows returns the size it needs, so a length of 32768 or more
  // means the buffer holds no usable value.
  if (length == 0 || length >= 32768) return {};
  return Utf16ToUtf8(std::u16string(buffer, buffer + length));
}

void SetVariable(const wchar_t* AName, const std::string& AValue) {
  ::SetEnvironmentVariableW(AName, AValue.empty() ? nullptr : Wide(AValue).c_str());
}

}  // namespace

TTestProfile::TTestProfile() : FOldLocal(GetVariable(L"LOCALAPPDATA")), FOldProfile(GetVariable(L"USERPROFILE")) {
  SetVariable(L"LOCALAPPDATA", FFolder / "Local");
  SetVariable(L"USERPROFILE", FFolder / "User");
  ForceDirectories(Outside());
}

TTestProfile::~TTestProfile() {
  SetVariable(L"LOCALAPPDATA", FOldLocal);
  SetVariable(L"USERPROFILE", FOldProfile);
}

std::string TTestProfile::SnapshotFolder() const { return GetSnapshotFolder(); }

std::string TTestProfile::Outside() const { return FFolder / "Outside"; }

TTwoComputers BuildTwoComputers(const std::string& AFolder) {
  TTwoComputers built;
  // After is the sample content plus one key, one program and one file, taken 27 minutes later
  // than Before.
  TShape after = SampleContent();
  after.Keys.push_back({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Beta", {{"Version", kRegSz, "3"}}});
  after.Objects.push_back({"Program", "Beta", "Beta Viewer 3.0 (x64)", "3.0", "Beta Ltd", "", ""});
  after.Files.push_back({"C:\\Data\\b.txt", false, 2048});
  built.Before = BuildSnapshot(AFolder, {"Before install.hxsnap", "Before install", "PC-B", {2026, 3, 2, 9, 15},
                                         SampleContent()});
  built.After = BuildSnapshot(AFolder, {"After install.hxsnap", "After install", "PC-B", {2026, 3, 2, 9, 42}, after});
  built.Other = BuildSnapshot(AFolder, {"Laptop baseline.hxsnap", "Laptop baseline", "PC-A", {2026, 2, 27, 17, 5},
                                        SampleContent()});
  return built;
}

}  // namespace hx::test
