/*
 * Answers questions about the environment, user, session, drives, folders, clock and locale by
 * calling the wide Win32 functions and narrowing their text to UTF-8. Most of the work lies in
 * buffer sizes: the system functions differ in whether a returned length counts the terminator,
 * and each method follows the convention of its own call. Functions from wtsapi32 and shell32 are
 * looked up on first use and kept in function-local statics. Memory the system allocates is handed
 * to an owning wrapper before its text is copied out.
 */
#include "platform/win32/uWin32System.h"

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>
#include <wtsapi32.h>
// The member of ours defined below, not the A/W macro <windows.h> makes of its name.
#undef QueryDosDevice

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <vector>

#include "platform/win32/uWin32FileTime.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Lazy.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

struct WtsMemoryTraits {
  using handle_type = LPWSTR;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept;
};

void WtsMemoryTraits::Close(handle_type h) noexcept {
  // A static, so the lookup runs once, at the first release.
  static const TLazyFunction<decltype(::WTSFreeMemory)> release(L"wtsapi32.dll", "WTSFreeMemory");
  if (release.Get()) release.Get()(h);
}

// For the calls that return the length written (without the terminator) when the buffer was
// big enough, and the size needed (with it) when it was not. The value may grow between two
// calls, so the size is asked again each time.
template <typename Call>
std::wstring ReadGrowingText(Call call) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    // Zero stands for a failure and for an empty text alike, so callers cannot tell an unset
    // variable from an empty one.
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    // The length now counts the terminator. A 299-character value makes the first call, with 261
    // units, return 300; the second returns 299, which is below 300 and ends the loop.
    buffer.resize(length);
  }
  return {};
}

std::string LocaleText(LCTYPE type, const char* fallback) {
  wchar_t buffer[32];
  int count = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
  // A separator that does not fit the 32 units also fails and gives the fallback.
  if (count <= 0) return fallback;
  // The count includes the terminator: a separator of one character gives 2, and one unit is kept.
  return Narrow({buffer, static_cast<std::size_t>(count - 1)});
}

int CsidlOf(TKnownFolder folder) {
  switch (folder) {
    case TKnownFolder::LocalAppData: return CSIDL_LOCAL_APPDATA;
    case TKnownFolder::RoamingAppData: return CSIDL_APPDATA;
    case TKnownFolder::Documents: return CSIDL_PERSONAL;
  }
  return -1;
}

}  // namespace

std::string TWin32SystemFacts::Environment(std::string_view name) {
  std::wstring wideName = Widen(name);
  return Narrow(ReadGrowingText(
      [&](wchar_t* buffer, DWORD size) { return ::GetEnvironmentVariableW(wideName.c_str(), buffer, size); }));
}

std::string TWin32SystemFacts::ExpandEnvironment(std::string_view text) {
  std::wstring source = Widen(text);
  std::wstring buffer(source.size() + MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Counts the terminator both when it fits and when it does not.
    DWORD needed = ::ExpandEnvironmentStringsW(source.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) break;
    if (needed <= buffer.size()) {
      // Drops the terminator, which must not become part of the string: needed 12 leaves 11
      // characters.
      buffer.resize(needed - 1);
      return Narrow(buffer);
    }
    buffer.resize(needed);
  }
  // Reached on failure or after eight tries; the caller gets its text back with the variables
  // still in it.
  return std::string(text);
}

std::string TWin32SystemFacts::ProcessUserName() {
  wchar_t buffer[257];  // UNLEN + 1
  DWORD size = static_cast<DWORD>(std::size(buffer));
  if (!::GetUserNameW(buffer, &size) || size == 0) return {};
  // On success size counts the terminator too.
  return Narrow({buffer, size - 1});
}

std::string TWin32SystemFacts::SessionUserName() {
  LPWSTR raw = nullptr;
  DWORD bytes = 0;
  // Asked for only when a snapshot is taken, so the library is not loaded at every start.
  static const TLazyFunction<decltype(::WTSQuerySessionInformationW)> query(L"wtsapi32.dll",
                                                                            "WTSQuerySessionInformationW");
  if (!query.Get() || !query.Get()(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName, &raw, &bytes))
    return {};
  // Frees the system's block on every way out, after Narrow has copied the text.
  UniqueHandle<WtsMemoryTraits> owned(raw);
  if (!owned) return {};
  // The size is in bytes, so 12 bytes allow at most 6 units; the bound keeps the search for the
  // terminator inside the block.
  return Narrow({raw, ::wcsnlen(raw, bytes / sizeof(wchar_t))});
}

std::string TWin32SystemFacts::ProcessUserSid() {
  UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  // The first call has no buffer and is expected to fail; it only fills in the size.
  DWORD needed = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
  if (needed == 0) return {};
  // The SID that TOKEN_USER points to lies in this same buffer, which must therefore outlive the
  // conversion to text.
  std::vector<std::byte> buffer(needed);
  if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), needed, &needed)) return {};
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
  UniqueLocalMemory owned(text);
  return Narrow(text);
}

uint32_t TWin32SystemFacts::LogicalDrives() { return ::GetLogicalDrives(); }

uint32_t TWin32SystemFacts::DriveType(std::string_view root) { return ::GetDriveTypeW(Widen(root).c_str()); }

std::vector<std::string> TWin32SystemFacts::LogicalDriveStrings() {
  std::wstring list =
      ReadGrowingText([](wchar_t* buffer, DWORD size) { return ::GetLogicalDriveStringsW(size, buffer); });
  std::vector<std::string> roots;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(L'\0', start);
    if (end == std::wstring::npos) end = list.size();
    if (end > start) roots.push_back(Narrow(std::wstring_view(list).substr(start, end - start)));
    start = end + 1;
  }
  return roots;
}

std::string TWin32SystemFacts::QueryDosDevice(std::string_view device) {
  // An empty name would ask for the list of every device instead of one device's target.
  if (device.empty()) return {};
  std::wstring name = Widen(device);
  std::wstring buffer(1024, L'\0');
  for (;;) {
    DWORD stored = ::QueryDosDeviceW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // The answer may hold several strings; the first is the current mapping, so reading stops at
    // its terminator.
    if (stored != 0) return Narrow({buffer.data(), ::wcsnlen(buffer.data(), stored)});
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 65536) return {};
    // Grows from 1024 through 4096 and 16384 to 65536 units; if that is still too small, the
    // answer is empty.
    buffer.resize(buffer.size() * 4);
  }
}

std::string TWin32SystemFacts::WindowsFolder() {
  return Narrow(ReadGrowingText([](wchar_t* buffer, DWORD size) { return ::GetWindowsDirectoryW(buffer, size); }));
}

std::string TWin32SystemFacts::TempFolder() {
  return Narrow(ReadGrowingText([](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); }));
}

std::string TWin32SystemFacts::KnownFolder(TKnownFolder folder) {
  // SHGetFolderPathW takes no size and expects room for MAX_PATH characters.
  wchar_t buffer[MAX_PATH];
  static const TLazyFunction<decltype(::SHGetFolderPathW)> folderPath(L"shell32.dll", "SHGetFolderPathW");
  if (!folderPath.Get() || folderPath.Get()(nullptr, CsidlOf(folder), nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
    return {};
  return Narrow(buffer);
}

uint64_t TWin32SystemFacts::TickCount() { return ::GetTickCount64(); }

TDateTime TWin32SystemFacts::LocalNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return TDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

bool TWin32SystemFacts::FileTimeToLocalFileTime(int64_t utc, int64_t& local) {
  FILETIME from = Int64ToFileTime(utc);
  FILETIME to{};
  // Leaves local untouched on failure.
  if (!::FileTimeToLocalFileTime(&from, &to)) return false;
  local = FileTimeToInt64(to);
  return true;
}

std::string TWin32SystemFacts::DecimalSeparator() { return LocaleText(LOCALE_SDECIMAL, "."); }
std::string TWin32SystemFacts::ThousandSeparator() { return LocaleText(LOCALE_STHOUSAND, ","); }
std::string TWin32SystemFacts::TimeSeparator() { return LocaleText(LOCALE_STIME, ":"); }

}  // namespace hx
