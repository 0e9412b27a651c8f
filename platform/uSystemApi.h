#pragma once
// The facts about the machine, the session and the user's regional settings that the system
// records or formats with. Implemented over kernel32/advapi32/wtsapi32/shell32 (win32/) and as
// fixed values set by a test (memory/).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uDateTime.h"

// <windows.h> makes QueryDosDevice a macro for its A/W variants; the member below is ours.
#ifdef QueryDosDevice
#undef QueryDosDevice
#endif

namespace hx {

// GetDriveTypeW results.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdRom = 5;
inline constexpr uint32_t kDriveRamDisk = 6;

enum class TKnownFolder { LocalAppData, RoamingAppData, Documents };

class ISystemFacts {
public:
  virtual ~ISystemFacts() = default;

  // An environment variable; empty when unset.
  virtual std::string Environment(std::string_view name) = 0;
  // ExpandEnvironmentStringsW; the text unchanged when expansion fails.
  virtual std::string ExpandEnvironment(std::string_view text) = 0;

  // GetUserNameW; empty on failure.
  virtual std::string ProcessUserName() = 0;
  // The user signed in at the process's session (WTSQuerySessionInformationW); empty on failure.
  virtual std::string SessionUserName() = 0;
  // The process token's user SID as text (S-1-5-...); empty on failure.
  virtual std::string ProcessUserSid() = 0;

  // GetLogicalDrives: bit 0 is A.
  virtual uint32_t LogicalDrives() = 0;
  // GetDriveTypeW of a root such as C:\ .
  virtual uint32_t DriveType(std::string_view root) = 0;
  // GetLogicalDriveStringsW: roots such as C:\ .
  virtual std::vector<std::string> LogicalDriveStrings() = 0;
  // QueryDosDeviceW of a device name such as C: : its first target; empty on failure.
  virtual std::string QueryDosDevice(std::string_view device) = 0;

  // GetWindowsDirectoryW, GetTempPathW (with its trailing backslash), SHGetFolderPathW; empty on failure.
  virtual std::string WindowsFolder() = 0;
  virtual std::string TempFolder() = 0;
  virtual std::string KnownFolder(TKnownFolder folder) = 0;

  // GetTickCount64.
  virtual uint64_t TickCount() = 0;
  // The current local date and time.
  virtual TDateTime LocalNow() = 0;
  // FileTimeToLocalFileTime.
  [[nodiscard]] virtual bool FileTimeToLocalFileTime(int64_t utc, int64_t& local) = 0;

  // The user's regional separators (LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_STIME).
  virtual std::string DecimalSeparator() = 0;
  virtual std::string ThousandSeparator() = 0;
  virtual std::string TimeSeparator() = 0;
};

}  // namespace hx
