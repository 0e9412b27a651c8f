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
bool SamePlaceShape(const std::vector<std::string_view>& shape, const std::vector<std::string_view>& path) {
  if (shape.size() != path.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == "*") continue;
    if (shape[i] == "*:" && path[i].size() == 2 && path[i][1] == ':') continue;
    if (shape[i] != path[i]) return false;
  }
  return true;
}

const std::vector<std::vector<std::string_view>>& SharedShapes() {
  static const std::vector<std::vector<std::string_view>> shapes = [] {
    std::vector<std::vector<std::string_view>> split;
    for (const char* place : kSharedPlaces) split.push_back(Levels(place));
    return split;
  }();
  return shapes;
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

// The path names an entry directly in the folder (both lower-cased, no trailing backslash).
bool IsDirectlyIn(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() + 1 && path[folder.size()] == '\\' && path.compare(0, folder.size(), folder) == 0 &&
         path.find('\\', folder.size() + 1) == std::string_view::npos;
}

// What a line of the ignore list gives back exactly: a character it cannot hold, or that would
// be read as a wildcard or trimmed away, becomes "?", which matches that one character.
void MakeWritable(std::string& pattern) {
  const bool plain = std::all_of(pattern.begin(), pattern.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F && c != '*';
  });
  if (!plain) {
    std::string text;
    text.swap(pattern);
    for (std::size_t pos = 0; pos < text.size();) {
      const TUtf8Char c = DecodeUtf8At(text, pos);
      const bool surrogate = c.CodePoint >= 0xD800 && c.CodePoint <= 0xDFFF;
      if (!c.WellFormed || surrogate || c.CodePoint < 0x20 || c.CodePoint == 0x7F || c.CodePoint == '*')
        pattern += '?';
      else
        pattern.append(text, pos, c.Length);
      pos += c.Length;
    }
  }
  // The list trims blanks at both ends of a line and drops trailing backslashes.
  for (std::size_t end = pattern.size(); end > 0 && (pattern[end - 1] == ' ' || pattern[end - 1] == '\\'); --end)
    pattern[end - 1] = '?';
}

// A pattern covers everything below it: whatever lies below another candidate joins the
// outermost one that covers it.
void FoldCovered(std::unordered_map<std::string, TNoiseProposer::TCandidate>& map) {
  std::vector<std::pair<TNoiseProposer::TCandidate*, TNoiseProposer::TCandidate*>> moves;
  std::string up;
  for (auto& [key, candidate] : map) {
    up = key;
    TNoiseProposer::TCandidate* outermost = nullptr;
    for (std::size_t cut = up.rfind('\\'); cut != std::string::npos && cut > 0; cut = up.rfind('\\')) {
      up.resize(cut);
      if (const auto found = map.find(up); found != map.end()) outermost = &found->second;
    }
    if (outermost) moves.emplace_back(&candidate, outermost);
  }
  for (const auto& [inner, outer] : moves) {
    outer->Rows += inner->Rows;
    inner->Rows = 0;
  }
  std::erase_if(map, [](const auto& entry) { return entry.second.Rows == 0; });
}

}  // namespace

TNoiseProposer::TNoiseProposer(const std::vector<std::string>& AProfileFolders) {
  for (const std::string& folder : AProfileFolders) {
    std::string lower = LowerAscii(folder);
    while (!lower.empty() && lower.back() == '\\') lower.pop_back();
    if (!lower.empty()) FProfiles.push_back(std::move(lower));
  }
}

bool TNoiseProposer::IsShared(const std::string& lowerPattern, const std::vector<std::string_view>& levels) const {
  for (const std::vector<std::string_view>& shape : SharedShapes())
    if (SamePlaceShape(shape, levels)) return true;
  for (const std::string& profile : FProfiles)
    if (IsDirectlyIn(lowerPattern, profile) || IsDirectlyIn(lowerPattern, profile + "\\appdata")) return true;
  return false;
}

bool TNoiseProposer::IsAllowed(const std::string& lowerPattern) const {
  const std::string form = CheckForm(lowerPattern);
  const std::vector<std::string_view> levels = Levels(form);
  if (levels.size() < kMinLevels + 1) return false;  // the root and three levels below it
  for (const std::string& profile : FProfiles)
    if (IsSameOrUnderPath(profile, lowerPattern)) return false;
  return !IsShared(lowerPattern, levels);
}

TNoiseProposer::TCandidate& TNoiseProposer::Candidate(std::string& pattern) {
  MakeWritable(pattern);
  FKey.assign(pattern);
  LowerAsciiInPlace(FKey);
  if (const auto found = FCandidates.find(FKey); found != FCandidates.end()) return found->second;
  TCandidate& candidate = FCandidates[FKey];
  candidate.Pattern = std::move(pattern);
  candidate.Allowed = IsAllowed(FKey);
  return candidate;
}

void TNoiseProposer::Add(const TDiffRow& ARow) {
  if (ARow.Hidden != hrNone) return;
  ++FVisible;
  if (ARow.Category != dcFiles && ARow.Category != dcRegistry) {
    ++FObjects;
    return;
  }
  std::string suggestion = SuggestIgnorePattern(ARow);
  TCandidate* candidate = &Candidate(suggestion);
  // A value whose key may not be hidden as a whole can still be hidden by itself.
  const bool value = ARow.Category == dcRegistry && !SameTextAscii(ARow.DetailType, "Key");
  if (!candidate->Allowed && value) {
    std::string path = ShortRootPath(ARow.Item);
    TCandidate& itself = Candidate(path);
    if (itself.Allowed) candidate = &itself;
  }
  ++candidate->Rows;
}

TNoiseCalibration TNoiseProposer::Finish() {
  TNoiseCalibration result;
  result.VisibleRows = FVisible;
  result.ObjectRows = FObjects;
  std::erase_if(FCandidates, [&](const auto& entry) {
    if (!entry.second.Allowed) result.KeptRows += entry.second.Rows;
    return !entry.second.Allowed || entry.second.Rows == 0;
  });
  FoldCovered(FCandidates);

  // Several changed entries side by side give their folder or key, where that is allowed. The
  // groups refer to their parents' text inside the children's keys, so no key goes before the end.
  struct TGroup {
    int64_t Children = 0;
    const TCandidate* First = nullptr;
    TCandidate* Joined = nullptr;
  };
  std::unordered_map<std::string_view, TGroup> groups;
  groups.reserve(FCandidates.size());
  for (const auto& [key, candidate] : FCandidates) {
    const std::size_t cut = key.rfind('\\');
    if (cut == std::string::npos || cut == 0) continue;
    TGroup& group = groups[std::string_view(key).substr(0, cut)];
    if (!group.First) group.First = &candidate;
    ++group.Children;
  }
  std::vector<std::pair<std::string, TCandidate>> parents;
  parents.reserve(groups.size());
  for (auto& [parent, group] : groups) {
    if (group.Children < 2) continue;
    std::string key(parent);
    if (!IsAllowed(key)) continue;
    parents.emplace_back(std::move(key), TCandidate{group.First->Pattern.substr(0, parent.size()), 0, true});
  }
  for (auto& [key, candidate] : parents) groups[std::string_view(key)].Joined = &candidate;
  for (auto& [key, candidate] : FCandidates) {
    const std::size_t cut = key.rfind('\\');
    if (cut == std::string::npos || cut == 0) continue;
    const auto group = groups.find(std::string_view(key).substr(0, cut));
    if (group == groups.end() || !group->second.Joined) continue;
    group->second.Joined->Rows += candidate.Rows;
    candidate.Rows = 0;
  }
  groups.clear();
  std::erase_if(FCandidates, [](const auto& entry) { return entry.second.Rows == 0; });
  for (auto& [key, candidate] : parents) FCandidates.emplace(std::move(key), std::move(candidate));
  FoldCovered(FCandidates);

  std::vector<std::pair<const std::string*, TCandidate*>> ordered;
  ordered.reserve(FCandidates.size());
  for (auto& [key, candidate] : FCandidates) ordered.emplace_back(&key, &candidate);
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  result.Proposals.reserve(ordered.size());
  for (const auto& [key, candidate] : ordered) {
    result.ProposedRows += candidate->Rows;
    result.Proposals.push_back(TNoiseProposal{std::move(candidate->Pattern), candidate->Rows});
  }
  FCandidates.clear();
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

std::string CalibrationApplyProblem(const TNoiseCalibration& ACalibration) {
  if (ACalibration.ObjectRows == 0) return {};
  return "Nothing was added to the ignore list: programs, services or drivers changed between these snapshots, "
         "so the other changes may be theirs. Calibrate with a pair taken with nothing installed in between.";
}

void ApplyNoiseProposals(const std::string& AListPath, const std::vector<TNoiseProposal>& AProposals) {
  for (std::size_t i = 0; i < AProposals.size(); ++i) {
    try {
      TNoiseFilter::AddUserPattern(AListPath, AProposals[i].Pattern);
    } catch (const Exception& e) {
      throw Exception(Format("%lld of %lld patterns were added to the ignore list before this failure: ",
                             static_cast<long long>(i), static_cast<long long>(AProposals.size())) +
                      e.Message());
    }
  }
}

}  // namespace hx
