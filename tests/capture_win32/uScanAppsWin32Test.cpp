/*
 * Runs ScanApplications against the machine's real registry and checks the object rows and
 * warnings it stores. For installed programs, a test writes temporary Uninstall entries, captures
 * while they are in place, and leaves it to their destructors to remove them. For drivers and
 * services nothing is written: the test lists the Services key itself and expects the scan to give
 * the same names in the same order. Each capture must be finished before the target is queried.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/uScanApps.h"
#include "platform/win32/uWin32Handles.h"
#include "tests/capture/uScanTestSupport.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;
using test::Utf8;

const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::wstring kWowUninstall = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Any failure to open counts as absent, so a key that exists but may not be read also gives false.
bool KeyExists(HKEY root, const std::wstring& path) {
  UniqueRegKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// An Uninstall entry written into the real registry. The levels above it that did not exist
// yet are removed with it, so the machine is left as it was found.
class TUninstallEntry {
public:
  // Tests the path one backslash at a time and keeps the first missing level, which has to happen
  // before RegCreateKeyExW creates all missing levels in one call. If SOFTWARE\A exists but
  // SOFTWARE\A\B does not, the entry SOFTWARE\A\B\x sets FRemove to SOFTWARE\A\B. If every parent
  // exists, FRemove stays the entry's own path, and the shared Uninstall key survives the
  // clean-up.
  TUninstallEntry(HKEY root, const std::wstring& location, const std::wstring& name) : FRoot(root) {
    FPath = location + L"\\" + name;
    FRemove = FPath;
    for (std::size_t split = 0; (split = FPath.find(L'\\', split + 1)) != std::wstring::npos;) {
      if (!KeyExists(root, FPath.substr(0, split))) {
        FRemove = FPath.substr(0, split);
        break;
      }
    }
    LSTATUS code = ::RegCreateKeyExW(root, FPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, FKey.put(), nullptr);
    if (code != ERROR_SUCCESS) throw std::runtime_error("RegCreateKeyExW failed with " + std::to_string(code));
  }
  ~TUninstallEntry() {
    // The handle is closed first because Windows keeps a deleted key until its last handle is
    // closed. Entries of one test are destroyed in reverse order, so one that had to create a
    // shared parent goes after the later ones that rely on it.
    FKey.reset();
    ::RegDeleteTreeW(FRoot, FRemove.c_str());
  }
  TUninstallEntry(const TUninstallEntry&) = delete;
  TUninstallEntry& operator=(const TUninstallEntry&) = delete;

  void Set(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) const {
    // The registry takes the size in bytes with the terminating null included: "1.2.3" gives (5 +
    // 1) * 2 = 12.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    ::RegSetValueExW(FKey.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  }

private:
  HKEY FRoot;
  std::wstring FPath;
  std::wstring FRemove;
  UniqueRegKey FKey;
};

// The process id and tick count keep runs apart; names made within the same tick differ only by
// what, so each call in a test needs its own.
std::wstring UniqueName(const wchar_t* what) {
  return std::wstring(L"HalvexaTest-") + what + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(::GetTickCount64());
}

TEST(ScanAppsWin32, ProgramsOfTheThreeUninstallLocations) {
  const std::wstring name64 = UniqueName(L"64"), name32 = UniqueName(L"32"), nameCu = UniqueName(L"cu"),
                     update = UniqueName(L"update");
  TUninstallEntry hklm64(HKEY_LOCAL_MACHINE, kUninstall, name64);
  hklm64.Set(L"DisplayName", L"Halvexa Test \u00c4lpha");
  hklm64.Set(L"DisplayVersion", L"1.2.3");
  hklm64.Set(L"Publisher", L"Quorvik");
  hklm64.Set(L"InstallLocation", L"%ProgramFiles%\\Alpha", REG_EXPAND_SZ);
  hklm64.Set(L"UninstallString", L"\"C:\\Alpha\\unins.exe\" /x");
  // Has no DisplayName. The expected rows below do not list it and no warning is allowed, so the
  // scan must pass over it silently.
  TUninstallEntry withoutName(HKEY_LOCAL_MACHINE, kUninstall, update);
  withoutName.Set(L"ParentKeyName", L"Alpha");
  TUninstallEntry hklm32(HKEY_LOCAL_MACHINE, kWowUninstall, name32);
  hklm32.Set(L"DisplayName", L"Halvexa Test Beta");
  TUninstallEntry hkcu(HKEY_CURRENT_USER, kUninstall, nameCu);
  hkcu.Set(L"DisplayName", L"Halvexa Test Gamma");
  hkcu.Set(L"DisplayVersion", L"7");

  test::TScanTarget target;
  ScanApplications(target.Builder(), {acPrograms}, {}, {});
  target.Finish();

  // The filter keeps out programs really installed on the machine. Values never set come back as
  // empty columns, hence the four bars after Beta, and the REG_EXPAND_SZ text must arrive with
  // %ProgramFiles% unexpanded.
  EXPECT_EQ(target.Rows("SELECT kind, key, name, d1, d2, d3, d4 FROM objects WHERE key LIKE '%HalvexaTest-%' "
                        "ORDER BY rowid",
                        7),
            (Strings{"Program|HKLM64\\" + Utf8(kUninstall + L"\\" + name64) +
                         "|Halvexa Test \xC3\x84lpha|1.2.3|Quorvik|%ProgramFiles%\\Alpha|\"C:\\Alpha\\unins.exe\" /x",
                     "Program|HKLM32\\" + Utf8(kWowUninstall + L"\\" + name32) + "|Halvexa Test Beta||||",
                     "Program|HKCU\\" + Utf8(kUninstall + L"\\" + nameCu) + "|Halvexa Test Gamma|7|||"}));
  EXPECT_TRUE(target.Warnings("Applications").empty());
}

TEST(ScanAppsWin32, AMissingUninstallLocationIsOneWarning) {
  // The warning can only be provoked where the key is absent, and the test will not delete a
  // user's real entries to get there.
  if (KeyExists(HKEY_CURRENT_USER, kUninstall)) GTEST_SKIP() << "this account has per-user programs";
  test::TScanTarget target;
  ScanApplications(target.Builder(), {acPrograms}, {}, {});
  target.Finish();
  const Strings warnings = target.Warnings("Applications");
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Could not read HKCU\\" + Utf8(kUninstall)), warnings.end());
}

// Every subkey of Wine's own Services key becomes one service or driver row.
TEST(ScanAppsWin32, ServicesAndDriversOfTheServicesKey) {
  Strings names;
  {
    UniqueRegKey services;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services", 0, KEY_READ, services.put()),
              ERROR_SUCCESS);
    wchar_t name[512];
    for (DWORD index = 0;; ++index) {
      // RegEnumKeyExW overwrites chars with the length of the name it found, without the null, so
      // the capacity has to be set again for each index.
      DWORD chars = 512;
      if (::RegEnumKeyExW(services.get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      names.push_back(Utf8(std::wstring(name, chars)));
    }
  }
  ASSERT_FALSE(names.empty());

  test::TScanTarget target;
  ScanApplications(target.Builder(), {acDrivers}, {}, {});
  target.Finish();

  EXPECT_EQ(target.Rows("SELECT key FROM objects ORDER BY rowid", 1), names);
  EXPECT_TRUE(target.Warnings("Applications").empty());
  if (!test::RunningUnderWine()) return;
  // What Wine's prefix registers, as Windows would show it.
  const char* const known[] = {
      "Driver|MountMgr|Mount Manager|C:\\windows\\system32\\drivers\\mountmgr.sys|Automatic|Kernel driver|",
      "Driver|winebus|Wine HID bus|C:\\windows\\system32\\drivers\\winebus.sys|Manual|Kernel driver|",
      "Service|PlugPlay|Plug and Play Service|C:\\windows\\system32\\plugplay.exe|Automatic|Win32 share process|",
      "Service|VxD|VxD||Manual|Unknown|"};
  for (const char* row : known) {
    // Cuts the key out of the expected row: "Driver|MountMgr|Mount Manager|..." first loses
    // "Driver|", then ends at the next bar, leaving "MountMgr" for the query.
    const std::string key = std::string(row).substr(std::string(row).find('|') + 1);
    const std::string name = key.substr(0, key.find('|'));
    EXPECT_EQ(target.Rows("SELECT kind, key, name, d1, d2, d3, d4 FROM objects WHERE key = '" + name + "'", 7),
              Strings{row});
  }
}

}  // namespace
}  // namespace hx
