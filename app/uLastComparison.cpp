/*
 * Makes the record of a finished comparison and the texts that present it. MakeLastComparison
 * walks the rows once and fills a TLastComparison; NameWithTime, CountText and TookText turn
 * values such as its fields into text, and ProgramBaseName shortens a program name for searching.
 * The time and thousands separators are asked of the system at each call.
 */
#include "app/uLastComparison.h"

#include <cmath>
#include <vector>

#include "app/uDateNumber.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"

namespace hx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A digit at the start is enough, so "2.3.1", "v2" and "64-bit" are version words, and so is
// "3rd".
bool IsVersionWord(std::string_view AWord) {
  const std::string word = LowerAscii(AWord);
  if (word.empty()) return false;
  return IsDigit(word[0]) || (word.size() >= 2 && word[0] == 'v' && IsDigit(word[1])) || word == "x64" ||
         word == "x86" || word == "64-bit" || word == "32-bit";
}

}  // namespace

std::string ProgramBaseName(std::string_view AName) {
  std::string_view name = AName;
  if (const std::size_t bracket = name.find(" ("); bracket != std::string_view::npos) name = name.substr(0, bracket);
  name = TrimControlView(name);
  // The first word is kept even when it looks like a version: "2048 1.5 (x64)" is cut to "2048
  // 1.5" at the bracket and then to "2048".
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t space = name.find(' ', start);
    words.push_back(name.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  while (words.size() > 1 && IsVersionWord(words.back())) words.pop_back();
  std::string result;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) result += ' ';
    result += words[i];
  }
  return result;
}

std::string NameWithTime(const std::string& AName, double AWhen) {
  // Written as a negation so that a NaN also returns the plain name.
  if (!(AWhen > 0)) return AName;
  int hour = 0, minute = 0;
  NumberToTimeOfDay(AWhen, hour, minute);
  return AName + " (" + Format("%02d", hour) + System().TimeSeparator() + Format("%02d", minute) + ")";
}

std::string TookText(int32_t ASeconds) {
  // 125 seconds give "2 min 5 s", and exactly 60 give "1 min 0 s".
  if (ASeconds >= 60) return Format("%d min %d s", ASeconds / 60, ASeconds % 60);
  return Format("%d s", ASeconds);
}

std::string CountText(int64_t AValue) { return FormatCount(AValue, System().ThousandSeparator()); }

TLastComparison MakeLastComparison(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer, const TDiffRowList& ARows,
                                   double AElapsedSeconds) {
  TLastComparison last;
  last.Valid = true;
  last.PathA = AOlder.FilePath;
  last.PathB = ANewer.FilePath;
  last.NameA = AOlder.Name;
  last.NameB = ANewer.Name;
  last.WhenA = DateTimeToNumber(AOlder.CreatedLocal);
  last.WhenB = DateTimeToNumber(ANewer.CreatedLocal);
  bool programFound = false;
  for (const auto& row : ARows) {
    // A hidden row is counted as Hidden alone and cannot supply the program name either.
    if (row->Hidden != hrNone) {
      ++last.Hidden;
      continue;
    }
    switch (row->Kind) {
      case dkAdded: ++last.Added; break;
      case dkRemoved: ++last.Removed; break;
      case dkModified: ++last.Changed; break;
    }
    if (!programFound && row->Category == dcPrograms && row->Kind != dkModified) {
      last.ProgramName = row->Item;
      programFound = true;
    }
  }
  // Rounded to the nearest second, so 59.5 is stored as 60 and 0.4 as 0.
  last.Seconds = static_cast<int32_t>(std::llround(AElapsedSeconds));
  return last;
}

std::string DifferentScopeQuestion(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer) {
  return "These snapshots recorded different items:\r\n\r\n" + AOlder.Name + ": " + AOlder.ScopeDescription + "\r\n" +
         ANewer.Name + ": " + ANewer.ScopeDescription +
         "\r\n\r\nEverything recorded in only one of them will show as added or removed, which can be a very long "
         "list. Compare anyway?";
}

std::string ReportFileName(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer) {
  // The extension is added after the cleaning, so nothing done to the name can alter it.
  return SanitizeFileName("Halvexa changes - " + AOlder.Name + " to " + ANewer.Name) + ".html";
}

}  // namespace hx
