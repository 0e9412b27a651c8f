// The machine's facts that a snapshot records and the windows offer: names, Windows version,
// architecture and local drives.
#include <charconv>

#include "model/uErrors.h"
#include "model/uModels.h"
#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Raw is compared with the environment's text ignoring case; Display is what the snapshot records.
struct TArchitectureName {
  const char* Raw;
  const char* Display;
};
constexpr TArchitectureName kArchitectureNames[] = {{"AMD64", "x64"}, {"ARM64", "ARM64"}, {"x86", "x86"}};

// A field stays empty when its value is missing or cannot be read.
struct TWindowsVersion {
  std::string Product;
  std::string Version;
  std::string Build;
  std::string Ubr;
};

// A value that exists but has an unexpected type counts as present and unreadable: the
// version facts are descriptive, and an odd value must not cost the user the snapshot.
bool ReadPresentString(TRegistry& reg, const char* name, std::string& text) {
  // ReadString gives empty text for a missing value as well, so existence is asked separately; the
  // result tells the caller whether to try an older value name.
  if (!reg.ValueExists(name)) return false;
  try {
    text = reg.ReadString(name);
  } catch (const Exception&) {
    text.clear();
  }
  return true;
}

// Missing and unreadable both give empty text, which FillSystemInfo takes as a sign to leave the
// suffix off the build.
std::string ReadPresentInteger(TRegistry& reg, const char* name) {
  if (!reg.ValueExists(name)) return {};
  try {
    return std::to_string(reg.ReadInteger(name));
  } catch (const Exception&) {
    return {};
  }
}

TWindowsVersion ReadWindowsVersion() {
  TWindowsVersion v;
  TRegistry reg(TRegRootKey::LocalMachine);
  if (!reg.OpenKeyReadOnly(kCurrentVersionKey)) return v;
  ReadPresentString(reg, "ProductName", v.Product);
  // The second name is tried only when the first is absent. A DisplayVersion that exists but
  // cannot be read leaves Version empty.
  if (!ReadPresentString(reg, "DisplayVersion", v.Version)) ReadPresentString(reg, "ReleaseId", v.Version);
  if (!ReadPresentString(reg, "CurrentBuildNumber", v.Build)) ReadPresentString(reg, "CurrentBuild", v.Build);
  v.Ubr = ReadPresentInteger(reg, "UBR");
  return v;
}

std::string ArchitectureText() {
  // Windows sets this variable only for a 32-bit process on a 64-bit system, where
  // PROCESSOR_ARCHITECTURE names the process's architecture instead of the machine's. It therefore
  // has to be asked first.
  std::string raw = System().Environment("PROCESSOR_ARCHITEW6432");
  if (raw.empty()) raw = System().Environment("PROCESSOR_ARCHITECTURE");
  for (const TArchitectureName& entry : kArchitectureNames)
    if (SameTextAscii(raw, entry.Raw)) return entry.Display;
  return raw;
}

int BuildNumber(const std::string& build) {
  int value = 0;
  const auto parsed = std::from_chars(build.data(), build.data() + build.size(), value);
  // The whole text must be a number: "22631" gives 22631, while empty text, "22631a" or an
  // overflowing number gives 0, which keeps the product name uncorrected.
  return (parsed.ec == std::errc() && parsed.ptr == build.data() + build.size()) ? value : 0;
}

// The registry keeps saying "Windows 10" in ProductName on Windows 11; build 22000 is the
// first Windows 11 build.
std::string CorrectedProductName(const std::string& product, const std::string& build) {
  constexpr std::string_view kWindows10 = "Windows 10";
  // Only the prefix is swapped, so the edition survives: "Windows 10 Pro" with build 22631 becomes
  // "Windows 11 Pro". Names that start differently are left alone.
  if (BuildNumber(build) > 21999 && StartsTextAscii(product, kWindows10))
    return "Windows 11" + product.substr(kWindows10.size());
  return product;
}

}  // namespace

std::string GetComputerNameText() {
  std::string name = System().Environment("COMPUTERNAME");
  return name.empty() ? "UNKNOWN" : name;
}

void FillSystemInfo(TSnapshotMeta& meta) {
  meta.ComputerName = GetComputerNameText();
  const TWindowsVersion v = ReadWindowsVersion();
  meta.OsCaption = CorrectedProductName(v.Product, v.Build);
  meta.OsVersion = v.Version;
  // Build "22631" with UBR "3007" is recorded as "22631.3007".
  meta.OsBuild = v.Ubr.empty() ? v.Build : v.Build + "." + v.Ubr;
  meta.Architecture = ArchitectureText();
}

std::vector<std::string> ListLocalDrives(bool includeRemovable) {
  std::vector<std::string> drives;
  const uint32_t mask = System().LogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (((mask >> letter) & 1u) == 0) continue;
    std::string root = {static_cast<char>('A' + letter), ':', '\\'};
    const uint32_t type = System().DriveType(root);
    // Other drive types, such as network and optical drives, are left out whatever
    // includeRemovable says.
    if (type == kDriveFixed || (type == kDriveRemovable && includeRemovable)) drives.push_back(std::move(root));
  }
  return drives;
}

std::string GetProcessUserName() { return System().ProcessUserName(); }

std::string GetSessionUserName() { return System().SessionUserName(); }

}  // namespace hx
