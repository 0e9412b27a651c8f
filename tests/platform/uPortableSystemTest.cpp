/*
 * Runs the portable system facts against the real process environment, with the answers fixed by
 * setting variables first. A patch object remembers the old values and puts them back when the
 * test's scope ends, so a test can change HOME, TMPDIR or TZ for itself. KnownFolder reads the
 * variables afresh on each call, which lets one facts object be asked again after a change.
 */
#include "platform/portable/uPortableSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace hx {
namespace {

// Sets variables for one test and puts the old values back afterwards.
class TEnvironmentPatch {
public:
  ~TEnvironmentPatch() {
    for (const auto& [name, old] : FOld) {
      if (old)
        ::setenv(name.c_str(), old->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    // Only the first change of a name records its old value. A second Set, as for XDG_DATA_HOME
    // below, would otherwise save the test's own value as the original. The text is copied because
    // setenv may invalidate the pointer from getenv.
    if (!FOld.count(name)) {
      const char* old = std::getenv(name.c_str());
      FOld[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }

private:
  // nullopt means the variable was not set at all, which is not the same as set but empty.
  std::map<std::string, std::optional<std::string>> FOld;
};

TEST(PortableSystemTest, KnownFoldersFollowHomeAndXdg) {
  TEnvironmentPatch env;
  TPortableSystemFacts facts;
  env.Set("HOME", "/home/ana");
  env.Set("XDG_DATA_HOME", nullptr);
  // The XDG rules accept absolute paths only, so this value is ignored and the default below HOME
  // applies.
  env.Set("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(facts.KnownFolder(TKnownFolder::LocalAppData), "/home/ana/.local/share");
  EXPECT_EQ(facts.KnownFolder(TKnownFolder::RoamingAppData), "/home/ana/.config");
  EXPECT_EQ(facts.KnownFolder(TKnownFolder::Documents), "/home/ana/Documents");
  env.Set("XDG_DATA_HOME", "/data");
  env.Set("XDG_CONFIG_HOME", "/conf");
  EXPECT_EQ(facts.KnownFolder(TKnownFolder::LocalAppData), "/data");
  EXPECT_EQ(facts.KnownFolder(TKnownFolder::RoamingAppData), "/conf");
}

TEST(PortableSystemTest, EnvironmentAndExpansion) {
  TEnvironmentPatch env;
  TPortableSystemFacts facts;
  env.Set("HX_PORTABLE_TEST", "value");
  env.Set("HX_PORTABLE_UNSET", nullptr);
  EXPECT_EQ(facts.Environment("HX_PORTABLE_TEST"), "value");
  EXPECT_EQ(facts.Environment("HX_PORTABLE_UNSET"), "");
  // A name that is not set keeps its percent signs, and so do the empty pair and the lone sign at
  // the end.
  EXPECT_EQ(facts.ExpandEnvironment("a%HX_PORTABLE_TEST%b%HX_PORTABLE_UNSET%c%%d%"),
            "avalueb%HX_PORTABLE_UNSET%c%%d%");
  env.Set("TMPDIR", "/var/tmp");
  EXPECT_EQ(facts.TempFolder(), "/var/tmp/");
}

TEST(PortableSystemTest, LocalTimeUsesTheZoneOffset) {
  TEnvironmentPatch env;
  TPortableSystemFacts facts;
  env.Set("TZ", "UTC-2");  // POSIX form: two hours east of UTC
  ::tzset();
  constexpr int64_t kT = 133000000000000000LL;
  int64_t local = 0;
  ASSERT_TRUE(facts.FileTimeToLocalFileTime(kT, local));
  // Two hours are 7,200 seconds of 10,000,000 ticks each, 72,000,000,000 in all.
  EXPECT_EQ(local - kT, 2LL * 3600 * 10'000'000);
  EXPECT_FALSE(facts.FileTimeToLocalFileTime(-1, local));
  const TDateTime now = facts.LocalNow();
  EXPECT_TRUE(IsValidDateTime(now));
  EXPECT_GE(now.Year, 2024);
  // The patch's destructor touches only the variable, so the C library's zone is reloaded here;
  // otherwise UTC-2 would stay in force for later tests.
  env.Set("TZ", nullptr);
  ::tzset();
}

TEST(PortableSystemTest, NoDrivesAndTheUserIsKnown) {
  TPortableSystemFacts facts;
  EXPECT_EQ(facts.LogicalDrives(), 0u);
  EXPECT_TRUE(facts.LogicalDriveStrings().empty());
  EXPECT_FALSE(facts.ProcessUserName().empty());
  EXPECT_LE(facts.TickCount(), facts.TickCount());
}

}  // namespace
}  // namespace hx
