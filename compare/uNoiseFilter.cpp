#include "compare/uNoiseFilter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "compare/uIgnoreList.h"
#include "compare/uNoiseBuiltins.h"
#include "model/uPathPattern.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr const char* kFolderDateNote = "Folder date changed because something inside it changed";
constexpr const char* kUserRuleNote = "Your ignore list";
constexpr const char* kOwnFolderNote = "Halvexa's own data folder";
// The folders that hold the program's data folder: created with it by the first comparison that
// saves an ignore list, so they are no change of the user's. Only the folder itself: whatever
// else a user keeps in it stays visible. The data folder below is one of the built-in rules.
constexpr const char* kOwnParentFolders[] = {R"(*\appdata\local\quorvik)"};

// Only a folder's date changed: it was a folder in both snapshots and the attribute part of
// both details is the same.
bool IsFolderDateChange(const TDiffRow& row) {
  if (row.Category != dcFiles || row.Kind != dkModified || !SameTextAscii(row.DetailType, "Folder")) return false;
  const std::size_t oldAttr = row.OldValue.find("| Attr");
  const std::size_t newAttr = row.NewValue.find("| Attr");
  if (oldAttr == std::string::npos || newAttr == std::string::npos) return false;
  return std::string_view(row.OldValue).substr(oldAttr) == std::string_view(row.NewValue).substr(newAttr) &&
         StartsTextAscii(row.OldValue, "Folder |") && StartsTextAscii(row.NewValue, "Folder |");
}

// Most rules begin with a wildcard, so their only cheap test is the search for the anchor,
// and a hundred substring searches per row would cost more than the comparison that made the
// row. Each row therefore records which four-byte pieces its path holds, hashed into a bit
// set; a rule whose anchor begins or ends with a piece the path lacks cannot match. Bit 0 is
// always set and stands in for the rules that have no such piece to offer.
constexpr std::size_t kGramWords = 64;

uint32_t GramAt(std::string_view text, std::size_t at) {
  uint32_t gram;
  std::memcpy(&gram, text.data() + at, sizeof gram);
  return (gram * 0x9E3779B1u) >> 20;
}

void CollectGrams(std::string_view path, uint64_t* grams) {
  std::memset(grams, 0, kGramWords * sizeof(uint64_t));
  grams[0] = 1;
  for (std::size_t i = 0; i + 4 <= path.size(); ++i) {
    const uint32_t gram = GramAt(path, i);
    grams[gram >> 6] |= uint64_t{1} << (gram & 63);
  }
}

bool HasGram(const uint64_t* grams, uint32_t gram) { return (grams[gram >> 6] >> (gram & 63)) & 1; }

}  // namespace

bool IsOwnParentFolder(const TDiffRow& row, const std::string& matchPath) {
  if (row.Category != dcFiles || !SameTextAscii(row.DetailType, "Folder")) return false;
  for (const char* pattern : kOwnParentFolders)
    if (WildcardMatch(pattern, matchPath)) return true;
  return false;
}

TNoiseFilter::TNoiseFilter(std::string AUserListPath) : FUserListPath(std::move(AUserListPath)) { Reload(); }

void TNoiseFilter::Reload() {
  // Built aside and swapped in, so that a list that cannot be read leaves the rules as they were.
  std::vector<TNoiseRule> rules;
  std::vector<TCompiledRule> compiled;
  for (const TBuiltinNoiseRule& rule : BuiltinNoiseRules()) AddRule(rules, compiled, rule.Pattern, rule.Note);
  std::string text;
  if (!FUserListPath.empty() && ReadListText(FUserListPath, text))
    for (const std::string& line : ListPatternLines(text)) AddRule(rules, compiled, line, kUserRuleNote);
  FRules = std::move(rules);
  FCompiled = std::move(compiled);
}

void TNoiseFilter::AddRule(std::vector<TNoiseRule>& rules, std::vector<TCompiledRule>& compiled,
                           std::string_view pattern, std::string_view note) {
  std::string text = LowerAscii(TrimControl(pattern));
  while (!text.empty() && text.back() == '\\') text.pop_back();
  if (text.empty()) return;

  TNoiseRule rule;
  rule.Prefix = text.substr(0, text.find_first_of("*?"));
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("*?", start);
    if (end == std::string::npos) end = text.size();
    if (end - start > rule.Anchor.size()) rule.Anchor = text.substr(start, end - start);
    start = end + 1;
  }
  rule.Pattern = std::move(text);
  rule.Note = std::string(note);

  TCompiledRule fast;
  fast.NeedsUnits = NeedsCodeUnits(rule.Pattern);
  fast.Covering = rule.Pattern + "\\*";
  if (!fast.NeedsUnits) {
    fast.PrefixLength = static_cast<uint32_t>(rule.Prefix.size());
    fast.PrefixFirst = rule.Prefix.empty() ? '\0' : rule.Prefix.front();
    if (rule.Anchor.size() >= 4) {
      fast.AnchorGrams[0] = GramAt(rule.Anchor, 0);
      fast.AnchorGrams[1] = GramAt(rule.Anchor, rule.Anchor.size() - 4);
    }
  }
  rules.push_back(std::move(rule));
  compiled.push_back(std::move(fast));
}

// The byte tests stand for the code-unit tests of the rule's definition: a pattern of plain
// characters occurs in the path's bytes exactly where it occurs in its code units. Patterns
// holding unpaired surrogates skip them; the wildcard match alone then decides, as the prefix
// and the anchor are literal parts of the pattern that every match contains.
bool TNoiseFilter::Matches(std::size_t index, const TRowPath& path) const {
  const TCompiledRule& fast = FCompiled[index];
  const TNoiseRule& rule = FRules[index];
  if (!fast.NeedsUnits) {
    if (std::string_view(path.Text).substr(0, fast.PrefixLength) != rule.Prefix) return false;
    if (path.Text.find(rule.Anchor) == std::string::npos) return false;
  }
  const bool needsUnits = fast.NeedsUnits || path.NeedsUnits;
  // Most rows lie below the item a pattern names, so the covering form is tried first.
  return WildcardMatchUnits(fast.Covering, path.Text, needsUnits) || WildcardMatchUnits(rule.Pattern, path.Text, needsUnits);
}

void TNoiseFilter::Classify(TDiffRow& Row) const {
  TRowPath path;
  ClassifyWith(Row, path);
}

void TNoiseFilter::ClassifyAll(TDiffRowList& Rows) const {
  TRowPath path;
  for (const std::unique_ptr<TDiffRow>& row : Rows) {
    if (row->Hidden == hrBackground) {
      row->Hidden = hrNone;
      row->HideNote.clear();
    }
    ClassifyWith(*row, path);
  }
}

void TNoiseFilter::ClassifyWith(TDiffRow& row, TRowPath& path) const {
  if (row.Hidden != hrNone || (row.Category != dcFiles && row.Category != dcRegistry)) return;
  if (IsFolderDateChange(row)) {
    row.Hidden = hrBackground;
    row.HideNote = kFolderDateNote;
    return;
  }
  ShortRootLowerInto(row.Item, path.Text);
  path.NeedsUnits = NeedsCodeUnits(path.Text);
  if (IsOwnParentFolder(row, path.Text)) {
    row.Hidden = hrBackground;
    row.HideNote = kOwnFolderNote;
    return;
  }
  CollectGrams(path.Text, path.Grams);
  for (std::size_t i = 0; i < FCompiled.size(); ++i) {
    // The first look at a rule stays in this loop: for nearly every rule it is also the last.
    const TCompiledRule& fast = FCompiled[i];
    if (!HasGram(path.Grams, fast.AnchorGrams[0]) || !HasGram(path.Grams, fast.AnchorGrams[1])) continue;
    if (fast.PrefixLength > 0 && (path.Text.size() < fast.PrefixLength || path.Text[0] != fast.PrefixFirst)) continue;
    if (Matches(i, path)) {
      row.Hidden = hrBackground;
      row.HideNote = FRules[i].Note;
      return;
    }
  }
}

void TNoiseFilter::EnsureUserList(const std::string& AListPath) {
  if (FileExists(AListPath)) return;
  const std::string folder = ExtractFileDir(AListPath);
  if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
    throw Exception("The folder " + folder + " for the ignore list could not be created.");
  WriteListText(AListPath, IgnoreListHeader());
}

void TNoiseFilter::AddUserPattern(const std::string& AListPath, std::string_view Pattern) {
  const std::string pattern = TrimControl(Pattern);
  if (pattern.empty()) return;
  EnsureUserList(AListPath);
  const std::string& path = AListPath;
  std::string text;
  if (!ReadListText(path, text)) throw Exception("The ignore list " + path + " could not be read.");
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += pattern + "\r\n";
  WriteListText(path, text);
}

std::string SuggestIgnorePattern(const TDiffRow& Row) {
  std::string pattern = ShortRootPath(Row.Item);
  if (Row.Category == dcRegistry && !SameTextAscii(Row.DetailType, "Key")) {
    const std::size_t cut = pattern.rfind('\\');
    if (cut != std::string::npos && cut > 0) pattern.resize(cut);
  }
  return pattern;
}

}  // namespace hx
