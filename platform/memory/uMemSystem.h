#pragma once
// Fixed system facts for tests and the native build: every answer is a public field.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/uSystemApi.h"

namespace hx {

class TMemSystemFacts : public ISystemFacts {
public:
  std::map<std::string, std::string> Env;  // looked up ignoring ASCII case, like Windows
  std::string UserName;
  std::string SessionUser;
  std::string UserSid;
  uint32_t DriveMask = 0;
  std::map<std::string, uint32_t> DriveTypes;  // by root (C:\); missing roots are kDriveNoRootDir
  std::map<std::string, std::string> DosDevices;  // C: -> \Device\HarddiskVolume3
  std::string WindowsDir = "C:\\Windows";
  std::string TempDir = "C:\\Temp\\";
  std::map<TKnownFolder, std::string> KnownFolders;
  uint64_t Ticks = 0;
  TDateTime Now{2026, 1, 31, 14, 5, 9, 0};
  int64_t LocalBias = 0;       // added to a FILETIME to make it local
  bool LocalTimeFails = false;  // FileTimeToLocalFileTime fails
  std::string Decimal = ".";
  std::string Thousand = ",";
  std::string TimeSep = ":";

  std::string Environment(std::string_view name) override;
  std::string ExpandEnvironment(std::string_view text) override;
  std::string ProcessUserName() override { return UserName; }
  std::string SessionUserName() override { return SessionUser; }
  std::string ProcessUserSid() override { return UserSid; }
  uint32_t LogicalDrives() override { return DriveMask; }
  uint32_t DriveType(std::string_view root) override;
  std::vector<std::string> LogicalDriveStrings() override;
  std::string QueryDosDevice(std::string_view device) override;
  std::string WindowsFolder() override { return WindowsDir; }
  std::string TempFolder() override { return TempDir; }
  std::string KnownFolder(TKnownFolder folder) override;
  uint64_t TickCount() override { return Ticks; }
  TDateTime LocalNow() override { return Now; }
  bool FileTimeToLocalFileTime(int64_t utc, int64_t& local) override;
  std::string DecimalSeparator() override { return Decimal; }
  std::string ThousandSeparator() override { return Thousand; }
  std::string TimeSeparator() override { return TimeSep; }
};

}  // namespace hx
