#pragma once
// System facts that pass every call on to other ones. A test derives from it and overrides only
// the facts it wants to fix (an environment variable, the accounts, the drives, the clock).
#include "platform/uSystemApi.h"

namespace hx::test {

class TForwardingSystemFacts : public ISystemFacts {
public:
  explicit TForwardingSystemFacts(ISystemFacts& inner) : FInner(inner) {}

  std::string Environment(std::string_view name) override { return FInner.Environment(name); }
  std::string ExpandEnvironment(std::string_view text) override { return FInner.ExpandEnvironment(text); }
  std::string ProcessUserName() override { return FInner.ProcessUserName(); }
  std::string SessionUserName() override { return FInner.SessionUserName(); }
  std::string ProcessUserSid() override { return FInner.ProcessUserSid(); }
  uint32_t LogicalDrives() override { return FInner.LogicalDrives(); }
  uint32_t DriveType(std::string_view root) override { return FInner.DriveType(root); }
  std::vector<std::string> LogicalDriveStrings() override { return FInner.LogicalDriveStrings(); }
  std::string QueryDosDevice(std::string_view device) override { return FInner.QueryDosDevice(device); }
  std::string WindowsFolder() override { return FInner.WindowsFolder(); }
  std::string TempFolder() override { return FInner.TempFolder(); }
  std::string KnownFolder(TKnownFolder folder) override { return FInner.KnownFolder(folder); }
  uint64_t TickCount() override { return FInner.TickCount(); }
  TDateTime LocalNow() override { return FInner.LocalNow(); }
  bool FileTimeToLocalFileTime(int64_t utc, int64_t& local) override {
    return FInner.FileTimeToLocalFileTime(utc, local);
  }
  std::string DecimalSeparator() override { return FInner.DecimalSeparator(); }
  std::string ThousandSeparator() override { return FInner.ThousandSeparator(); }
  std::string TimeSeparator() override { return FInner.TimeSeparator(); }

private:
  ISystemFacts& FInner;
};

}  // namespace hx::test
