#include "compare/uNoiseFilter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/uSettings.h"
#include "compare/uIgnoreList.h"
#include "compare/uNoiseBuiltins.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr const char* kFolderDateNote = "Folder date changed because something inside it changed";
constexpr const char* kUserRuleNote = "Your ignore list";
constexpr const char* kIgnoreListName = "ignore-list.txt";

// Written without a branch so that a loop over a whole path vectorises.
char LowerAscii(char c) {
  return static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26 ? 0x20 : 0));
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Characters that take two UTF-16 code units (four UTF-8 bytes) and unpaired surrogates
// (ED A0..BF) are the only ones for which one UTF-8 character is not one code unit of one
// character. Text free of both can be matched byte by byte.
bool NeedsCodeUnits(std::string_view text) {
  unsigned char highest = 0;
  for (char c : text) highest = std::max(highest, static_cast<unsigned char>(c));
  if (highest < 0xED) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) return true;
    if (c == 0xED && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xA0) return true;
  }
  return false;
}

// The stride of "?" and of a star's retry: one code unit, which in UTF-8 text without
// four-byte characters is one whole character.
struct TUtf8Units {
  static std::size_t Step(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : 3;
    return length < text.size() - at ? length : text.size() - at;
  }
};
struct TUtf16Units {
  static std::size_t Step(std::u16string_view, std::size_t) { return 1; }
};

// Backtracking to the last star only: a later star makes every earlier choice final, so no
// deeper history is needed.
template <typename Units, typename View>
bool MatchUnits(View pattern, View text) {
  constexpr std::size_t kNone = View::npos;
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starP = kNone;
  std::size_t starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      t += Units::Step(text, t);
      ++p;
    } else if (p < pattern.size() && pattern[p] != '*' && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != kNone) {
      p = starP + 1;
      starT += Units::Step(text, starT);
      // An attempt can only get past its first character where the text holds the literal that
      // follows the star, so the attempts in between are skipped; a literal after a star begins
      // a character, so this lands on a character boundary.
      if (p < pattern.size() && pattern[p] != '?' && pattern[p] != '*') {
        starT = text.find(pattern[p], starT);
        if (starT == kNone) return false;
      }
      t = starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchText(std::string_view pattern, std::string_view text, bool needsUnits) {
  if (needsUnits)
    return MatchUnits<TUtf16Units, std::u16string_view>(Utf8ToUtf16(pattern), Utf8ToUtf16(text));
  return MatchUnits<TUtf8Units, std::string_view>(pattern, text);
}

// The root whose long name begins the path, whole or followed by "\". No long name begins
// another, so the order of trying them does not matter.
std::optional<TRegRoot> LongRootOf(std::string_view path) {
  for (TRegRoot root : kAllRegRoots) {
    const std::string_view name = RegRootLongName(root);
    if (StartsTextAscii(path, name) && (path.size() == name.size() || path[name.size()] == '\\')) return root;
  }
  return std::nullopt;
}

// ShortRootPath and lower-casing in one pass, into a buffer the caller reuses.
void MatchPathInto(std::string_view item, std::string& path) {
  path.clear();
  if (const std::optional<TRegRoot> root = LongRootOf(item)) {
    path = RegRootShortName(*root);
    item.remove_prefix(std::strlen(RegRootLongName(*root)));
  }
  path.append(item);
  for (char& c : path) c = LowerAscii(c);
}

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

TNoiseFilter::TNoiseFilter() { Reload(); }

void TNoiseFilter::Reload() {
  // Built aside and swapped in, so that a list that cannot be read leaves the rules as they were.
  std::vector<TNoiseRule> rules;
  std::vector<TCompiledRule> compiled;
  for (const TBuiltinNoiseRule& rule : BuiltinNoiseRules()) AddRule(rules, compiled, rule.Pattern, rule.Note);
  std::string text;
  if (ReadListText(UserListPath(), text))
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
  return MatchText(fast.Covering, path.Text, needsUnits) || MatchText(rule.Pattern, path.Text, needsUnits);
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
  MatchPathInto(row.Item, path.Text);
  path.NeedsUnits = NeedsCodeUnits(path.Text);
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

std::string TNoiseFilter::UserListPath() {
  std::string folder = AppDataFolder();
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  return folder + kIgnoreListName;
}

void TNoiseFilter::EnsureUserList() {
  const std::string path = UserListPath();
  if (!FileExists(path)) WriteListText(path, IgnoreListHeader());
}

void TNoiseFilter::AddUserPattern(std::string_view Pattern) {
  const std::string pattern = TrimControl(Pattern);
  if (pattern.empty()) return;
  EnsureUserList();
  const std::string path = UserListPath();
  std::string text;
  if (!ReadListText(path, text)) throw Exception("The ignore list " + path + " could not be read.");
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += pattern + "\r\n";
  WriteListText(path, text);
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  return MatchText(pattern, text, NeedsCodeUnits(pattern) || NeedsCodeUnits(text));
}

std::string ShortRootPath(std::string_view path) {
  if (const std::optional<TRegRoot> root = LongRootOf(path))
    return RegRootShortName(*root) + std::string(path.substr(std::strlen(RegRootLongName(*root))));
  return std::string(path);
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
