// The part of the comparison that only the pair of snapshots can reveal: registry data seen a
// second time through another path, and hives that Windows loaded during one capture only.
#include <algorithm>
#include <charconv>

#include "compare/uDiffQueries.h"
#include "compare/uSnapshotDiff.h"
#include "model/uUtil.h"

namespace hx {

namespace {

constexpr std::string_view kUsersPrefix = "HKEY_USERS\\";
constexpr std::string_view kClassesRootPrefix = "HKEY_CLASSES_ROOT\\";

const char* const kHiveRoots[] = {
    "HKEY_LOCAL_MACHINE\\DRIVERS",
    "HKEY_LOCAL_MACHINE\\COMPONENTS",
    "HKEY_LOCAL_MACHINE\\ELAM",
    "HKEY_LOCAL_MACHINE\\SCHEMA",
};

// "The same on both sides, when found on both": what every detected alias needs.
std::string SharedText(const std::string& AMain, const std::string& ANewer) {
  // Returns the older file's spelling, since the match ignores ASCII case. Text that is missing or
  // different on either side gives an empty result, which keeps the alias built from it out of
  // FAliases.
  return !AMain.empty() && SameTextAscii(AMain, ANewer) ? AMain : std::string();
}

bool IsSameOrBelow(std::string_view AItem, std::string_view ARoot) {
  // The prefix test runs first, so the index is in range once the lengths differ. Requiring a
  // backslash there keeps a sibling such as "...\DRIVERS2" from counting as part of "...\DRIVERS".
  return StartsTextAscii(AItem, ARoot) && (AItem.size() == ARoot.size() || AItem[ARoot.size()] == '\\');
}

bool IsStrictlyBelow(std::string_view AItem, std::string_view ARoot) {
  // The alias key itself does not match, only what lies under it. The length test must come first
  // because it guards the index.
  return AItem.size() > ARoot.size() && AItem[ARoot.size()] == '\\' && StartsTextAscii(AItem, ARoot);
}

// The number in a stored 32-bit value ("0x00000002 (2)"), or in a bare text; 0 when none.
int ControlSetNumber(std::string_view AData) {
  const std::size_t open = AData.find('(');
  const std::size_t close = AData.find(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close)
    AData = AData.substr(open + 1, close - open - 1);
  int number = 0;
  const auto parsed = std::from_chars(AData.data(), AData.data() + AData.size(), number);
  // The whole text must be a number: "0x00000002 (2)" is cut to "2" and gives 2, while a bare
  // "0x00000002" stops at the "x" and gives 0.
  if (parsed.ec != std::errc() || parsed.ptr != AData.data() + AData.size()) return 0;
  return number;
}

}  // namespace

std::string TSnapshotComparer::FirstText(const std::string& ASql, TParams AParams) {
  TSqliteStatement probe = FConn.Prepare(ASql);
  for (const auto& [name, value] : AParams) probe.BindText(name, value);
  // A row holding empty text and no row at all look the same to the callers.
  return probe.Step() ? probe.ColumnText(0) : std::string();
}

bool TSnapshotComparer::KeyExists(const char* ADb, std::string_view APath) {
  return !FirstText(KeyExistsSql(ADb), {{":path", APath}}).empty();
}

bool TSnapshotComparer::SubtreeExists(const char* ADb, std::string_view APrefix) {
  const std::string pattern = LikeBelowPattern(APrefix);
  return !FirstText(SubtreeExistsSql(ADb), {{":pattern", pattern}}).empty();
}

// Runs once the pair is open and before any row is delivered, because Classify decides from the
// fields set here.
void TSnapshotComparer::DetectViews() {
  // Both places that HKEY_CLASSES_ROOT repeats must be present in both files. Otherwise a hidden
  // row could be the only trace of a difference.
  FHideClassesRoot = SubtreeExists(kMainDb, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes") &&
                     SubtreeExists(kNewerDb, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes") &&
                     SubtreeExists(kMainDb, "HKEY_CURRENT_USER\\Software\\Classes") &&
                     SubtreeExists(kNewerDb, "HKEY_CURRENT_USER\\Software\\Classes");
  constexpr std::string_view kCurrentProfile =
      "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";
  FHideCurrentConfig = KeyExists(kMainDb, kCurrentProfile) && KeyExists(kNewerDb, kCurrentProfile);
  FHideDefaultUser = SubtreeExists(kMainDb, "HKEY_USERS\\S-1-5-18") && SubtreeExists(kNewerDb, "HKEY_USERS\\S-1-5-18");
  const std::string mainSid = UserSidOf(kMainDb);
  FUserSid = SharedText(mainSid, UserSidOf(kNewerDb));
  FOneSidedHives.clear();
  for (const char* hive : kHiveRoots)
    if (SubtreeExists(kMainDb, hive) != SubtreeExists(kNewerDb, hive)) FOneSidedHives.emplace_back(hive);
  const std::string mainSet = ControlSetOf(kMainDb);
  FControlSet = SharedText(mainSet, ControlSetOf(kNewerDb));

  FAliases.clear();
  if (!FUserSid.empty()) {
    const std::string hive = std::string(kUsersPrefix) + FUserSid;
    // The "_Classes" hive needs its own pair: after the plain SID its path goes on with "_", not a
    // backslash, so the next alias does not cover it.
    FAliases.emplace_back(hive + "_Classes", "HKEY_CURRENT_USER\\Software\\Classes");
    FAliases.emplace_back(hive, "HKEY_CURRENT_USER");
  }
  if (FHideDefaultUser) FAliases.emplace_back("HKEY_USERS\\.DEFAULT", "HKEY_USERS\\S-1-5-18");
  if (!FControlSet.empty())
    FAliases.emplace_back("HKEY_LOCAL_MACHINE\\SYSTEM\\" + FControlSet,
                          "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet");
  if (FHideCurrentConfig)
    FAliases.emplace_back("HKEY_CURRENT_CONFIG",
                          "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current");
}

std::string TSnapshotComparer::UserSidOf(const char* ADb) {
  if (!SubtreeExists(ADb, "HKEY_CURRENT_USER")) return {};
  const std::string profile =
      FirstText(VolatileProfileSql(ADb), {{":path", "HKEY_CURRENT_USER\\Volatile Environment"}});
  // The first attempt looks for the HKEY_USERS hive with the same profile as the current user and
  // cuts the SID out of its path: "HKEY_USERS\S-1-5-21-7\Volatile Environment" gives "S-1-5-21-7".
  if (!profile.empty()) {
    const std::string pattern = VolatileEnvironmentPattern();
    const std::string hive = FirstText(ProfileHiveSql(ADb), {{":pattern", pattern}, {":profile", profile}});
    if (hive.size() > kUsersPrefix.size()) {
      const std::string_view rest = std::string_view(hive).substr(kUsersPrefix.size());
      const std::string_view sid = rest.substr(0, rest.find('\\'));
      if (!sid.empty()) return std::string(sid);
    }
  }

  // Otherwise the user is known only if exactly one account hive is present.
  const std::string pattern = LikeStartingPattern("HKEY_USERS\\S-1-5-21-");
  TSqliteStatement hives = FConn.Prepare(UserHivesSql(ADb));
  hives.BindText(":pattern", pattern);
  std::string candidate;
  int candidates = 0;
  while (hives.Step()) {
    const std::string path = hives.ColumnText(0);
    // The min keeps substr from throwing on a path shorter than the prefix.
    const std::string_view sid = std::string_view(path).substr(std::min(path.size(), kUsersPrefix.size()));
    if (sid.find('\\') != std::string_view::npos || EndsTextAscii(sid, "_Classes")) continue;
    // With two candidates the choice would be a guess, and a wrong one would hide real differences
    // as duplicates.
    if (++candidates > 1) return {};
    candidate = sid;
  }
  return candidate;
}

std::string TSnapshotComparer::ControlSetOf(const char* ADb) {
  if (!SubtreeExists(ADb, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet")) return {};
  const int number =
      ControlSetNumber(FirstText(CurrentSelectSql(ADb), {{":path", "HKEY_LOCAL_MACHINE\\SYSTEM\\Select"}}));
  // Zero also stands for a missing or unreadable number. The upper bound keeps the name at three
  // digits, so 2 becomes "ControlSet002".
  if (number <= 0 || number >= 1000) return {};
  return Format("ControlSet%.3d", number);
}

void TSnapshotComparer::Classify(TDiffRow& ARow) const {
  if (ARow.Category != dcRegistry) return;
  const std::string_view item = ARow.Item;
  // One-sided hives are tested first, so this reason wins over a duplicate. The hive's root key is
  // included.
  for (const std::string& hive : FOneSidedHives) {
    if (IsSameOrBelow(item, hive)) {
      ARow.Hidden = hrHiveLoad;
      ARow.HideNote =
          "Windows had this part of the registry loaded during only one of the two snapshots (it loads it only "
          "while working with drivers or updates)";
      return;
    }
  }
  if (FHideClassesRoot && StartsTextAscii(item, kClassesRootPrefix)) {
    ARow.Hidden = hrDuplicate;
    ARow.HideNote = "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes or HKEY_CURRENT_USER\\Software\\Classes";
    return;
  }

  // The first matching pair wins. With "ControlSet002" active,
  // "HKEY_LOCAL_MACHINE\SYSTEM\ControlSet002\Services\X" gets the note "Same as
  // HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\X"; the part cut from the item still
  // starts with its backslash.
  for (const auto& [alias, canonical] : FAliases) {
    if (IsStrictlyBelow(item, alias)) {
      ARow.Hidden = hrDuplicate;
      ARow.HideNote = "Same as ";
      ARow.HideNote += canonical;
      ARow.HideNote += item.substr(alias.size());
      return;
    }
  }
}

}  // namespace hx
