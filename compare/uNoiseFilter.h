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
  // Builds the rules: the built-in table, then the user's ignore list.
  TNoiseFilter();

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

  // AppDataFolder (created when missing) + separator + "ignore-list.txt".
  static std::string UserListPath();
  // Writes the explanatory header as the whole file when the list does not exist yet.
  static void EnsureUserList();
  // Appends one trimmed pattern as a line of its own; blank patterns change nothing.
  static void AddUserPattern(std::string_view Pattern);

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

  std::vector<TNoiseRule> FRules;
  std::vector<TCompiledRule> FCompiled;
};

// Whole-text match: "*" is any run of characters (none and "\" included), "?" exactly one
// UTF-16 code unit, anything else only itself, exactly. Callers lower-case both sides first.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS, HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG
// at the start of a path (ignoring case, whole or followed by "\") become HKLM, HKCU, HKU, HKCR
// and HKCC; any other text comes back unchanged.
std::string ShortRootPath(std::string_view path);

// The pattern proposed when the user asks to ignore a row: its item in short root form, and for
// a registry value the key that holds it.
std::string SuggestIgnorePattern(const TDiffRow& Row);

}  // namespace hx
