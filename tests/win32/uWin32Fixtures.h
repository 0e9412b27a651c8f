#pragma once
// Fixtures on the real (Wine) registry and file system, made and removed with wide Win32 calls
// so that they do not depend on the code under test.
#include <windows.h>
// Tests call the system facts' QueryDosDevice, not the A/W macro of <windows.h>.
#undef QueryDosDevice

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/uWin32Handles.h"

namespace hx::test {

// A fresh key under HKCU\Software, deleted with everything below it when the test ends.
class TTestRegKey {
public:
  TTestRegKey();
  ~TTestRegKey();
  TTestRegKey(const TTestRegKey&) = delete;
  TTestRegKey& operator=(const TTestRegKey&) = delete;

  HKEY Handle() const { return FKey.get(); }
  // Relative to HKEY_CURRENT_USER, as UTF-8 and as UTF-16.
  const std::string& Path() const { return FPath; }
  const std::wstring& WidePath() const { return FWidePath; }

  // Creates a subkey (several levels allowed) and returns it open with full access.
  UniqueRegKey AddSubkey(const std::wstring& subPath) const;

private:
  std::wstring FWidePath;
  std::string FPath;
  UniqueRegKey FKey;
};

void SetRawValue(HKEY key, const std::wstring& name, DWORD type, std::string_view bytes);
// Every key below key (by its path relative to it, "[path]") with each value as
// "  \"name\"|type|hex bytes", in a stable order, so that two trees compare as two lists.
std::vector<std::string> ReadRegistryTree(HKEY key, const std::wstring& path = {});

// A subkey of a test key with an empty DACL, so that opening it for reading is denied. It is
// given a DACL again when the guard ends, so that the test key can then be deleted.
class TDeniedRegKey {
public:
  TDeniedRegKey(const TTestRegKey& parent, const std::wstring& name);
  ~TDeniedRegKey();
  TDeniedRegKey(const TDeniedRegKey&) = delete;
  TDeniedRegKey& operator=(const TDeniedRegKey&) = delete;

private:
  HKEY FParent;
  std::wstring FName;
};

// A fresh folder under the temporary folder, removed with everything in it when the test
// ends. Paths are absolute without the \\?\ prefix; every helper adds it, so depth is no limit.
class TTestFolder {
public:
  TTestFolder();
  ~TTestFolder();
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  const std::wstring& Path() const { return FPath; }
  std::wstring operator/(std::wstring_view name) const { return FPath + L"\\" + std::wstring(name); }

private:
  std::wstring FPath;
};

void MakeFolder(const std::wstring& path);
void MakeFile(const std::wstring& path, std::string_view content, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
// A file of the given size without writing its bytes (sparse where the file system can).
void MakeSizedFile(const std::wstring& path, int64_t size);
void SetLastWrite(const std::wstring& path, int64_t fileTime);
std::string ReadWholeFile(const std::wstring& path);
bool PathExists(const std::wstring& path);
// The folder path with enough 40-character levels below base to be longer than minLength.
std::wstring MakeDeepFolder(const std::wstring& base, std::size_t minLength);

// True under Wine (its ntdll exports wine_get_version).
bool RunningUnderWine();
// The short 8.3 form of an existing path (GetShortPathNameW); empty when there is none.
std::wstring ShortNameOf(const std::wstring& path);
// Under Wine, the same place reached through Z:, the Linux root (Z:\root\...\drive_c\...);
// empty elsewhere.
std::wstring ThroughTheLinuxRoot(const std::wstring& path);
// Makes link a symbolic link to the folder target. Wine's CreateSymbolicLinkW reports success
// and makes nothing, so there the link is made on the Unix side, where Wine lists it as a
// reparse point. False when Windows refuses (no right to create symbolic links).
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);

std::wstring Prefixed(const std::wstring& path);
// UTF-8 of a wide fixture path, as the interfaces take it, and back.
std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

// CreateProcessW for the tests that start a program of ours; throws, naming it, when it cannot
// be started. Tried a second time when Wine reports that the new process died while Wine itself
// was still bringing it up (ERROR_INTERNAL_ERROR, before any of the program's code ran): with
// every core busy and dozens of Wine processes starting at once this happens now and then.
PROCESS_INFORMATION StartTestProcess(const std::wstring& exe, std::wstring commandLine, BOOL inheritHandles,
                                     DWORD flags, void* environment, const wchar_t* folder, STARTUPINFOW& startup);

}  // namespace hx::test
