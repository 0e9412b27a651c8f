#pragma once
// The facts a Unix-like system can give about the process and its user: the environment, the
// user's name, the home-based folders, a monotonic clock and the local time. It has no drive
// letters, no Windows folder and no SIDs, so those answers are empty; nothing throws.
#include "platform/uSystemApi.h"

namespace hx {

class TPortableSystemFacts : public ISystemFacts {
public:
  std::string Environment(std::string_view name) override;
  // %NAME% of a set variable is replaced; any other %NAME% and an unfinished % stay as they are.
  std::string ExpandEnvironment(std::string_view text) override;
  std::string ProcessUserName() override;
  // The login name of the controlling terminal; empty when there is none.
  std::string SessionUserName() override;
  std::string ProcessUserSid() override { return {}; }
  uint32_t LogicalDrives() override { return 0; }
  uint32_t DriveType(std::string_view) override { return kDriveNoRootDir; }
  std::vector<std::string> LogicalDriveStrings() override { return {}; }
  std::string QueryDosDevice(std::string_view) override { return {}; }
  std::string WindowsFolder() override { return {}; }
  // TMPDIR, else /tmp, with a trailing slash.
  std::string TempFolder() override;
  // LocalAppData: XDG_DATA_HOME or ~/.local/share; RoamingAppData: XDG_CONFIG_HOME or
  // ~/.config; Documents: ~/Documents. Empty when there is no home folder.
  std::string KnownFolder(TKnownFolder folder) override;
  uint64_t TickCount() override;
  TDateTime LocalNow() override;
  // With the time zone's offset at that moment; false for a time the C library cannot place.
  bool FileTimeToLocalFileTime(int64_t utc, int64_t& local) override;
  std::string DecimalSeparator() override { return "."; }
  std::string ThousandSeparator() override { return ","; }
  std::string TimeSeparator() override { return ":"; }
};

}  // namespace hx
