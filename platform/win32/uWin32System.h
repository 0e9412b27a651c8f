#pragma once
// The machine's, the session's and the user's facts from kernel32, advapi32, wtsapi32 and
// shell32. Every failure gives the empty (or stated fallback) answer; nothing throws.
#include "platform/uSystemApi.h"

namespace hx {

class TWin32SystemFacts : public ISystemFacts {
public:
  std::string Environment(std::string_view name) override;
  std::string ExpandEnvironment(std::string_view text) override;
  std::string ProcessUserName() override;
  std::string SessionUserName() override;
  std::string ProcessUserSid() override;
  uint32_t LogicalDrives() override;
  uint32_t DriveType(std::string_view root) override;
  std::vector<std::string> LogicalDriveStrings() override;
  std::string QueryDosDevice(std::string_view device) override;
  std::string WindowsFolder() override;
  std::string TempFolder() override;
  std::string KnownFolder(TKnownFolder folder) override;
  uint64_t TickCount() override;
  TDateTime LocalNow() override;
  bool FileTimeToLocalFileTime(int64_t utc, int64_t& local) override;
  // "." , "," and ":" when the locale cannot be read.
  std::string DecimalSeparator() override;
  std::string ThousandSeparator() override;
  std::string TimeSeparator() override;
};

}  // namespace hx
