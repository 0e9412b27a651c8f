/*
 * Rates registry search hits by whether the program they belong to still seems to be present, and
 * preselects those that look like leftovers. RateHits first folds hits inside COM classes into one
 * hit per class, then has a TRater judge each hit from its key path and the file paths found in
 * it. Along the way the rater collects folders that are gone, which FindRelatedClasses uses to add
 * more classes; FindDeviceEntries then adds device entries of classes rated as leftovers. A last
 * pass tests whether each entry could be deleted.
 */
#include "regfind/uHitRater.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "work/uWorker.h"
#include "model/uPathPattern.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"
#include "platform/uAsciiCase.h"

namespace hx {
namespace {

// --- Windows-owned places, matched against short-root, lower-cased key paths.

// Windows' own records of what was run or opened.
constexpr const char* kHistoryPatterns[] = {
    "*\\microsoft\\windows\\shell\\muicache",
    "*\\microsoft\\windows\\shell\\bagmru",
    "*\\microsoft\\windows\\shell\\bags",
    "*\\currentversion\\explorer\\userassist",
    "*\\currentversion\\explorer\\featureusage",
    "*\\currentversion\\explorer\\recentdocs",
    "*\\currentversion\\explorer\\comdlg32",
    "*\\currentversion\\explorer\\typedpaths",
    "*\\currentversion\\explorer\\runmru",
    "*\\currentversion\\explorer\\startpage",
    "*\\currentversion\\explorer\\startpage2",
    "*\\currentversion\\explorer\\modules",
    "*\\currentversion\\explorer\\taskband",
    "*\\currentversion\\explorer\\fileexts",
    "*\\currentversion\\explorer\\recentapps",
    "*\\currentversion\\explorer\\sessioninfo",
    "*\\appcompatflags\\compatibility assistant",
    "*\\control panel\\notifyiconsettings",
    "*\\currentversion\\search\\jumplistdata",
    "*\\currentversion\\ufh",
    "*\\currentversion\\start\\tileproperties",
    "*\\currentversion\\cloudstore",
    "*\\currentversion\\pushnotifications",
    "*\\currentversion\\notifications",
    "hklm\\system\\*\\services\\bam",
    "hklm\\system\\*\\services\\dam",
    "*\\internet explorer\\lowregistry\\audio",
};

constexpr const char* kSystemConfigurationReason =
    "Windows system configuration (services, drivers, devices). Remove the program with its own uninstaller or "
    "tools instead.";
constexpr const char* kInternalReason = "Windows internal data.";
constexpr const char* kInstallerReason =
    "Windows Installer's records. Editing them can stop other programs from repairing or uninstalling.";
constexpr const char* kScheduleReason = "Scheduled task. Remove it in Task Scheduler instead.";
constexpr const char* kFrameKeyReason =
    "Part of the registry's own structure, which Windows and every program share. Remove the program's own keys "
    "inside it instead.";
constexpr const char* kPolicyReason = "Policy setting, usually set by Windows or an administrator.";

struct TLeaveAloneRule {
  const char* Pattern;
  const char* Reason;
};

// Tried from top to bottom; the first rule that covers a path supplies the reason.
constexpr TLeaveAloneRule kLeaveAloneRules[] = {
    {"hklm\\system", kSystemConfigurationReason},
    {"hklm\\components", kInternalReason},
    {"hklm\\drivers", kInternalReason},
    {"hklm\\bcd00000000", kInternalReason},
    {"hklm\\sam", kInternalReason},
    {"hklm\\security", kInternalReason},
    {"hklm\\hardware", kInternalReason},
    {"hklm\\schema", kInternalReason},
    {"hklm\\elam", kInternalReason},
    {"*\\software\\microsoft\\windows\\currentversion\\installer", kInstallerReason},
    {"*\\software\\classes\\installer", kInstallerReason},
    {"*\\software\\microsoft\\installer", kInstallerReason},
    {"hklm\\software\\microsoft\\windows nt\\currentversion\\schedule", kScheduleReason},
    {"*\\software\\policies", kPolicyReason},
    {"*\\currentversion\\policies", kPolicyReason},
    {"*\\currentversion\\component based servicing", kInternalReason},
    {"*\\currentversion\\appx", kInternalReason},
    {"*\\currentversion\\sidebyside", kInternalReason},
    {"*\\currentversion\\winevt", kInternalReason},
    {"*\\microsoft\\windows defender", kInternalReason},
    {"*\\windows nt\\currentversion\\profilelist", kInternalReason},
};

// Registrations that several programs may share.
constexpr const char* kSharedRegistrationPatterns[] = {
    "*\\classes\\clsid",     "*\\classes\\wow6432node\\clsid",     "*\\classes\\typelib",
    "*\\classes\\interface", "*\\classes\\wow6432node\\interface", "*\\classes\\appid",
    "*\\classes\\.*",
};

// Lies below hklm\system, which the leave-alone rules cover, so Rate has to test this pattern
// before them.
constexpr const char* kFirewallRulePattern =
    "hklm\\system\\*\\services\\sharedaccess\\parameters\\firewallpolicy\\firewallrules";

// Keys whose values name a program's files even when the word is not in them.
constexpr const char* kUninstallEntryPattern = "*\\currentversion\\uninstall\\*";
constexpr const char* kAppPathsEntryPattern = "*\\currentversion\\app paths\\*";

// Where a path stops once its file name is complete.
constexpr const char* kKnownExtensions[] = {
    "exe", "dll", "lnk", "ico", "sys", "ocx", "cpl", "msc", "chm",
    "txt", "ini", "bat", "cmd", "msi", "scr", "ax",  "com", "url",
};

// Searched in this order, and the first entry whose name matches ends the search.
constexpr const char* kUninstallRoots[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};

// Written without a trailing backslash, in the form that SplitClassPath gives as RootPart, because
// FindDeviceEntries compares the two, ignoring case.
constexpr const char* kClassesRoots[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node",
    "HKEY_CURRENT_USER\\Software\\Classes",
};

// The class whose Instance subkey lists the audio/video device categories.
constexpr const char* kDeviceCategoryClass = "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}";

constexpr const char* kCancelledMessage = "The search was cancelled.";
constexpr const char* kProtectedSentence = " Protected: Regedit will probably not be allowed to remove it.";

// The rights Regedit needs to remove the entry: a key with KEY_READ | KEY_SET_VALUE | DELETE, a
// value with KEY_QUERY_VALUE | KEY_SET_VALUE on the key that holds it.
constexpr uint32_t kKeyDeleteAccess = 0x3001B;
constexpr uint32_t kValueDeleteAccess = 3;

// Levels below the hit key; the key itself is level 0.
constexpr int kKeyHitDepth = 6;
// Shared by the whole walk below one key. Every attempt to read a value costs one, including
// failed ones and the one that finds the end.
constexpr int kValueBudget = 2000;
// Tested between values, so a single value naming several paths can take the list a little past
// it.
constexpr std::size_t kPathLimit = 50;
constexpr uint32_t kValueNameChars = 16384;
// A value with more data than this is skipped by CollectKeyPaths, not read in part.
constexpr uint32_t kValueDataBytes = 8192;
// Roomy enough for any key name, which the registry limits to 255 characters.
constexpr uint32_t kSubkeyNameChars = 512;
constexpr std::size_t kExpandBufferChars = 4096;
constexpr std::size_t kStatusEvery = 50;

// --- Text helpers. Simple case folding keeps one UTF-16 unit per unit, so positions found in a
// folded copy hold in the original.

std::u16string Fold(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = SimpleUpperCase(unit);
  return folded;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Most key paths and file paths are ASCII, and there simple folding is A-Z folding: done in
// place, without converting first.
std::u16string Fold(std::string_view text) {
  // Folding works on UTF-16 units, so text outside ASCII has to be converted first.
  if (!IsAscii(text)) return Fold(std::u16string_view(Utf8ToUtf16(text)));
  std::u16string folded(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) folded[i] = static_cast<char16_t>(UpperAsciiChar(text[i]));
  return folded;
}

bool SameTextFold(std::string_view a, std::string_view b) {
  // One text outside ASCII sends both through Fold, since comparing bytes would miss the case
  // pairs of other alphabets.
  if (!IsAscii(a) || !IsAscii(b)) return Fold(a) == Fold(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) return false;
  }
  return true;
}

bool StartsTextFold(std::string_view text, std::string_view prefix) {
  if (IsAscii(text) && IsAscii(prefix)) {
    return text.size() >= prefix.size() && SameTextFold(text.substr(0, prefix.size()), prefix);
  }
  // The lengths are compared after folding, in UTF-16 units, because upper and lower case of a
  // letter can differ in UTF-8 length.
  const std::u16string folded = Fold(text);
  const std::u16string start = Fold(prefix);
  return folded.size() >= start.size() && folded.compare(0, start.size(), start) == 0;
}

std::string Quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result.append(1, '"').append(text).append(1, '"');
  return result;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point that starts at index, or (reading backwards) that ends at index.
char32_t CodePointAt(std::u16string_view text, std::size_t index) {
  const char16_t unit = text[index];
  if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1])) {
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
  }
  // An unpaired surrogate is returned as it is.
  return unit;
}

char32_t CodePointEndingAt(std::u16string_view text, std::size_t index) {
  const char16_t unit = text[index];
  if (IsLowSurrogate(unit) && index > 0 && IsHighSurrogate(text[index - 1])) return CodePointAt(text, index - 1);
  return unit;
}

bool IsDecimalDigitChar(char32_t c) { return c >= U'0' && c <= U'9'; }

// A drive letter is any letter; letters and digits of every script count as word characters.
bool IsLetterChar(char32_t c) { return IsLetterOrDigitChar(c) && !IsDecimalDigitChar(c); }

// Spaces do not end a path, since folder names contain them; CutAfterExtension16 removes trailing
// arguments later. The comma does, so "C:\App\a.exe,0" ends before the icon number.
bool IsPathEnd(char16_t unit) {
  switch (unit) {
    case u'\0':
    case u'\n':
    case u'\r':
    case u'"':
    case u'*':
    case u',':
    case u';':
    case u'<':
    case u'>':
    case u'?':
    case u'|':
      return true;
    default:
      return false;
  }
}

// A letter, a colon and a backslash, not glued to a word before it.
bool IsPathStart(std::u16string_view text, std::size_t index) {
  // Reads two units past index, so the caller must make sure they exist, as the loop in
  // ExtractPaths does.
  if (text[index + 1] != u':' || text[index + 2] != u'\\') return false;
  if (!IsLetterChar(text[index])) return false;
  // "(C:\" starts a path, but "abC:\" does not, because its C belongs to a word.
  return index == 0 || !IsLetterOrDigitChar(CodePointEndingAt(text, index - 1));
}

// Compares exactly; for a match that ignores case, the caller passes lower-cased text, as
// CutAfterExtension16 does.
bool MatchesAsciiAt(std::u16string_view text, std::size_t index, std::string_view ascii) {
  if (index + ascii.size() > text.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (text[index + i] != static_cast<char16_t>(ascii[i])) return false;
  }
  return true;
}

// Cuts a command line down to its file. The first known extension not followed by a letter or
// digit ends the path: "C:\App\tool.exe /x" becomes "C:\App\tool.exe".
std::u16string CutAfterExtension16(std::u16string_view text) {
  std::u16string lower(text);
  // Only A-Z change, unit for unit, so positions in the lower-cased copy hold in text.
  for (char16_t& unit : lower) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  for (std::size_t dot = lower.find(u'.'); dot != std::u16string::npos; dot = lower.find(u'.', dot + 1)) {
    for (std::string_view extension : kKnownExtensions) {
      if (!MatchesAsciiAt(lower, dot + 1, extension)) continue;
      const std::size_t after = dot + 1 + extension.size();
      // In "info.company" the letter p after "com" shows that the extension is a longer one, so
      // the search goes on.
      if (after >= lower.size() || !IsLetterOrDigitChar(CodePointAt(lower, after))) {
        return std::u16string(text.substr(0, after));
      }
    }
  }
  // No known extension was found, so the text is cut at the first argument that starts with a
  // slash or a dash: "C:\Tools\run -quiet" leaves "C:\Tools\run". Without either, it stays whole.
  std::u16string_view cut = text;
  cut = cut.substr(0, cut.find(u" /"));
  cut = cut.substr(0, cut.find(u" -"));
  return std::u16string(cut);
}

// Every occurrence of what (ignoring case) replaced by with.
std::string ReplaceAllFold(std::string_view text, std::string_view what, std::string_view with) {
  const std::u16string original = Utf8ToUtf16(text);
  const std::u16string folded = Fold(std::u16string_view(original));
  const std::u16string pattern = Fold(what);
  // An empty pattern would match at every position without moving on, and the loop would not end.
  if (pattern.empty()) return std::string(text);
  const std::u16string replacement = Utf8ToUtf16(with);
  std::u16string result;
  std::size_t from = 0;
  // Searches the folded copy but copies from the original, so the text between matches keeps its
  // case.
  for (std::size_t at = folded.find(pattern); at != std::u16string::npos; at = folded.find(pattern, from)) {
    result.append(original, from, at - from);
    result.append(replacement);
    from = at + pattern.size();
  }
  // The pattern is not empty, so from is still 0 only if nothing matched; the text then goes back
  // without a second conversion.
  if (from == 0) return std::string(text);
  result.append(original, from, std::u16string::npos);
  return Utf16ToUtf8(result);
}

bool ContainsFold(std::string_view text, std::string_view what) {
  return Fold(text).find(Fold(what)) != std::u16string::npos;
}

// --- File system.

bool AttributesOf(std::string_view path, uint32_t& attributes) {
  // 0 is success; with any other code the entry counts as not there.
  return FileSystem().GetAttributes(path, attributes) == 0;
}

bool IsExistingFolder(std::string_view path) {
  uint32_t attributes = 0;
  return AttributesOf(path, attributes) && (attributes & kFileAttributeDirectory) != 0;
}

bool IsExistingEntry(std::string_view path) {
  uint32_t attributes = 0;
  return AttributesOf(path, attributes);
}

// A dot anywhere in the name part marks a file extension.
bool HasFileExtension(std::string_view path) { return ExtractFileName(path).find('.') != std::string::npos; }

// --- Registry.

// The key's own name: what follows the last backslash or colon.
std::string KeyName(std::string_view keyPath) {
  const std::size_t cut = keyPath.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? keyPath : keyPath.substr(cut + 1));
}

std::vector<std::string> ListSubkeys(TRegHandle key) {
  std::vector<std::string> names;
  std::string name;
  // Collects all names before the caller works on them, and stops at the first code other than 0,
  // whether that is the end or an error.
  for (uint32_t index = 0; Registry().EnumKey(key, index, kSubkeyNameChars, name) == 0; ++index) {
    names.push_back(name);
  }
  return names;
}

void PollCancel(TWorkContext* ctx) {
  // Cancelling leaves by exception, so it passes through every caller up to the one that started
  // the search.
  if (ctx && ctx->Cancelled()) throw EScanCanceled(kCancelledMessage);
}

// A table pattern with its "and everything below" form made once, since every hit is tried
// against every table.
struct TCoverPattern {
  explicit TCoverPattern(std::string_view pattern) : Key(pattern), Below(Key + "\\*") {}
  // The second form requires a backslash, so a pattern ending in "\bags" covers "\bags\1" but not
  // "\bagsold".
  bool Covers(std::string_view path) const { return WildcardMatch(Key, path) || WildcardMatch(Below, path); }

  std::string Key;
  std::string Below;
};

struct TLeaveAlonePattern {
  TCoverPattern Pattern;
  const char* Reason;
};

struct TRuleTables {
  std::vector<TCoverPattern> History;
  std::vector<TLeaveAlonePattern> LeaveAlone;
  std::vector<TCoverPattern> SharedRegistration;
  TCoverPattern FirewallRule{kFirewallRulePattern};
  TCoverPattern UninstallEntry{kUninstallEntryPattern};
  TCoverPattern AppPathsEntry{kAppPathsEntryPattern};

  TRuleTables() {
    for (const char* pattern : kHistoryPatterns) History.emplace_back(pattern);
    for (const TLeaveAloneRule& rule : kLeaveAloneRules)
      LeaveAlone.push_back({TCoverPattern(rule.Pattern), rule.Reason});
    for (const char* pattern : kSharedRegistrationPatterns) SharedRegistration.emplace_back(pattern);
  }
};

const TRuleTables& RuleTables() {
  // Built on the first call and shared from then on; nothing changes it afterwards.
  static const TRuleTables tables;
  return tables;
}

bool AnyCovers(const std::vector<TCoverPattern>& patterns, std::string_view path) {
  for (const TCoverPattern& pattern : patterns) {
    if (pattern.Covers(path)) return true;
  }
  return false;
}

void SetRating(TRegHit& hit, TRegRating rating, std::string reason) {
  hit.Rating = rating;
  hit.Reason = std::move(reason);
}

// What the paths found for one hit say about it.
struct TEvidence {
  std::string Existing;      // the first that exists
  std::string Gone;          // the first that is gone
  std::string DriveMissing;  // the first whose drive is not connected
};

}  // namespace

// --- TPathList

bool TPathList::Add(std::string_view Text) {
  // Duplicates are found by the folded text, while the list keeps the first spelling. The result
  // tells callers whether the text was new, which FindRelatedClasses relies on.
  if (!FKeys.insert(Fold(Text)).second) return false;
  FItems.emplace_back(Text);
  return true;
}

bool TPathList::Contains(std::string_view Text) const { return FKeys.count(Fold(Text)) != 0; }

// --- Free operations

TPathState PathState(std::string_view Path) {
  const std::u16string units = Utf8ToUtf16(Path);
  // The first three units, such as C:\, are the drive's root. It is tested first, so that a file
  // on an unplugged drive is not reported as gone.
  if (!IsExistingFolder(Utf16ToUtf8(std::u16string_view(units).substr(0, 3)))) return psDriveMissing;
  return IsExistingEntry(Path) ? psExists : psGone;
}

const char* LeaveAloneReason(std::string_view KeyPath) {
  // The patterns are written in lower case with short root names, so the path has to be brought
  // into that form first.
  const std::string patternPath = LowerAscii(ShortRootPath(KeyPath));
  for (const TLeaveAlonePattern& rule : RuleTables().LeaveAlone)
    if (rule.Pattern.Covers(patternPath)) return rule.Reason;
  return nullptr;
}

std::string CutAfterExtension(std::string_view Text) { return Utf16ToUtf8(CutAfterExtension16(Utf8ToUtf16(Text))); }

namespace {

// The parts are views into PatternPath, which must outlive them. An empty path gives one empty
// part, so the result always has an element.
std::vector<std::string_view> PathParts(std::string_view PatternPath) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t cut = PatternPath.find('\\', from);
    parts.push_back(PatternPath.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
    if (cut == std::string_view::npos) break;
    from = cut + 1;
  }
  return parts;
}

bool IsOneOf(std::string_view part, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), part) != names.end();
}

}  // namespace

// Tells whether a path is one of the shared branches that many programs keep their keys in.
// Expects a lower-cased path with a short root name, as Rate makes it.
bool IsRegistryFrameKey(std::string_view PatternPath) {
  std::vector<std::string_view> parts = PathParts(PatternPath);
  // A user's hive starts below its SID.
  const std::size_t hive = !parts.empty() && parts[0] == "hku" ? 2 : 1;
  // A root and the keys directly below it always count: hklm\software has 2 parts with hive 1, and
  // hku\SID\software has 3 with hive 2.
  if (parts.size() <= hive + 1) return true;
  std::vector<std::string_view> rest(parts.begin() + static_cast<std::ptrdiff_t>(hive), parts.end());
  // Below the first level, only the software branch has further frame keys.
  if (rest[0] != "software") return false;
  rest.erase(rest.begin());
  // Drops the 32-bit branch, so that hklm\software\wow6432node\microsoft is judged just like
  // hklm\software\microsoft.
  if (!rest.empty() && rest[0] == "wow6432node") rest.erase(rest.begin());
  // The same for classes\wow6432node\clsid, which is then judged as classes\clsid. With only those
  // two parts left, nothing is lost, as one part "classes" is a frame key as well.
  if (rest.size() >= 2 && rest[0] == "classes" && rest[1] == "wow6432node") rest.erase(rest.begin() + 1);
  if (rest.size() == 1) return IsOneOf(rest[0], {"microsoft", "classes", "policies", "wow6432node"});
  if (rest.size() == 2 && rest[0] == "classes")
    return IsOneOf(rest[1], {"clsid", "wow6432node", "typelib", "interface", "appid", "*", "applications",
                             "directory", "folder", "drive", "allfilesystemobjects", "systemfileassociations"});
  if (rest.size() == 2 && rest[0] == "microsoft") return IsOneOf(rest[1], {"windows", "windows nt"});
  if (rest.size() == 3 && rest[0] == "microsoft")
    return IsOneOf(rest[1], {"windows", "windows nt"}) && rest[2] == "currentversion";
  // Empty only when the path ended at software\wow6432node, which is itself a frame key. Anything
  // else left here belongs to a program.
  return rest.empty();
}

// Accepts a key one or two levels below Software, the usual places for a vendor and its product.
// hkcu\software\vendor\app passes; a key inside app does not.
bool IsProgramSettingsKey(std::string_view PatternPath) {
  const std::vector<std::string_view> parts = PathParts(PatternPath);
  // The part is looked for at the first three positions only: 1 below hklm or hkcu, 2 below
  // hku\SID.
  std::size_t software = 0;
  while (software < 3 && software < parts.size() && parts[software] != "software") ++software;
  if (software >= 3 || software >= parts.size()) return false;
  std::size_t vendor = software + 1;
  if (vendor < parts.size() && parts[vendor] == "wow6432node") ++vendor;
  if (vendor >= parts.size()) return false;
  // These branches belong to Windows or are shared, so a key in them is not one program's
  // settings.
  if (parts[vendor] == "microsoft" || parts[vendor] == "classes" || parts[vendor] == "policies") return false;
  // Counts the vendor's own part: in hku\SID\software\vendor\app it stands at index 3 of 5 parts,
  // which gives 2.
  const std::size_t below = parts.size() - vendor;
  return below == 1 || below == 2;
}

bool PathCovers(std::string_view Pattern, std::string_view Path) { return TCoverPattern(Pattern).Covers(Path); }

// Cuts a path at its COM class. HKEY_CURRENT_USER\Software\Classes\CLSID\{X}\InprocServer32 gives
// RootPart up to Classes, ClassId {X}, ClassKey up to and including {X}, and Rest \InprocServer32.
// All parts are empty when the path holds no class.
TClassPath SplitClassPath(std::string_view Path) {
  static constexpr std::string_view kClassMarker = "\\CLASSES\\CLSID\\{";
  static constexpr std::string_view kWowClassMarker = "\\CLASSES\\WOW6432NODE\\CLSID\\{";
  static constexpr std::string_view kClsidPart = "\\CLSID\\{";
  // Upper-casing A-Z keeps every byte in place, so offsets found here are used to cut the original
  // Path.
  const std::string upper = UpperAscii(Path);
  std::size_t marker = upper.find(kClassMarker);
  std::size_t markerSize = kClassMarker.size();
  if (marker == std::string::npos) {
    marker = upper.find(kWowClassMarker);
    markerSize = kWowClassMarker.size();
  }
  if (marker == std::string::npos) return {};
  // The marker ends with the opening brace, and this is its position.
  const std::size_t brace = marker + markerSize - 1;
  const std::size_t close = upper.find('}', brace);
  // The closing brace must end the path or be followed by a backslash; otherwise the key name only
  // starts like an identifier.
  if (close == std::string::npos || (close + 1 < upper.size() && upper[close + 1] != '\\')) return {};
  TClassPath result;
  result.ClassKey = std::string(Path.substr(0, close + 1));
  // Takes \CLSID\{ off the end of the marker, which leaves the root at Classes or at
  // Classes\WOW6432Node.
  result.RootPart = std::string(Path.substr(0, marker + markerSize - kClsidPart.size()));
  result.ClassId = std::string(Path.substr(brace, close + 1 - brace));
  result.Rest = std::string(Path.substr(close + 1));
  return result;
}

// Gives the key of one device entry, ...\CLSID\{category}\Instance\{entry}, for that key and for
// anything below it; empty for other paths.
std::string DeviceInstanceKey(std::string_view Path) {
  static constexpr std::string_view kInstanceStart = "\\INSTANCE\\{";
  const TClassPath parts = SplitClassPath(Path);
  if (parts.ClassKey.empty()) return {};
  const std::string rest = UpperAscii(parts.Rest);
  if (rest.compare(0, kInstanceStart.size(), kInstanceStart) != 0) return {};
  // Starts at the opening brace, the last character of kInstanceStart.
  const std::size_t close = rest.find('}', kInstanceStart.size() - 1);
  if (close == std::string::npos || (close + 1 < rest.size() && rest[close + 1] != '\\')) return {};
  return parts.ClassKey + parts.Rest.substr(0, close + 1);
}

bool HasInstanceSubkey(std::string_view ClassKey) { return KeyPathExists(std::string(ClassKey) + "\\Instance"); }

std::vector<std::string> SubkeyNames(std::string_view Path) {
  // A key that is missing or cannot be read gives no names, so callers may try every root without
  // testing first.
  TRegKey key;
  if (!OpenKeyPath(Path, kKeyRead, key)) return {};
  return ListSubkeys(key.Handle());
}

TRegHit* FindKeyHit(const TRegHitList& Hits, std::string_view Path) {
  for (const auto& hit : Hits) {
    if (hit->Kind == hkKey && SameTextFold(hit->KeyPath, Path)) return hit.get();
  }
  return nullptr;
}

TRegHit& FindOrAddKeyHit(TRegHitList& Hits, std::string_view Path, std::string_view MatchedIn) {
  // Walks the whole list, so FindRelatedClasses asks its own index before it comes here.
  if (TRegHit* found = FindKeyHit(Hits, Path)) return *found;
  auto hit = std::make_unique<TRegHit>();
  hit->Kind = hkKey;
  hit->KeyPath = std::string(Path);
  hit->MatchedIn = std::string(MatchedIn);
  // Only a starting value; the callers in this unit rate the hit right after adding it.
  hit->Rating = rrCheck;
  TRegKey key;
  if (OpenKeyPath(Path, kKeyRead, key)) hit->LastWrite = KeyLastWrite(key.Handle());
  Hits.push_back(std::move(hit));
  // The list holds pointers, so this reference stays valid when later additions make the list
  // grow.
  return *Hits.back();
}

// Turns every hit inside a COM class into one hit on the class key, or on the device entry if it
// lies in one. It runs before rating, because a class can only be judged and removed as a whole.
void CollapseComClasses(TRegHitList& Hits) {
  for (const auto& hit : Hits) {
    const TClassPath parts = SplitClassPath(hit->KeyPath);
    if (parts.ClassKey.empty()) continue;
    std::string target = DeviceInstanceKey(hit->KeyPath);
    if (target.empty()) {
      // A class with an Instance subkey is a container for many devices. Folding a hit into it
      // would offer all of them for removal.
      if (HasInstanceSubkey(parts.ClassKey)) continue;
      target = parts.ClassKey;
    }
    // The hit already is the target key, so its MatchedIn text stays without the addition.
    if (hit->Kind == hkKey && SameTextFold(hit->KeyPath, target)) continue;
    hit->Kind = hkKey;
    hit->KeyPath = target;
    // The hit now stands for a key, so what described its value must go.
    hit->ValueName.clear();
    hit->DataText.clear();
    hit->ValueType = 0;
    hit->MatchedIn += " (inside this COM class)";
  }
  // The latest of several key hits with one path is the one kept.
  std::unordered_set<std::u16string> seen;
  TRegHitList kept;
  kept.reserve(Hits.size());
  // Walks backwards so that insert meets the latest hit first. Hits A1, B, A2 with A1 and A2 on
  // one path give A2, B, and the reversed copy below restores the order: B, A2. Value hits are
  // always kept.
  for (auto it = Hits.rbegin(); it != Hits.rend(); ++it) {
    if ((*it)->Kind == hkKey && !seen.insert(Fold((*it)->KeyPath)).second) continue;
    kept.push_back(std::move(*it));
  }
  Hits.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
}

// --- TRater

TRater::TRater(const TRegSearchOptions& Options) {
  FMatcher.Init(Options);
  for (const std::string& root : System().LogicalDriveStrings()) {
    // Keeps "C:" of "C:\", the form QueryDosDevice expects.
    const std::string drive = root.substr(0, 2);
    const std::string device = System().QueryDosDevice(drive);
    if (!device.empty()) FDevices.emplace_back(device, drive);
  }
  FWindowsDir = System().WindowsFolder();
  // The closing backslash keeps a folder such as C:\WindowsOld from counting as part of
  // C:\Windows.
  if (!FWindowsDir.empty() && FWindowsDir.back() != '\\') FWindowsDir += '\\';
  // Has to come after FMatcher.Init, since it compares names with the search word.
  FindInstalledProgram();
}

// A later name match replaces a publisher match; the first name match ends the search.
void TRater::FindInstalledProgram() {
  for (const char* root : kUninstallRoots) {
    for (const std::string& name : SubkeyNames(root)) {
      const std::string entry = std::string(root) + "\\" + name;
      const std::string displayName = ReadStringValue(entry, "DisplayName");
      // An entry without a display name is passed over, even if its publisher would match.
      if (displayName.empty()) continue;
      if (FMatcher.Matches(displayName)) {
        FInstalled = displayName;
        FInstalledByPublisher = false;
        FInstalledEntry = entry;
        return;
      }
      // Only the first publisher match is kept, and the loop goes on, since a name match may still
      // follow.
      if (FInstalled.empty() && FMatcher.Matches(ReadStringValue(entry, "Publisher"))) {
        FInstalled = displayName;
        FInstalledByPublisher = true;
        FInstalledEntry = entry;
      }
    }
  }
}

// Makes paths comparable with the file system: %ProgramFiles% is expanded, and a device path such
// as \Device\HarddiskVolume3\App becomes C:\App if that volume is C:.
std::string TRater::ExpandPath(std::string_view Text) const {
  std::string result(Text);
  if (result.find('%') != std::string::npos) {
    std::string expanded = System().ExpandEnvironment(result);
    // What does not fit the expansion buffer counts as an expansion that failed.
    if (Utf16Length(expanded) < kExpandBufferChars) result = expanded.substr(0, expanded.find('\0'));
  }
  // A quick test that spares most texts one replacement per drive.
  if (ContainsFold(result, "\\Device\\")) {
    // The backslash after the device name keeps HarddiskVolume1 from matching the start of
    // HarddiskVolume10.
    for (const auto& [device, drive] : FDevices) result = ReplaceAllFold(result, device + "\\", drive + "\\");
  }
  return result;
}

bool TRater::InWindowsFolder(std::string_view Path) const {
  // Path gets a backslash too, so the Windows folder itself counts as inside.
  return !FWindowsDir.empty() && StartsTextFold(std::string(Path) + "\\", FWindowsDir);
}

// Finds every drive path in a text and adds it to Paths, without duplicates. Network paths are not
// found, because a path has to start with a letter, a colon and a backslash.
void TRater::ExtractPaths(std::string_view Text, TPathList& Paths) const {
  const std::u16string text = Utf8ToUtf16(ExpandPath(Text));
  std::size_t index = 0;
  while (index + 2 < text.size()) {
    if (!IsPathStart(text, index)) {
      ++index;
      continue;
    }
    // Skips the three units of the drive root, which also means that every path found moves the
    // scan forward.
    std::size_t end = index + 3;
    while (end < text.size() && !IsPathEnd(text[end])) ++end;
    std::string path =
        TrimControl(Utf16ToUtf8(CutAfterExtension16(std::u16string_view(text).substr(index, end - index))));
    while (!path.empty() && path.back() == '\\' && Utf16Length(path) >= 4) path.pop_back();
    // Less than four units is a bare drive root, which says nothing about a program. Files in the
    // Windows folder are dropped as well, so they never make a hit look in use.
    if (Utf16Length(path) >= 4 && !InWindowsFolder(path)) Paths.Add(path);
    index = end;
  }
}

// Gathers paths from value names, text data and subkey names, down to MaxDepth levels below the
// key. With MaxDepth 0 only the key's own values are read.
void TRater::CollectKeyPaths(std::string_view KeyPath, TPathList& Paths, int MaxDepth) const {
  TRegKey root;
  if (!OpenKeyPath(KeyPath, kKeyRead, root)) return;
  IRegistry& registry = Registry();
  int budget = kValueBudget;
  std::string name;
  std::vector<uint8_t> data(kValueDataBytes);
  // A std::function, because the lambda has to call itself; budget, name and data are shared by
  // all levels.
  std::function<void(TRegHandle, int)> visit = [&](TRegHandle key, int depth) {
    for (uint32_t index = 0; budget > 0 && Paths.Count() < kPathLimit; ++index) {
      --budget;
      uint32_t type = 0;
      // Set again for every value, because EnumValue overwrites it with the size of the last one.
      uint32_t bytes = kValueDataBytes;
      const int32_t code = registry.EnumValue(key, index, kValueNameChars, name, &type, data.data(), &bytes);
      if (code == kErrorNoMoreItems) break;
      // One value that cannot be read does not end the loop; the budget does if every further call
      // fails.
      if (code != kErrorSuccess) continue;
      ExtractPaths(name, Paths);
      if (IsTextType(type)) ExtractPaths(RenderRegData(type, data.data(), bytes), Paths);
    }
    if (depth >= MaxDepth || budget <= 0) return;
    for (const std::string& subkeyName : ListSubkeys(key)) {
      if (budget <= 0) break;
      ExtractPaths(subkeyName, Paths);
      TRegKey subkey;
      if (TRegKey::Open(registry, key, subkeyName, kKeyRead, subkey) == 0) visit(subkey.Handle(), depth + 1);
    }
  };
  visit(root.Handle(), 0);
}

// Takes the in-process server first and the local server second. ExtractPaths drops files in the
// Windows folder, so a class served from there gives an empty result and is not judged by its
// file.
std::string TRater::ClassFile(std::string_view ClassKey) const {
  std::string server = ReadStringValue(std::string(ClassKey) + "\\InprocServer32");
  if (server.empty()) server = ReadStringValue(std::string(ClassKey) + "\\LocalServer32");
  if (server.empty()) return {};
  TPathList paths;
  ExtractPaths(server, paths);
  return paths.Empty() ? std::string() : paths[0];
}

// Records the highest folder that is gone. For C:\Apps\Old\bin\x.exe with only C:\Apps left, it
// climbs over bin and stores C:\Apps\Old. FindRelatedClasses later looks for classes below these
// folders.
void TRater::AddGoneFolder(const std::string& Path) {
  std::string folder = Path;
  bool climbed = false;
  for (;;) {
    std::string parent = ExtractFileDir(folder);
    // Stops below the drive root, whose path has only three units, or at the first parent that
    // still exists.
    if (Utf16Length(parent) < 4 || IsExistingEntry(parent)) break;
    folder = std::move(parent);
    climbed = true;
  }
  // A missing file in a folder that is still there names no gone folder.
  if (!climbed && HasFileExtension(Path)) return;
  // Never records a drive root or a Windows folder, since nearly every class would then seem
  // related.
  if (Utf16Length(folder) <= 3 || InWindowsFolder(folder)) return;
  FGoneFolders.Add(folder);
}

// Settles the rating only when the class behind the entry, or that class's file, is gone. False
// hands the hit back to the general rules in Rate.
bool TRater::RateDeviceEntry(TRegHit& Hit, const TClassPath& Class) {
  const std::string friendlyName = ReadStringValue(Hit.KeyPath, "FriendlyName");
  const std::string classId = ReadStringValue(Hit.KeyPath, "CLSID");
  if (classId.empty()) return false;
  // The class is looked up under the same root as the entry, so a 32-bit entry is checked against
  // the 32-bit classes.
  const std::string target = Class.RootPart + "\\CLSID\\" + classId;
  if (!KeyPathExists(target)) {
    SetRating(Hit, rrLeftover,
              "Audio/video device entry " + Quoted(friendlyName) + " for a COM class that is no longer registered.");
    return true;
  }
  const std::string file = ClassFile(target);
  if (file.empty() || PathState(file) != psGone) return false;
  RateGone(Hit, "Audio/video device entry " + Quoted(friendlyName) + " whose file " + file + " no longer exists.");
  return true;
}

// Rates a hit on a class key or device entry by the file the class runs from, and returns false
// when that settles nothing. Value hits and keys deeper inside a class are left to the other
// rules.
bool TRater::RateComClass(TRegHit& Hit) {
  if (Hit.Kind != hkKey) return false;
  const TClassPath parts = SplitClassPath(Hit.KeyPath);
  if (parts.ClassKey.empty()) return false;
  if (SameTextFold(Hit.KeyPath, DeviceInstanceKey(Hit.KeyPath))) return RateDeviceEntry(Hit, parts);
  if (!SameTextFold(Hit.KeyPath, parts.ClassKey) || HasInstanceSubkey(parts.ClassKey)) return false;
  const std::string file = ClassFile(parts.ClassKey);
  if (file.empty()) return false;
  std::string name = ReadStringValue(parts.ClassKey);
  // Without a name, the braced identifier stands in for it in the reason.
  if (name.empty()) name = parts.ClassId;
  switch (PathState(file)) {
    case psExists:
      SetRating(Hit, rrInUse, "COM class " + Quoted(name) + " uses " + file + ", which still exists.");
      break;
    case psGone:
      RateGone(Hit, "COM class " + Quoted(name) + " whose file " + file +
                        " no longer exists. Programs that list it may show a broken entry.");
      // Only a path with the search word leads to further classes; another program's missing file
      // must not widen the search.
      if (FMatcher.Matches(file)) AddGoneFolder(file);
      break;
    case psDriveMissing:
      SetRating(Hit, rrCheck, "COM class " + Quoted(name) + " uses " + file + ", on a drive that is not connected.");
      break;
  }
  return true;
}

// Expects FInstalled to be set; both callers test that first.
std::string TRater::InstalledSentence() const {
  if (FInstalledByPublisher)
    return Quoted(FInstalled) + ", from the same publisher, is still installed; this may belong to it.";
  return "A program called " + Quoted(FInstalled) + " is still installed; this may belong to it.";
}

void TRater::RateGone(TRegHit& Hit, std::string LeftoverReason) const {
  // A program carrying the word is still here: a file or folder of it that is gone (a recent
  // document, an old version's folder) says nothing about whether its entries are still used.
  // Its own uninstall entry is the exception: that the paths it names are gone is what shows
  // the entry outlived the program.
  if (!FInstalled.empty() && !StartsWithKey(Hit.KeyPath, FInstalledEntry)) {
    SetRating(Hit, rrCheck, LeftoverReason + " " + InstalledSentence());
    return;
  }
  SetRating(Hit, rrLeftover, std::move(LeftoverReason));
}

// Collects the paths first and then tries the rules in order; the first that applies decides. Gone
// folders are noted before any rule returns, so even a hit rated as history can lead to related
// classes.
void TRater::Rate(TRegHit& Hit) {
  const TRuleTables& rules = RuleTables();
  const std::string patternPath = LowerAscii(ShortRootPath(Hit.KeyPath));

  TPathList paths;
  ExtractPaths(Hit.KeyPath, paths);
  if (Hit.Kind == hkKey) {
    // A hit key would be removed with all its content, so everything below it counts as evidence.
    CollectKeyPaths(Hit.KeyPath, paths, kKeyHitDepth);
  } else {
    ExtractPaths(Hit.ValueName, paths);
    ExtractPaths(Hit.DataText, paths);
    // A value without a path is judged by its neighbours, but only if the key names the program or
    // is an uninstall or App Paths entry. Elsewhere the neighbours may belong to other programs.
    if (paths.Empty() && (FMatcher.Matches(Hit.KeyPath) || rules.UninstallEntry.Covers(patternPath) ||
                          rules.AppPathsEntry.Covers(patternPath))) {
      CollectKeyPaths(Hit.KeyPath, paths, 0);
    }
  }

  std::vector<std::string> evidence;
  for (const std::string& path : paths) {
    if (FMatcher.Matches(path)) evidence.push_back(path);
  }
  // Paths with the search word outweigh all others; the rest count only if there is none.
  if (evidence.empty()) evidence.assign(paths.begin(), paths.end());

  TEvidence found;
  for (const std::string& path : evidence) {
    switch (PathState(path)) {
      case psExists:
        if (found.Existing.empty()) found.Existing = path;
        break;
      case psGone:
        if (found.Gone.empty()) found.Gone = path;
        // Evidence may have fallen back to paths without the word, so the test is needed again
        // here.
        if (FMatcher.Matches(path)) AddGoneFolder(path);
        break;
      case psDriveMissing:
        if (found.DriveMissing.empty()) found.DriveMissing = path;
        break;
    }
  }

  // Deleting such a key would take every program's entries in it along: whatever its values
  // show, it is never a leftover.
  if (Hit.Kind == hkKey && IsRegistryFrameKey(patternPath)) {
    SetRating(Hit, rrLeaveAlone, kFrameKeyReason);
    return;
  }
  // Tested before the leave-alone rules, because hklm\system would otherwise claim the bam and dam
  // service keys.
  if (AnyCovers(rules.History, patternPath)) {
    std::string reason =
        "Windows' own record of a program you ran or opened (Explorer, Start menu, tray icons, usage tracking). "
        "Removing it is harmless but gains nothing.";
    if (!found.Existing.empty()) reason += " The program it names is still at " + found.Existing + ".";
    SetRating(Hit, rrHistory, std::move(reason));
    return;
  }
  // Goes before the shared registrations, whose patterns cover every CLSID key and would hide a
  // class whose file is gone.
  if (RateComClass(Hit)) return;
  if (rules.FirewallRule.Covers(patternPath)) {
    if (!found.Existing.empty()) {
      SetRating(Hit, rrInUse, "Firewall rule for " + found.Existing + ", which still exists.");
    } else if (!found.Gone.empty()) {
      RateGone(Hit, "Firewall rule for " + found.Gone +
                        ", which no longer exists. Windows Firewall picks up the change after a restart.");
    } else {
      SetRating(Hit, rrCheck, "Firewall rule. Check it in Windows Defender Firewall first.");
    }
    return;
  }
  for (const TLeaveAlonePattern& rule : rules.LeaveAlone) {
    if (rule.Pattern.Covers(patternPath)) {
      SetRating(Hit, rrLeaveAlone, rule.Reason);
      return;
    }
  }
  if (AnyCovers(rules.SharedRegistration, patternPath)) {
    // One existing path is enough to keep the entry off limits; only when all evidence is gone or
    // unreachable is the user asked to check.
    if (!found.Gone.empty() && found.Existing.empty()) {
      SetRating(Hit, rrCheck,
                "Points to " + found.Gone +
                    ", which no longer exists, but this is a shared registration that other programs may also use.");
    } else {
      SetRating(Hit, rrLeaveAlone,
                "Shared registration (COM class, type library or file type) that other programs may also use.");
    }
    return;
  }
  // One path that exists outweighs any number that are gone.
  if (!found.Existing.empty()) {
    SetRating(Hit, rrInUse, "Points to " + found.Existing + ", which still exists.");
    return;
  }
  const std::string keyName = LowerAscii(KeyName(Hit.KeyPath));
  const bool looksLikeRecentList = keyName.find("mru") != std::string::npos ||
                                   keyName.find("history") != std::string::npos ||
                                   keyName.find("recent") != std::string::npos;
  // When the key path itself holds the search word, the list belongs to the program sought and the
  // rules below apply.
  if (looksLikeRecentList && !FMatcher.Matches(Hit.KeyPath)) {
    SetRating(Hit, rrCheck, "Another program's list of recent files. Clear it from inside that program instead.");
    return;
  }
  // Comes before the missing drive: one path known to be gone says more than one that cannot be
  // checked.
  if (!found.Gone.empty()) {
    RateGone(Hit, "Points to " + found.Gone + ", which no longer exists.");
    return;
  }
  if (!found.DriveMissing.empty()) {
    SetRating(Hit, rrCheck, "Points to " + found.DriveMissing + ", on a drive that is not connected.");
    return;
  }
  if (!FInstalled.empty()) {
    SetRating(Hit, rrCheck, InstalledSentence());
    return;
  }
  // Nothing points to a file and no installed program matched. Only a key at vendor or product
  // level is then taken for a leftover; a single value is not enough.
  if (Hit.Kind == hkValue || !IsProgramSettingsKey(patternPath)) {
    SetRating(Hit, rrCheck, "Nothing in it shows which program it belongs to or whether that program is still here.");
    return;
  }
  SetRating(Hit, rrLeftover, "Settings key for a program that is no longer installed.");
}

// Adds the classes whose file lies in a folder found gone, even if the search word does not occur
// in them. It needs the folders that Rate collected, so it runs after all hits have been rated.
void TRater::FindRelatedClasses(TRegHitList& Hits, TWorkContext* Ctx) {
  if (FGoneFolders.Empty()) return;
  // Every class under a gone folder is looked up among the key hits; the index keeps that from
  // costing a walk over the whole list each time.
  TPathList keyHits;
  for (const auto& hit : Hits) {
    if (hit->Kind == hkKey) keyHits.Add(hit->KeyPath);
  }
  for (const char* root : kClassesRoots) {
    const std::string clsidRoot = std::string(root) + "\\CLSID";
    for (const std::string& name : SubkeyNames(clsidRoot)) {
      PollCancel(Ctx);
      const std::string classKey = clsidRoot + "\\" + name;
      const std::string file = ClassFile(classKey);
      if (file.empty()) continue;
      // Rating may add gone folders, so the list is read afresh for every class.
      for (std::size_t i = 0; i < FGoneFolders.Count(); ++i) {
        const std::string folder = FGoneFolders[i];
        // The added backslash keeps C:\App from claiming files in C:\App2.
        if (!StartsTextFold(file, folder + "\\")) continue;
        // Add returns false for a class that is already a key hit, so its rating is not worked out
        // again.
        if (keyHits.Add(classKey)) Rate(FindOrAddKeyHit(Hits, classKey, "Runs from " + folder));
        break;
      }
    }
  }
}

// Adds the device entries that belong to leftover classes, which would otherwise stay behind as
// broken devices. It reads the ratings, so it must run after FindRelatedClasses has added and
// rated its classes.
void TRater::FindDeviceEntries(TRegHitList& Hits) {
  TPathList leftoverIds;  // upper-cased Classes root part | braced identifier
  TPathList classNames;
  for (const auto& hit : Hits) {
    if (hit->Kind != hkKey || hit->Rating != rrLeftover) continue;
    const TClassPath parts = SplitClassPath(hit->KeyPath);
    // Only a hit on the class key itself counts, not one on a key inside it.
    if (parts.ClassKey.empty() || !parts.Rest.empty()) continue;
    // The root is part of the key, so a leftover 32-bit class does not condemn the 64-bit class
    // with the same identifier.
    leftoverIds.Add(UpperAscii(parts.RootPart + "|" + parts.ClassId));
    const std::string className = ReadStringValue(parts.ClassKey);
    if (!className.empty()) classNames.Add(className);
  }
  if (leftoverIds.Empty()) return;

  TOrdinalTextList categories(true, TOrdinalTextList::dupIgnore);
  for (const char* root : kClassesRoots) {
    // Categories from all roots are merged without duplicates, and each is then tried under every
    // root, as one may be listed in only one of them.
    std::vector<std::string> names = SubkeyNames(std::string(root) + "\\CLSID\\" + kDeviceCategoryClass + "\\Instance");
    categories.AddStrings(std::move(names));
  }

  for (const char* root : kClassesRoots) {
    const std::string rootText(root);
    for (const auto& category : categories) {
      const std::string instances = rootText + "\\CLSID\\" + category.Text + "\\Instance";
      for (const std::string& name : SubkeyNames(instances)) {
        const std::string entry = instances + "\\" + name;
        const std::string friendlyName = ReadStringValue(entry, "FriendlyName");
        const std::string classId = ReadStringValue(entry, "CLSID");
        // An entry belongs to a leftover class if its key name or its CLSID value is that class's
        // identifier under the same root. A matching friendly name alone counts only if the class
        // it refers to is not registered.
        const bool belongs = leftoverIds.Contains(UpperAscii(rootText + "|" + name)) ||
                             leftoverIds.Contains(UpperAscii(rootText + "|" + classId)) ||
                             (classNames.Contains(friendlyName) && !KeyPathExists(rootText + "\\CLSID\\" + classId));
        if (!belongs) continue;
        TRegHit& hit = FindOrAddKeyHit(Hits, entry, "Device entry for " + Quoted(friendlyName));
        // Rated first, because Rate may find a more precise reason, such as a missing file.
        Rate(hit);
        // The class was rated a leftover, so its device entry must be one too, whatever the
        // general rules made of it.
        if (hit.Rating != rrLeftover) {
          SetRating(hit, rrLeftover,
                    "Audio/video device entry " + Quoted(friendlyName) + " for a COM class that is a leftover.");
        }
      }
    }
  }
}

// --- The pass

void RateHits(const TRegSearchOptions& Options, TRegHitList& Hits, TWorkContext* Ctx) {
  // Has to come first: it can shorten the list, and the count below is taken from the result.
  CollapseComClasses(Hits);
  {
    TRater rater(Options);
    // Fixed before the loop; hits added later are rated by the step that adds them.
    const std::size_t count = Hits.size();
    for (std::size_t index = 0; index < count; ++index) {
      if (Ctx) {
        PollCancel(Ctx);
        if (index % kStatusEvery == 0) Ctx->SetStatus("Checking what was found:", static_cast<int64_t>(index));
      }
      rater.Rate(*Hits[index]);
    }
    if (Ctx) Ctx->SetStatus("Looking for related COM classes and devices...", -1);
    // Runs before FindDeviceEntries, which also looks for devices of the classes added here.
    rater.FindRelatedClasses(Hits, Ctx);
    rater.FindDeviceEntries(Hits);
  }
  for (const auto& hit : Hits) {
    hit->Locked = false;
    // Entries to be left alone are not tested, so they never carry the protected sentence.
    if (hit->Rating != rrLeaveAlone) {
      TRegKey key;
      // Opening with the rights a removal needs is the whole test; nothing is changed. For a
      // value, the key that holds it is opened.
      if (!OpenKeyPath(hit->KeyPath, hit->Kind == hkKey ? kKeyDeleteAccess : kValueDeleteAccess, key)) {
        hit->Locked = true;
        hit->Reason += kProtectedSentence;
      }
    }
    // Preselects only leftovers that passed the test; everything else is left for the user to
    // tick.
    hit->Checked = hit->Rating == rrLeftover && !hit->Locked;
  }
}

}  // namespace hx
