/*
 * Reads a command line, already split into words, into one TCliOptions, and turns such options
 * into the scope of a snapshot. ParseCliArgs settles help first, then finds the command's row in
 * kCommands and hands it with the arguments to TCommandArgs, which walks them in order and
 * afterwards runs the checks that need the whole line. Option values go through small parsing
 * functions that look words up in tables or check the text character by character. What they
 * refuse ends in an ECliUsage, so a half-filled TCliOptions is not returned. BuildScope is a
 * separate step for the caller, and it is there that the drives are listed.
 */
#include "cli/uCliArgs.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "capture/uScopeFolders.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uDateTime.h"

namespace hx {
namespace {

// The command named in usage errors when a caller of SplitList or AllOrNone gives none; the
// snapshot lists rely on this, while --in and --look pass their own command.
constexpr TCliCommand kSnapshot = TCliCommand::Snapshot;

struct TAppCategoryWord {
  const char* Word;
  TAppCategory Category;
};
constexpr TAppCategoryWord kAppCategoryWords[] = {
    {"programs", acPrograms}, {"services", acServices}, {"drivers", acDrivers}};

// The whole argument must match exactly, so "--HELP" or "--help=x" is not a request for help.
bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?"; }

// Strips spaces and tabs at both ends and keeps those inside; text made of nothing else comes back
// empty, which callers test to refuse a blank value.
std::string TrimmedSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Splits at commas and trims each piece. An empty list, "a,,b" and "a," all throw, so a list that
// is returned has at least one item and no blank ones; AllOrNone reads items[0] on the strength of
// that.
std::vector<std::string> SplitList(std::string_view list, std::string_view option, TCliCommand command = kSnapshot) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // After a trailing comma start equals the list's length, which substr still accepts; the piece
    // is then empty and is refused below. Without a further comma, npos as the count takes the
    // rest of the text.
    std::string item = TrimmedSpaces(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (item.empty())
      throw ECliUsage(Format("%.*s has an empty item.", static_cast<int>(option.size()), option.data()), command);
    items.push_back(std::move(item));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

// "all" or "none" standing alone; nullopt for a list of items.
std::optional<bool> AllOrNone(const std::vector<std::string>& items, std::string_view option,
                              TCliCommand command = kSnapshot) {
  const bool hasWord = std::any_of(items.begin(), items.end(), [](const std::string& item) {
    return SameTextAscii(item, "all") || SameTextAscii(item, "none");
  });
  if (!hasWord) return std::nullopt;
  // The special words cannot be mixed with items or repeated: "all,hkcu" and "all,all" are both
  // refused here.
  if (items.size() > 1)
    throw ECliUsage(Format("%.*s takes \"all\" or \"none\" alone.", static_cast<int>(option.size()), option.data()),
                    command);
  return SameTextAscii(items[0], "all");
}

TRegRoots ParseRegistry(std::string_view list) {
  const std::vector<std::string> items = SplitList(list, "--registry");
  // The condition asks whether a word was found, not whether it was "all"; "none" therefore enters
  // the branch too and returns the empty set.
  if (const auto all = AllOrNone(items, "--registry")) return *all ? kFullRegRoots : TRegRoots{};
  TRegRoots roots;
  for (const std::string& item : items) {
    const auto root = std::find_if(std::begin(kAllRegRoots), std::end(kAllRegRoots), [&](TRegRoot r) {
      return SameTextAscii(item, RegRootShortName(r)) || SameTextAscii(item, RegRootLongName(r));
    });
    if (root == std::end(kAllRegRoots))
      throw ECliUsage("Unknown registry root \"" + item + "\" (use HKCR, HKCU, HKLM, HKU, HKCC, all or none).",
                      kSnapshot);
    roots.Include(*root);
  }
  return roots;
}

// C:\ or C: ; any other form is refused rather than guessed at.
std::string DriveRoot(const std::string& item) {
  // The length is tested before the first character is read, and the shape test below reads
  // item[1] only once letter holds, so an item such as "C" is refused without reading past its
  // end.
  const bool letter = item.size() >= 2 && ((item[0] >= 'A' && item[0] <= 'Z') || (item[0] >= 'a' && item[0] <= 'z'));
  const bool shape = letter && item[1] == ':' && (item.size() == 2 || (item.size() == 3 && item[2] == '\\'));
  if (!shape) throw ECliUsage("Malformed drive \"" + item + "\" (use a root such as C:\\, all or none).", kSnapshot);
  // One spelling for each root lets ParseDrives find duplicates by plain comparison: "c:", "C:"
  // and "c:\" all become "C:\".
  const char upper = (item[0] >= 'a') ? static_cast<char>(item[0] - 'a' + 'A') : item[0];
  return {upper, ':', '\\'};
}

// "all" is kept as a flag and leaves the drive list alone, so that BuildScope can ask for the
// drives later; "none" clears the flag and adds nothing. A list fills Drives in the order given,
// without repeats.
void ParseDrives(std::string_view list, TCliOptions& options) {
  const std::vector<std::string> items = SplitList(list, "--drives");
  if (const auto all = AllOrNone(items, "--drives")) {
    options.AllDrives = *all;
    return;
  }
  // A drive walked twice would record every path twice, which the snapshot file refuses.
  for (const std::string& item : items) {
    std::string root = DriveRoot(item);
    if (std::find(options.Drives.begin(), options.Drives.end(), root) == options.Drives.end())
      options.Drives.push_back(std::move(root));
  }
}

// Builds the set from nothing, so the result holds just the categories named in the list.
TAppCategories ParseApps(std::string_view list) {
  const std::vector<std::string> items = SplitList(list, "--apps");
  if (const auto all = AllOrNone(items, "--apps")) return *all ? kFullAppCategories : TAppCategories{};
  TAppCategories categories;
  for (const std::string& item : items) {
    const auto word = std::find_if(std::begin(kAppCategoryWords), std::end(kAppCategoryWords),
                                   [&](const TAppCategoryWord& w) { return SameTextAscii(item, w.Word); });
    if (word == std::end(kAppCategoryWords))
      throw ECliUsage("Unknown application category \"" + item + "\" (use programs, services, drivers, all or none).",
                      kSnapshot);
    categories.Include(word->Category);
  }
  return categories;
}

struct TCategoryWord {
  const char* Word;
  TViewCategory Category;
};
constexpr TCategoryWord kCategoryWords[] = {
    {"keys", vcRegKeys},         {"values", vcRegValues},     {"folders", vcFolders}, {"files", vcFiles},
    {"programs", vcPrograms},    {"services", vcServices},    {"drivers", vcDrivers}, {"warnings", vcWarnings}};

// The word is an operand and is compared as typed, without the trimming that list items get.
TViewCategory ParseCategory(const std::string& word) {
  const auto found = std::find_if(std::begin(kCategoryWords), std::end(kCategoryWords),
                                  [&](const TCategoryWord& w) { return SameTextAscii(word, w.Word); });
  if (found == std::end(kCategoryWords))
    throw ECliUsage("Unknown category \"" + word +
                        "\" (use keys, values, folders, files, programs, services, drivers or warnings).",
                    TCliCommand::Browse);
  return found->Category;
}

// The command is passed in for the error message, since compare and find both take --format.
TCliFormat ParseFormat(const std::string& word, TCliCommand command) {
  if (SameTextAscii(word, "tsv")) return TCliFormat::Tsv;
  if (SameTextAscii(word, "json")) return TCliFormat::Json;
  throw ECliUsage("Unknown format \"" + word + "\" (use tsv or json).", command);
}

int64_t ParsePage(const std::string& text) {
  // The largest page whose first row still has an offset a 64-bit count can hold.
  constexpr int64_t kLastPage = std::numeric_limits<int64_t>::max() / kBrowsePageSize;
  int64_t page = 0;
  // from_chars skips no leading blanks and takes no plus sign, so the caller trims first. It stops
  // at the first character that is not a digit: "12x" parses as 12 with end on the "x", which the
  // test below refuses. A number too large for 64 bits comes back as an error, and "-3" parses but
  // falls below 1.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || page < 1 || page > kLastPage)
    throw ECliUsage("--page needs a page number from 1 up, not \"" + text + "\".", TCliCommand::Browse);
  return page;
}

// The Find in Registry window's "Search in" and "Look in" boxes, by the words that tick them.
struct TSearchInWord {
  const char* Word;
  // A pointer to the bool field that the word ticks, so that one loop can clear the boxes and
  // another can set them without a branch for each word.
  bool TRegSearchOptions::*Box;
};
constexpr TSearchInWord kSearchInWords[] = {{"keys", &TRegSearchOptions::InKeys},
                                            {"names", &TRegSearchOptions::InValueNames},
                                            {"data", &TRegSearchOptions::InData}};

struct TLookInWord {
  const char* Word;
  TRegSearchRoot Root;
};
constexpr TLookInWord kLookInWords[] = {{"hklm", rsLocalMachine}, {"hkcu", rsCurrentUser}, {"others", rsOtherUsers}};

// Each list replaces the window's default ticks as a whole; "none" is accepted so that the
// window's own refusal of an empty choice is what the user meets.
void ParseSearchIn(std::string_view list, TCliCommand command, TRegSearchOptions& search) {
  const std::vector<std::string> items = SplitList(list, "--in", command);
  const auto all = AllOrNone(items, "--in", command);
  // Covers three cases at once: "all" sets the boxes, "none" clears them, and a list clears them
  // before its items are ticked. With "keys,data" the three boxes go to false, then InKeys and
  // InData to true.
  for (const TSearchInWord& word : kSearchInWords) search.*word.Box = all.value_or(false);
  if (all) return;
  for (const std::string& item : items) {
    const auto found = std::find_if(std::begin(kSearchInWords), std::end(kSearchInWords),
                                    [&](const TSearchInWord& w) { return SameTextAscii(item, w.Word); });
    if (found == std::end(kSearchInWords))
      throw ECliUsage("Unknown --in choice \"" + item + "\" (use keys, names, data, all or none).", command);
    search.*found->Box = true;
  }
}

// "none" gives an empty set, which is passed on rather than refused here. The command is a
// parameter because find and regfiles share this option.
TRegSearchRoots ParseLookIn(std::string_view list, TCliCommand command) {
  const std::vector<std::string> items = SplitList(list, "--look", command);
  if (const auto all = AllOrNone(items, "--look", command))
    return *all ? TRegSearchRoots{rsLocalMachine, rsCurrentUser, rsOtherUsers} : TRegSearchRoots{};
  TRegSearchRoots roots;
  for (const std::string& item : items) {
    const auto found = std::find_if(std::begin(kLookInWords), std::end(kLookInWords),
                                    [&](const TLookInWord& w) { return SameTextAscii(item, w.Word); });
    if (found == std::end(kLookInWords))
      throw ECliUsage("Unknown --look choice \"" + item + "\" (use hklm, hkcu, others, all or none).", command);
    roots.Include(found->Root);
  }
  return roots;
}

// Midnight of the day, as the window's date picker gives it.
TDateTime ParseSince(const std::string& text, TCliCommand command) {
  // Reads count characters from position from without checking the length, so the caller must have
  // checked it. A failure can leave value partly built; ParseSince then throws before the day is
  // used.
  const auto digits = [&text](std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  TDateTime day;
  day.Hour = day.Minute = day.Second = day.Millisecond = 0;
  // The length test comes first and && stops at the first failure, so the fixed positions below it
  // exist. In "2025-01-31" the dashes stand at 4 and 7, and the digits give year 2025, month 1 and
  // day 31. "2025-1-31" is refused for its length.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(0, 4, day.Year) &&
                      digits(5, 2, day.Month) && digits(8, 2, day.Day);
  // The shape alone would let "2025-13-40" through, so the finished date is checked as well.
  if (!shaped || !IsValidDateTime(day))
    throw ECliUsage("--since needs a date such as 2025-01-31, not \"" + text + "\".", command);
  return day;
}

// The error names regfiles outright because no other command gets here: ParseOption turns --tick
// away for undo before RegFilesOption sees it.
TCliTick ParseTick(const std::string& word) {
  if (SameTextAscii(word, "leftovers")) return TCliTick::Leftovers;
  if (SameTextAscii(word, "all")) return TCliTick::All;
  throw ECliUsage("Unknown --tick choice \"" + word + "\" (use leftovers or all).", TCliCommand::RegFiles);
}

// NAME is what the window's save dialog would be given: a name, in a folder that the path
// before it names (like --folder) or that --folder gives. A character Windows refuses in a
// file name is refused here, before a search is spent on it.
std::string CheckedRegFileName(const std::string& name, const std::string& folderOption, TCliCommand command) {
  // The trimmed text is what is returned, with its folder still in front; the file name is cut out
  // only to be checked.
  const std::string trimmed = TrimmedSpaces(name);
  const std::string fileName = ExtractFileName(trimmed);
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
  // negative there and be taken for control characters.
  const bool bad = std::any_of(fileName.begin(), fileName.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("\"*:<>?|").find(c) != std::string_view::npos;
  });
  if (TrimmedSpaces(fileName).empty() || bad)
    throw ECliUsage("The name \"" + name +
                        "\" cannot be a file name: it must not be empty or hold any of : * ? \" < > | "
                        "after its folder.",
                    command);
  // Neither folder takes precedence over the other, so giving both is an error even when they are
  // the same.
  if (!ExtractFileDir(trimmed).empty() && !folderOption.empty())
    throw ECliUsage("The name \"" + name + "\" has a folder of its own and --folder gives another: give the folder "
                        "in one place only.",
                    command);
  return trimmed;
}

// What each command takes besides its options.
struct TCommandShape {
  const char* Word;
  TCliCommand Command;
  std::size_t MinOperands;
  std::size_t MaxOperands;
  const char* Missing;  // the message when operands are missing
};
// Missing is empty for snapshot and list because their minimum is zero, so Parse cannot find them
// short of operands. The counts include words that Parse later moves out of Paths, such as the
// category of browse and the file name of undo.
constexpr TCommandShape kCommands[] = {
    {"snapshot", TCliCommand::Snapshot, 0, 0, ""},
    {"info", TCliCommand::Info, 1, 1, "info needs a snapshot file."},
    {"list", TCliCommand::List, 0, 1, ""},
    {"compare", TCliCommand::Compare, 2, 2, "compare needs two snapshot files, the older and the newer."},
    {"report", TCliCommand::Report, 3, 3, "report needs two snapshot files and the report's file name."},
    {"browse", TCliCommand::Browse, 2, 2, "browse needs a snapshot file and a category."},
    {"find", TCliCommand::Find, 1, 1, "find needs a word to look for."},
    {"regfiles", TCliCommand::RegFiles, 2, 2, "regfiles needs a word to look for and a name for the files."},
    {"calibrate", TCliCommand::Calibrate, 2, 2, "calibrate needs two snapshot files, the older and the newer."},
    {"undo", TCliCommand::Undo, 3, 3, "undo needs two snapshot files, the older and the newer, and a name for the files."}};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for an
// unknown word.
const TCommandShape* FindCommand(std::string_view word) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const TCommandShape& c) { return SameTextAscii(word, c.Word); });
  return found == std::end(kCommands) ? nullptr : found;
}

// One command's arguments after its name: options, each given once, as "--option value" or
// "--option=value", and operands in between.
class TCommandArgs {
public:
  // Keeps references, so the arguments and the table row must outlive the object. One object
  // serves one Parse: FSeen is not cleared, and a second run would refuse its options as repeated.
  TCommandArgs(const std::vector<std::string>& args, const TCommandShape& shape) : FArgs(args), FShape(shape) {}

  // Reads the arguments from left to right, then does what has to wait for the end: counting
  // operands, checking the scope and moving operands into their own fields. Options may thus stand
  // before, between or after the operands.
  TCliOptions Parse() {
    TCliOptions options;
    options.Command = FShape.Command;
    bool scopeGiven = false;
    // Starts at 1 to pass over the command word. The index is a field because Value moves it on
    // when an option's value is the next argument.
    for (FIndex = 1; FIndex < FArgs.size(); ++FIndex) {
      const std::string& arg = FArgs[FIndex];
      // Whatever begins with a dash is taken as an option here, even "-" alone, so such text
      // cannot be an operand.
      if (arg.rfind("-", 0) != 0) {
        Operand(arg, options);
        continue;
      }
      // Cuts at the first "=" only, so "--name=a=b" is the option "--name" with the value "a=b".
      // Without "=" find gives npos and the whole argument is the option.
      const std::string option = arg.substr(0, arg.find('='));
      if (!ParseOption(option, options, scopeGiven)) Fail("Unknown option \"" + option + "\".");
    }
    // Must come before the steps below, which index Paths and take its last entry on the strength
    // of this minimum.
    if (options.Paths.size() < FShape.MinOperands) Fail(FShape.Missing);
    if (FShape.Command == TCliCommand::Snapshot) CheckScope(options, scopeGiven);
    // The second operand is the category; once it is taken off, Paths holds just the snapshot
    // file.
    if (FShape.Command == TCliCommand::Browse) {
      options.Category = ParseCategory(options.Paths.back());
      options.Paths.pop_back();
    }
    // The operands of these two commands are words and names, not snapshot files, so Paths is
    // emptied after they are read. The file name is checked only now because --folder may come
    // after it on the line.
    if (FShape.Command == TCliCommand::Find || FShape.Command == TCliCommand::RegFiles) {
      options.RegSearch.Text = RegSearchWord(options.Paths[0]);
      if (FShape.Command == TCliCommand::RegFiles) options.RegFileName = CheckedRegFileName(options.Paths[1], options.Folder, FShape.Command);
      options.Paths.clear();
    }
    // Of the three operands the last is the name for the files; removing it leaves the older and
    // the newer snapshot in Paths.
    if (FShape.Command == TCliCommand::Undo) {
      options.RegFileName = CheckedRegFileName(options.Paths[2], options.Folder, FShape.Command);
      options.Paths.pop_back();
    }
    return options;
  }

private:
  const std::vector<std::string>& FArgs;
  const TCommandShape& FShape;
  std::size_t FIndex = 0;
  // The option names met so far, without their values, so "--name=a" followed by "--name b" counts
  // as a repeat.
  std::vector<std::string> FSeen;

  [[noreturn]] void Fail(const std::string& message) const { throw ECliUsage(message, FShape.Command); }

  // Refuses a surplus operand as soon as it is met; with a maximum of zero, as for snapshot, that
  // is the first one.
  void Operand(const std::string& arg, TCliOptions& options) const {
    if (options.Paths.size() >= FShape.MaxOperands) Fail("Unexpected argument \"" + arg + "\".");
    options.Paths.push_back(arg);
  }

  // False for an option this command does not have.
  bool ParseOption(const std::string& option, TCliOptions& options, bool& scopeGiven) {
    switch (FShape.Command) {
      case TCliCommand::Snapshot:
        return SnapshotOption(option, options, scopeGiven);
      case TCliCommand::Compare:
        if (option == "--all") {
          Flag(option);
          options.ShowAll = true;
        } else if (option == "--format") {
          options.Format = ParseFormat(TrimmedSpaces(Value(option)), FShape.Command);
        } else {
          return false;
        }
        return true;
      case TCliCommand::Browse:
        if (option == "--search") {
          options.Search = Value(option);
        } else if (option == "--page") {
          options.Page = ParsePage(TrimmedSpaces(Value(option)));
        } else {
          return false;
        }
        return true;
      case TCliCommand::Find:
        if (option != "--format") return SearchOption(option, options);
        options.Format = ParseFormat(TrimmedSpaces(Value(option)), FShape.Command);
        return true;
      case TCliCommand::RegFiles:
        // Trying one helper after the other works because a helper that returns false has neither
        // recorded the option in FSeen nor moved FIndex.
        return RegFilesOption(option, options) || SearchOption(option, options);
      case TCliCommand::Calibrate:
        if (option != "--apply") return false;
        Flag(option);
        options.Apply = true;
        return true;
      case TCliCommand::Undo:
        if (option == "--all") {
          Flag(option);
          options.ShowAll = true;
          return true;
        }
        // undo shares --force and --folder with regfiles but has no --tick. The test has to come
        // before the call, which would otherwise read the option's value and accept it.
        return option != "--tick" && RegFilesOption(option, options);
      // info, list and report end up here: they take no options, so Parse reports whatever option
      // they are given as unknown.
      default:
        return false;
    }
  }

  // The Find in Registry window's search choices, shared by find and regfiles.
  bool SearchOption(const std::string& option, TCliOptions& options) {
    TRegSearchOptions& search = options.RegSearch;
    if (option == "--in") {
      ParseSearchIn(Value(option), FShape.Command, search);
    } else if (option == "--look") {
      search.Roots = ParseLookIn(Value(option), FShape.Command);
    } else if (option == "--case") {
      Flag(option);
      search.MatchCase = true;
    } else if (option == "--whole") {
      Flag(option);
      search.WholeWord = true;
    } else if (option == "--since") {
      search.Since = ParseSince(TrimmedSpaces(Value(option)), FShape.Command);
      // Set together with the date, so the search options say explicitly that a date was given.
      search.UseSince = true;
    } else {
      return false;
    }
    return true;
  }

  bool RegFilesOption(const std::string& option, TCliOptions& options) {
    if (option == "--tick") {
      options.Tick = ParseTick(TrimmedSpaces(Value(option)));
    } else if (option == "--force") {
      Flag(option);
      options.Force = true;
    } else if (option == "--folder") {
      options.Folder = FolderValue(option);
    } else {
      return false;
    }
    return true;
  }

  // The options that choose what to record also set scopeGiven, even when their value is "none";
  // --name and --folder do not. CheckScope needs this to tell "nothing was said" from "nothing was
  // chosen".
  bool SnapshotOption(const std::string& option, TCliOptions& options, bool& scopeGiven) {
    if (option == "--name") {
      const std::string name = TrimmedSpaces(Value(option));
      // A blank name, from "--name=" or from spaces in quotes, is not an error but falls back to
      // this one.
      options.Name = name.empty() ? "Snapshot" : name;
    } else if (option == "--folder") {
      options.Folder = FolderValue(option);
    } else if (option == "--registry") {
      options.RegistryRoots = ParseRegistry(Value(option));
      scopeGiven = true;
    } else if (option == "--drives") {
      ParseDrives(Value(option), options);
      scopeGiven = true;
    } else if (option == "--folders") {
      // Repeatable, with one folder each time: the value is not split at commas, so a folder with
      // a comma in its name can be given.
      const std::string folder = TrimmedSpaces(Value(option, true));
      if (folder.empty()) Fail("--folders needs a folder.");
      options.Folders.push_back(folder);
      scopeGiven = true;
    } else if (option == "--apps") {
      options.AppCategories = ParseApps(Value(option));
      scopeGiven = true;
    } else {
      return false;
    }
    return true;
  }

  // Value lets an empty text through in the "--folder=" form, so blank values are refused here for
  // the commands that share this option.
  std::string FolderValue(const std::string& option) {
    std::string folder = TrimmedSpaces(Value(option));
    if (folder.empty()) Fail("--folder needs a folder.");
    return folder;
  }

  // With no scope option at all, everything is taken and FullScan is set. Once one is given, the
  // others are not filled in, and something must be selected: "--registry none" with a --folders
  // value passes. Spelling out "all" for registry, drives and apps selects the same three parts
  // but does not set FullScan.
  static void CheckScope(TCliOptions& options, bool scopeGiven) {
    if (!scopeGiven) {
      options.RegistryRoots = kFullRegRoots;
      options.AllDrives = true;
      options.AppCategories = kFullAppCategories;
      options.FullScan = true;
    } else if (options.RegistryRoots.Empty() && options.Drives.empty() && !options.AllDrives &&
               options.Folders.empty() && options.AppCategories.Empty()) {
      throw ECliUsage("Nothing to snapshot: --registry, --drives and --apps all select nothing.",
                      TCliCommand::Snapshot);
    }
  }

  void Once(const std::string& option) {
    if (std::find(FSeen.begin(), FSeen.end(), option) != FSeen.end()) Fail(option + " is given more than once.");
    FSeen.push_back(option);
  }

  void Flag(const std::string& option) {
    Once(option);
    // The option was cut at the first "=", so a longer argument means that an "=" follows;
    // "--all=" is refused as well as "--all=yes".
    if (FArgs[FIndex].size() > option.size()) Fail(option + " takes no value.");
  }

  // A repeatable option may be given any number of times, each with a value of its own.
  std::string Value(const std::string& option, bool repeatable = false) {
    if (!repeatable) Once(option);
    const std::string& arg = FArgs[FIndex];
    // A longer argument has "=" right after the option, and the value begins one character further
    // on. It may be empty: "--search=" returns an empty text, and callers that need more test for
    // it.
    if (arg.size() > option.size()) return arg.substr(option.size() + 1);
    // "--name --folder x" is a forgotten value, not a name.
    if (FIndex + 1 >= FArgs.size() || FArgs[FIndex + 1].rfind("--", 0) == 0) Fail(option + " needs a value.");
    // Moving the index first makes the loop in Parse pass over the value. A single dash is let
    // through, so "--page -1" gets as far as ParsePage and is refused there; a value that begins
    // with two dashes has to be given with "=".
    return FArgs[++FIndex];
  }
};

}  // namespace

// Decides between help, an error and a real parse, in that order. The command word is looked up
// before help is handled so that the help can be about that command.
TCliOptions ParseCliArgs(const std::vector<std::string>& args) {
  const TCommandShape* command = args.empty() ? nullptr : FindCommand(args[0]);
  // Looks at every argument, including values and operands, before anything is checked: "find -h"
  // asks for help, and so does a line with an unknown command, in which case HelpTopic keeps its
  // default.
  if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return IsHelp(a); })) {
    TCliOptions help;
    if (command) help.HelpTopic = command->Command;
    return help;
  }
  if (args.empty()) throw ECliUsage("No command given.");
  if (!command) throw ECliUsage("Unknown command \"" + args[0] + "\".");
  return TCommandArgs(args, *command).Parse();
}

// Expects options that ParseCliArgs has checked, since an empty choice is not refused here.
TSnapshotScope BuildScope(const TCliOptions& options) {
  TSnapshotScope scope;
  scope.RegistryRoots = options.RegistryRoots;
  // The AllDrives flag takes precedence over the list. The drives are listed at this point, so
  // they are those found when the scope is built rather than when the line was parsed.
  scope.Drives = options.AllDrives ? ListLocalDrives(false) : options.Drives;
  for (const std::string& folder : options.Folders) scope.Folders.push_back(ScopeFolderPath(folder));
  scope.AppCategories = options.AppCategories;
  scope.FullScan = options.FullScan;
  return scope;
}

}  // namespace hx
