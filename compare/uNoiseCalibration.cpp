#include "compare/uNoiseCalibration.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "compare/uSnapshotDiff.h"
#include "model/uErrors.h"
#include "model/uPathPattern.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr int kMinLevels = 3;

// Folders and keys that many programs keep their own entries in, one level per "\", "*" for
// any one name; matched against the form CheckForm gives. A proposal equal to one of them, even
// one made from several changed entries inside it, would hide the next installation's changes
// too. Their parents are either named here as well or less than three levels deep.
constexpr const char* kSharedPlaces[] = {
    "*:\\users\\*\\*",  // a profile's AppData, Documents, Desktop, Temp (Wine)
    "*:\\users\\*\\appdata\\*",
    "*:\\users\\*\\appdata\\*\\microsoft",
    "*:\\users\\*\\appdata\\*\\microsoft\\windows",
    "*:\\users\\*\\appdata\\local\\programs",
    "*:\\windows\\*\\*",  // System32\drivers, SysWOW64\..., WinSxS\...
    "*:\\windows\\system32\\driverstore\\*",
    "*:\\programdata\\microsoft\\*",
    "*:\\programdata\\microsoft\\windows\\*",
    "*:\\program files\\common files\\*",
    "*:\\program files (x86)\\common files\\*",
    "*\\software\\microsoft\\*",
    "*\\software\\microsoft\\windows\\currentversion",
    "*\\software\\microsoft\\windows\\currentversion\\*",
    "*\\software\\microsoft\\windows\\currentversion\\installer\\userdata\\*",
    "*\\software\\microsoft\\windows\\currentversion\\installer\\userdata\\*\\*",
    "*\\software\\microsoft\\windows nt\\currentversion",
    "*\\software\\microsoft\\windows nt\\currentversion\\*",
    "*\\software\\policies\\*",
    "*\\software\\policies\\microsoft\\*",
    "hklm\\system\\*\\*",  // a control set's Control, Services, Enum
    "hklm\\system\\*\\control\\class",
    "hklm\\system\\*\\control\\class\\*",
    "hklm\\system\\*\\enum\\*",
};

std::vector<std::string_view> Levels(std::string_view path) {
  std::vector<std::string_view> levels;
  for (;;) {
    const std::size_t split = path.find('\\');
    if (split == std::string_view::npos) {
      if (!path.empty()) levels.push_back(path);
      return levels;
    }
    if (split > 0) levels.push_back(path.substr(0, split));
    path.remove_prefix(split + 1);
  }
}

// Level by level; "*" is any one name and "*:" any drive.
bool SamePlaceShape(std::string_view shape, std::string_view path) {
  const std::vector<std::string_view> want = Levels(shape);
  const std::vector<std::string_view> have = Levels(path);
  if (want.size() != have.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == "*") continue;
    if (want[i] == "*:" && have[i].size() == 2 && have[i][1] == ':') continue;
    if (want[i] != have[i]) return false;
  }
  return true;
}

bool ReplacePrefix(std::string& path, std::string_view from, std::string_view to) {
  if (path.size() < from.size() || path.compare(0, from.size(), from) != 0) return false;
  if (path.size() > from.size() && path[from.size()] != '\\') return false;
  path.replace(0, from.size(), to);
  return true;
}

// One spelling for the places the registry shows twice, so that a rule reaches both: another
// user's hive reads as the current user's, the 32-bit view as the 64-bit one, the merged
// classes as HKCR. The pattern is lower-cased already.
std::string CheckForm(std::string path) {
  if (path.size() > 4 && path.compare(0, 4, "hku\\") == 0) {
    const std::size_t sid = path.find('\\', 4);
    path = sid == std::string::npos ? "hkcu" : "hkcu" + path.substr(sid);
  }
  ReplacePrefix(path, "hklm\\software\\wow6432node", "hklm\\software");
  if (!ReplacePrefix(path, "hklm\\software\\classes", "hkcr")) ReplacePrefix(path, "hkcu\\software\\classes", "hkcr");
  return path;
}

// Levels below the root (a drive, a registry root).
std::size_t DepthOf(std::string_view checkForm) {
  const std::size_t levels = Levels(checkForm).size();
  return levels == 0 ? 0 : levels - 1;
}

bool IsDirectlyIn(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() + 1 && path[folder.size()] == '\\' && path.compare(0, folder.size(), folder) == 0 &&
         path.find('\\', folder.size() + 1) == std::string_view::npos;
}

// What a line of the ignore list gives back exactly: a character it cannot hold, or that would
// be read as a wildcard or trimmed away, becomes "?", which matches that one character.
std::string WritablePattern(std::string_view text) {
  std::string pattern;
  pattern.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const TUtf8Char c = DecodeUtf8At(text, pos);
    const bool surrogate = c.CodePoint >= 0xD800 && c.CodePoint <= 0xDFFF;
    if (!c.WellFormed || surrogate || c.CodePoint < 0x20 || c.CodePoint == 0x7F || c.CodePoint == '*')
      pattern += '?';
    else
      pattern.append(text.substr(pos, c.Length));
    pos += c.Length;
  }
  // The list trims blanks at both ends of a line and drops trailing backslashes.
  for (std::size_t end = pattern.size(); end > 0 && (pattern[end - 1] == ' ' || pattern[end - 1] == '\\'); --end)
    pattern[end - 1] = '?';
  return pattern;
}

std::string ParentOf(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos || cut == 0 ? std::string() : path.substr(0, cut);
}

struct TMerged {
  std::string Pattern;
  int64_t Rows = 0;
};
using TMergedMap = std::unordered_map<std::string, TMerged>;

// A pattern covers everything below it: whatever lies below another proposal joins it.
void FoldCovered(TMergedMap& map) {
  std::vector<std::pair<std::string, std::string>> moves;  // (covered, outermost cover)
  for (const auto& [key, merged] : map) {
    std::string outermost;
    for (std::string up = ParentOf(key); !up.empty(); up = ParentOf(up))
      if (map.count(up)) outermost = up;
    if (!outermost.empty()) moves.emplace_back(key, std::move(outermost));
  }
  for (const auto& [covered, cover] : moves) {
    map[cover].Rows += map[covered].Rows;
    map.erase(covered);
  }
}

}  // namespace

TNoiseProposer::TNoiseProposer(const std::vector<std::string>& AProfileFolders) {
  for (const std::string& folder : AProfileFolders) {
    std::string lower = LowerAscii(folder);
    while (!lower.empty() && lower.back() == '\\') lower.pop_back();
    if (!lower.empty()) FProfiles.push_back(std::move(lower));
  }
}

bool TNoiseProposer::IsShared(const std::string& lowerPattern) const {
  const std::string form = CheckForm(lowerPattern);
  for (const char* shape : kSharedPlaces)
    if (SamePlaceShape(shape, form)) return true;
  for (const std::string& profile : FProfiles)
    if (IsDirectlyIn(lowerPattern, profile) || IsDirectlyIn(lowerPattern, profile + "\\appdata")) return true;
  return false;
}

bool TNoiseProposer::IsAllowed(const std::string& lowerPattern) const {
  if (DepthOf(CheckForm(lowerPattern)) < kMinLevels) return false;
  for (const std::string& profile : FProfiles)
    if (IsSameOrUnderPath(profile, lowerPattern)) return false;
  return !IsShared(lowerPattern);
}

TNoiseProposer::TCandidate& TNoiseProposer::Candidate(const std::string& pattern) {
  std::string lower = LowerAscii(pattern);
  auto [it, added] = FCandidates.try_emplace(std::move(lower));
  if (added) {
    it->second.Pattern = pattern;
    it->second.Allowed = IsAllowed(it->first);
  }
  return it->second;
}

void TNoiseProposer::Add(const TDiffRow& ARow) {
  if (ARow.Hidden != hrNone) return;
  ++FVisible;
  if (ARow.Category != dcFiles && ARow.Category != dcRegistry) {
    ++FObjects;
    return;
  }
  TCandidate* candidate = &Candidate(WritablePattern(SuggestIgnorePattern(ARow)));
  // A value whose key may not be hidden as a whole can still be hidden by itself.
  const bool value = ARow.Category == dcRegistry && !SameTextAscii(ARow.DetailType, "Key");
  if (!candidate->Allowed && value) {
    TCandidate& itself = Candidate(WritablePattern(ShortRootPath(ARow.Item)));
    if (itself.Allowed) candidate = &itself;
  }
  ++candidate->Rows;
}

TNoiseCalibration TNoiseProposer::Finish() const {
  TNoiseCalibration result;
  result.VisibleRows = FVisible;
  result.ObjectRows = FObjects;
  TMergedMap map;
  for (const auto& [key, candidate] : FCandidates) {
    if (candidate.Rows == 0) continue;
    if (!candidate.Allowed) {
      result.KeptRows += candidate.Rows;
      continue;
    }
    map.emplace(key, TMerged{candidate.Pattern, candidate.Rows});
  }
  FoldCovered(map);

  // Several changed entries side by side give their folder or key, where that is allowed.
  std::unordered_map<std::string, std::vector<std::string>> children;
  for (const auto& entry : map) {
    std::string parent = ParentOf(entry.first);
    if (!parent.empty()) children[std::move(parent)].push_back(entry.first);
  }
  for (auto& [parent, keys] : children) {
    if (keys.size() < 2 || !IsAllowed(parent)) continue;
    TMerged joined{map[keys.front()].Pattern.substr(0, parent.size()), 0};
    for (const std::string& key : keys) {
      joined.Rows += map[key].Rows;
      map.erase(key);
    }
    map.emplace(parent, std::move(joined));
  }
  FoldCovered(map);

  std::vector<std::pair<std::string, TMerged>> ordered(map.begin(), map.end());
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [key, merged] : ordered) {
    result.ProposedRows += merged.Rows;
    result.Proposals.push_back(TNoiseProposal{std::move(merged.Pattern), merged.Rows});
  }
  return result;
}

std::string CalibrationPairProblem(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer) {
  if (!SameTextAscii(AOlder.ComputerName, ANewer.ComputerName))
    return "These snapshots are of two computers (" + AOlder.ComputerName + " and " + ANewer.ComputerName +
           "): calibrate with two snapshots of one computer, taken with nothing installed in between.";
  if (!SameTextAscii(AOlder.ScopeDescription, ANewer.ScopeDescription))
    return "These snapshots recorded different items (" + AOlder.ScopeDescription + " | " + ANewer.ScopeDescription +
           "): calibrate with two snapshots taken with the same choices.";
  return {};
}

TNoiseCalibration CalibrateNoise(const std::string& AOlderPath, const std::string& ANewerPath,
                                 const TNoiseFilter& AFilter, const std::vector<std::string>& AProfileFolders,
                                 const TSnapshotCancelFunc& ACancel, const TSnapshotProgressProc& AProgress) {
  TNoiseProposer proposer(AProfileFolders);
  CompareSnapshotsToSink(
      AOlderPath, ANewerPath,
      [&](TDiffRow& row) {
        AFilter.Classify(row);
        proposer.Add(row);
      },
      ACancel, AProgress);
  if (AProgress) AProgress("Proposing patterns", 0);
  return proposer.Finish();
}

std::string NoiseProposalText(const TNoiseProposal& AProposal) {
  return Format("%s  (%lld %s)", AProposal.Pattern.c_str(), static_cast<long long>(AProposal.Rows),
                AProposal.Rows == 1 ? "row" : "rows");
}

std::string NoiseCalibrationSummary(const TNoiseCalibration& ACalibration) {
  const auto n = [](int64_t value) { return static_cast<long long>(value); };
  if (ACalibration.VisibleRows == 0) return "Nothing differs that is not hidden already: there is nothing to calibrate.\n";
  std::string text = Format("%lld %s would hide %lld of the %lld visible rows.\n", n(ACalibration.Proposals.size()),
                            ACalibration.Proposals.size() == 1 ? "pattern" : "patterns", n(ACalibration.ProposedRows),
                            n(ACalibration.VisibleRows));
  if (ACalibration.KeptRows > 0)
    text += Format("%lld file and registry rows stay visible: a pattern for them would reach too far (a root, less "
                   "than three levels deep, your profile folder, or a folder or key other programs share).\n",
                   n(ACalibration.KeptRows));
  if (ACalibration.ObjectRows > 0)
    text += Format("%lld program, service and driver rows stay visible: no pattern hides them. Something was "
                   "installed, removed or changed between these snapshots; calibrate with a pair taken with nothing "
                   "installed in between.\n",
                   n(ACalibration.ObjectRows));
  return text;
}

void ApplyNoiseProposals(const std::string& AListPath, const std::vector<TNoiseProposal>& AProposals) {
  for (std::size_t i = 0; i < AProposals.size(); ++i) {
    try {
      TNoiseFilter::AddUserPattern(AListPath, AProposals[i].Pattern);
    } catch (const Exception& e) {
      throw Exception(Format("%zu of %zu patterns were added to the ignore list before this failure: ", i,
                             AProposals.size()) +
                      e.Message());
    }
  }
}

}  // namespace hx
