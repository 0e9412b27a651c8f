#pragma once
// Noise calibration: from a pair of snapshots taken with nothing installed in between, the
// ignore patterns that would hide what still differs. Each visible file and registry row
// proposes what the Compare window would (SuggestIgnorePattern: the item, a value's key);
// several changed siblings give their common parent instead. A pattern is never proposed when
// it would reach too far: a drive or registry root, anything less than three levels deep, the
// user's profile folder, or a folder or key that many programs keep their own entries in (see
// uNoiseCalibration.cpp), since hiding that would hide the next installation's changes too.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compare/uNoiseFilter.h"
#include "model/uModels.h"

namespace hx {

struct TNoiseProposal {
  std::string Pattern;  // as it goes into the ignore list
  int64_t Rows = 0;     // visible rows of the comparison it hides
};

struct TNoiseCalibration {
  std::vector<TNoiseProposal> Proposals;  // ordered by pattern, ignoring ASCII case
  int64_t VisibleRows = 0;                // every visible row of the comparison
  int64_t ProposedRows = 0;               // the rows the proposals hide together
  int64_t KeptRows = 0;     // file and registry rows no safe pattern can take: they stay visible
  int64_t ObjectRows = 0;   // programs, services and drivers: no pattern ever hides them
};

// Collects the rows of one comparison and proposes the patterns for them.
class TNoiseProposer {
public:
  // The user's profile folders (C:\Users\me): never covered by a proposal, and the folders
  // directly in them and in their AppData are shared (where other programs keep their data).
  explicit TNoiseProposer(const std::vector<std::string>& AProfileFolders);

  // Rows that are hidden already (background, duplicate, one-sided hive) are passed over.
  void Add(const TDiffRow& ARow);
  // Hands over the proposals; the proposer is empty afterwards.
  TNoiseCalibration Finish();

  struct TCandidate {
    std::string Pattern;  // first spelling met, made writable as a line of the list
    int64_t Rows = 0;
    bool Allowed = false;
  };

private:
  std::vector<std::string> FProfiles;  // lower-cased, without trailing backslash
  std::unordered_map<std::string, TCandidate> FCandidates;  // by lower-cased pattern
  std::string FKey;  // reused from row to row
  int64_t FVisible = 0;
  int64_t FObjects = 0;

  // The candidate for the pattern (made writable, and taken when it is new), its Allowed
  // decided when it is first met.
  TCandidate& Candidate(std::string& pattern);
  bool IsAllowed(const std::string& lowerPattern) const;
  bool IsShared(const std::string& lowerPattern, const std::vector<std::string_view>& levels) const;
};

// Why the pair cannot calibrate anything, or empty text: snapshots of two computers, or of
// different items, differ by far more than background noise.
std::string CalibrationPairProblem(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer);

// Compares the pair as the Compare window does (the noise filter given marks what is hidden
// already) and proposes patterns for the rest. Progress reports the comparer's phases, then
// "Proposing patterns"; a cancel raises EScanCanceled. Any error of the comparison passes on.
TNoiseCalibration CalibrateNoise(const std::string& AOlderPath, const std::string& ANewerPath,
                                 const TNoiseFilter& AFilter, const std::vector<std::string>& AProfileFolders,
                                 const TSnapshotCancelFunc& ACancel = {}, const TSnapshotProgressProc& AProgress = {});

// "HKLM\SYSTEM\...\Video  (7 rows)": one proposal as a window's list or the console shows it.
std::string NoiseProposalText(const TNoiseProposal& AProposal);
// The lines under the proposals: how many rows they hide, and why the rest stays visible.
std::string NoiseCalibrationSummary(const TNoiseCalibration& ACalibration);

// Why the proposals should not go into the ignore list, or empty text: when programs, services
// or drivers changed, something was installed in between, and the other rows may be its own.
std::string CalibrationApplyProblem(const TNoiseCalibration& ACalibration);

// Appends every proposal to the ignore list at AListPath with AddUserPattern, in order.
// Raises when the list cannot be written, saying how many patterns were added before.
void ApplyNoiseProposals(const std::string& AListPath, const std::vector<TNoiseProposal>& AProposals);

}  // namespace hx
