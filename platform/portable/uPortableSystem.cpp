/*
 * Answers system queries from environment variables, the password database and the C and C++
 * clocks. Folder lookups try a variable first and then fall back to the home folder, which itself
 * comes from HOME or else the password entry. The user name goes the other way: password entry
 * first, then USER. Text that cannot be found comes back empty.
 */
#include "platform/portable/uPortableSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace hx {
namespace {

constexpr int64_t kFileTimeTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 (the FILETIME epoch) to 1970-01-01 (the Unix epoch).
constexpr int64_t kFileTimeToUnixSeconds = 11'644'473'600;

// Unset and empty variables look the same to callers, which lets them test for empty alone before
// falling back.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The password database's entry of the effective user: name or home folder.
std::string PasswordField(bool home) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 when it has no suggested size, and 16384 bytes are then used.
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  // The fields point into buffer, so the text is copied out before buffer goes away.
  const char* field = home ? found->pw_dir : found->pw_name;
  return field ? std::string(field) : std::string();
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  return home.empty() ? PasswordField(true) : home;
}

// An XDG variable counts only when it holds an absolute path, as the base-directory rules say.
std::string XdgFolder(const char* variable, const char* belowHome) {
  std::string folder = Variable(variable);
  // A relative value such as data is ignored, and the folder below home is used instead.
  if (!folder.empty() && folder.front() == '/') return folder;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + belowHome;
}

}  // namespace

std::string TPortableSystemFacts::Environment(std::string_view name) { return Variable(std::string(name).c_str()); }

std::string TPortableSystemFacts::ExpandEnvironment(std::string_view text) {
  std::string result;
  for (;;) {
    const std::size_t open = text.find('%');
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) return result.append(text);
    result.append(text.substr(0, open));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // getenv is asked directly because Variable cannot tell unset from empty: a variable set to
    // nothing is replaced by nothing, while an unset one keeps its %NAME%.
    const char* value = name.empty() ? nullptr : std::getenv(std::string(name).c_str());
    result.append(value ? std::string_view(value) : text.substr(open, close - open + 1));
    // Drops the handled part, so inserted values are never searched for further names.
    text.remove_prefix(close + 1);
  }
}

std::string TPortableSystemFacts::ProcessUserName() {
  std::string name = PasswordField(false);
  return name.empty() ? Variable("USER") : name;
}

std::string TPortableSystemFacts::SessionUserName() {
  char name[256];
  // Also empty when the name does not fit in the buffer.
  return ::getlogin_r(name, sizeof name) == 0 ? std::string(name) : std::string();
}

std::string TPortableSystemFacts::TempFolder() {
  std::string folder = Variable("TMPDIR");
  if (folder.empty()) folder = "/tmp";
  // folder cannot be empty here, as back() requires.
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string TPortableSystemFacts::KnownFolder(TKnownFolder folder) {
  switch (folder) {
    case TKnownFolder::LocalAppData:
      return XdgFolder("XDG_DATA_HOME", ".local/share");
    case TKnownFolder::RoamingAppData:
      return XdgFolder("XDG_CONFIG_HOME", ".config");
    case TKnownFolder::Documents: {
      const std::string home = HomeFolder();
      return home.empty() ? std::string() : home + "/Documents";
    }
  }
  return {};
}

uint64_t TPortableSystemFacts::TickCount() {
  // The steady clock does not jump when the system time is set, so differences between two calls
  // measure elapsed time.
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TDateTime TPortableSystemFacts::LocalNow() {
  // Seconds and milliseconds both come from this one reading, so they belong to the same moment.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  if (!::localtime_r(&seconds, &local)) return TDateTime{};
  // tm counts years from 1900 and months from 0, hence the additions. A negative remainder, from a
  // clock before 1970, becomes 0 milliseconds.
  return TDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min,         local.tm_sec,     static_cast<int>(millis < 0 ? 0 : millis)};
}

bool TPortableSystemFacts::FileTimeToLocalFileTime(int64_t utc, int64_t& local) {
  if (utc < 0) return false;
  // Ticks become Unix seconds: 116444736000000000 / 10000000 - 11644473600 is 0, the start of
  // 1970. The fraction is dropped only for finding the offset; local keeps it.
  const std::time_t seconds = static_cast<std::time_t>(utc / kFileTimeTicksPerSecond - kFileTimeToUnixSeconds);
  std::tm fields{};
  if (!::localtime_r(&seconds, &fields)) return false;
  // A zone one hour ahead of UTC has tm_gmtoff 3600, which gives 36000000000 ticks.
  const int64_t offset = static_cast<int64_t>(fields.tm_gmtoff) * kFileTimeTicksPerSecond;
  // Checked before adding, since signed overflow is undefined. A result below zero is refused as
  // well, and local stays unchanged on each failure.
  if (offset > 0 ? utc > std::numeric_limits<int64_t>::max() - offset : utc + offset < 0) return false;
  local = utc + offset;
  return true;
}

}  // namespace hx
