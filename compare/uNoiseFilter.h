#pragma once
// Recognises the changes Windows makes on its own so that they can be kept out of sight
// without being dropped: folders whose only change is their date, a built-in table of
// patterns, and the user's ignore list (a text file of patterns in the user data folder).
// Rows the comparer already marked as duplicate views or one-sided hives keep their reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"
#include "model/uPathPattern.h"  // WildcardMatch, ShortRootPath: the patterns the rules are written in

namespace hx {

// One compiled pattern. Pattern is trimmed, ASCII lower-cased and stripped of trailing "\";
// Prefix is its text before the first wildcard and Anchor its longest wildcard-free piece,
// the two cheap tests that turn a rule down before the wildcard match runs.
struct TNoiseRule {
  std::string Pattern;
  std::string Prefix;
  std::string Anchor;
  std::string Note;
};

class TNoiseFilter {
public:
  // Builds the rules: the built-in table, then the user's ignore list at AUserListPath (none when
  // empty). The settings layer knows where the list lives; the filter only reads it.
  explicit TNoiseFilter(std::string AUserListPath = {});

  // Rebuilds the rules from scratch, reading the ignore list again. A missing list means no
  // user rules; an existing list that cannot be read raises.
  void Reload();

  // Marks one row hrBackground with the reason, unless it is already hidden for another
  // reason or is not a file or registry row.
  void Classify(TDiffRow& Row) const;
  // Classifies every row again: an earlier background mark is forgotten first, so rows that
  // a removed pattern used to hide become visible; other hide reasons stay.
  void ClassifyAll(TDiffRowList& Rows) const;

  const std::vector<TNoiseRule>& Rules() const { return FRules; }

  const std::string& UserListPath() const { return FUserListPath; }
  // Writes the explanatory header as the whole file when the list does not exist yet, creating
  // its folder first.
  static void EnsureUserList(const std::string& AListPath);
  // Appends one trimmed pattern as a line of its own; blank patterns change nothing. The rules of
  // a filter already built stay as they are until Reload.
  static void AddUserPattern(const std::string& AListPath, std::string_view Pattern);

private:
  // What each rule keeps beside its public fields to be tried quickly; see uNoiseFilter.cpp.
  // The first four fields are all that most rules ever get asked, so they come first.
  struct TCompiledRule {
    uint32_t AnchorGrams[2] = {0, 0};
    uint32_t PrefixLength = 0;
    char PrefixFirst = 0;
    bool NeedsUnits = false;
    std::string Covering;  // Pattern + "\*": a pattern also covers everything below it
  };
  // One row's match path and what the rules test it with, reused from row to row.
  struct TRowPath {
    std::string Text;
    bool NeedsUnits = false;
    uint64_t Grams[64] = {};
  };

  static void AddRule(std::vector<TNoiseRule>& rules, std::vector<TCompiledRule>& compiled,
                      std::string_view pattern, std::string_view note);
  bool Matches(std::size_t index, const TRowPath& path) const;
  void ClassifyWith(TDiffRow& row, TRowPath& path) const;

  std::string FUserListPath;
  std::vector<TNoiseRule> FRules;
  std::vector<TCompiledRule> FCompiled;
};

// The pattern proposed when the user asks to ignore a row: its item in short root form, and for
// a registry value the key that holds it.
std::string SuggestIgnorePattern(const TDiffRow& Row);

}  // namespace hx
