#include "cli/uCliArgs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

constexpr std::string_view kSnapshotCommand = "snapshot";

struct TAppCategoryWord {
  const char* Word;
  TAppCategory Category;
};
constexpr TAppCategoryWord kAppCategoryWords[] = {
    {"programs", acPrograms}, {"services", acServices}, {"drivers", acDrivers}};

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?"; }

std::string TrimmedSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitList(std::string_view list, std::string_view option) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    std::string item = TrimmedSpaces(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (item.empty()) throw ECliUsage(Format("%.*s has an empty item.", static_cast<int>(option.size()), option.data()));
    items.push_back(std::move(item));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

// "all" or "none" standing alone; nullopt for a list of items.
std::optional<bool> AllOrNone(const std::vector<std::string>& items, std::string_view option) {
  const bool hasWord = std::any_of(items.begin(), items.end(), [](const std::string& item) {
    return SameTextAscii(item, "all") || SameTextAscii(item, "none");
  });
  if (!hasWord) return std::nullopt;
  if (items.size() > 1)
    throw ECliUsage(Format("%.*s takes \"all\" or \"none\" alone.", static_cast<int>(option.size()), option.data()));
  return SameTextAscii(items[0], "all");
}

TRegRoots ParseRegistry(std::string_view list) {
  const std::vector<std::string> items = SplitList(list, "--registry");
  if (const auto all = AllOrNone(items, "--registry")) return *all ? kFullRegRoots : TRegRoots{};
  TRegRoots roots;
  for (const std::string& item : items) {
    const auto root = std::find_if(std::begin(kAllRegRoots), std::end(kAllRegRoots), [&](TRegRoot r) {
      return SameTextAscii(item, RegRootShortName(r)) || SameTextAscii(item, RegRootLongName(r));
    });
    if (root == std::end(kAllRegRoots))
      throw ECliUsage("Unknown registry root \"" + item + "\" (use HKCR, HKCU, HKLM, HKU, HKCC, all or none).");
    roots.Include(*root);
  }
  return roots;
}

// C:\ or C: ; any other form is refused rather than guessed at.
std::string DriveRoot(const std::string& item) {
  const bool letter = item.size() >= 2 && ((item[0] >= 'A' && item[0] <= 'Z') || (item[0] >= 'a' && item[0] <= 'z'));
  const bool shape = letter && item[1] == ':' && (item.size() == 2 || (item.size() == 3 && item[2] == '\\'));
  if (!shape) throw ECliUsage("Malformed drive \"" + item + "\" (use a root such as C:\\, all or none).");
  const char upper = (item[0] >= 'a') ? static_cast<char>(item[0] - 'a' + 'A') : item[0];
  return {upper, ':', '\\'};
}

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

TAppCategories ParseApps(std::string_view list) {
  const std::vector<std::string> items = SplitList(list, "--apps");
  if (const auto all = AllOrNone(items, "--apps")) return *all ? kFullAppCategories : TAppCategories{};
  TAppCategories categories;
  for (const std::string& item : items) {
    const auto word = std::find_if(std::begin(kAppCategoryWords), std::end(kAppCategoryWords),
                                   [&](const TAppCategoryWord& w) { return SameTextAscii(item, w.Word); });
    if (word == std::end(kAppCategoryWords))
      throw ECliUsage("Unknown application category \"" + item + "\" (use programs, services, drivers, all or none).");
    categories.Include(word->Category);
  }
  return categories;
}

// The options of the snapshot command, each given once, as "--option value" or "--option=value".
class TSnapshotArgs {
public:
  explicit TSnapshotArgs(const std::vector<std::string>& args) : FArgs(args) {}

  TCliOptions Parse() {
    TCliOptions options;
    options.Command = TCliCommand::Snapshot;
    bool scopeGiven = false;
    for (FIndex = 1; FIndex < FArgs.size(); ++FIndex) {
      const std::string& arg = FArgs[FIndex];
      const std::string option = arg.substr(0, arg.find('='));
      if (option == "--name") {
        const std::string name = TrimmedSpaces(Value(option));
        options.Name = name.empty() ? "Snapshot" : name;
      } else if (option == "--folder") {
        options.Folder = TrimmedSpaces(Value(option));
        if (options.Folder.empty()) throw ECliUsage("--folder needs a folder.");
      } else if (option == "--registry") {
        options.RegistryRoots = ParseRegistry(Value(option));
        scopeGiven = true;
      } else if (option == "--drives") {
        ParseDrives(Value(option), options);
        scopeGiven = true;
      } else if (option == "--apps") {
        options.AppCategories = ParseApps(Value(option));
        scopeGiven = true;
      } else if (arg.rfind("-", 0) == 0) {
        throw ECliUsage("Unknown option \"" + option + "\".");
      } else {
        throw ECliUsage("Unexpected argument \"" + arg + "\".");
      }
    }
    if (!scopeGiven) {
      options.RegistryRoots = kFullRegRoots;
      options.AllDrives = true;
      options.AppCategories = kFullAppCategories;
      options.FullScan = true;
    } else if (options.RegistryRoots.Empty() && options.Drives.empty() && !options.AllDrives &&
               options.AppCategories.Empty()) {
      throw ECliUsage("Nothing to snapshot: --registry, --drives and --apps all select nothing.");
    }
    return options;
  }

private:
  const std::vector<std::string>& FArgs;
  std::size_t FIndex = 0;
  std::vector<std::string> FSeen;

  std::string Value(const std::string& option) {
    if (std::find(FSeen.begin(), FSeen.end(), option) != FSeen.end())
      throw ECliUsage(option + " is given more than once.");
    FSeen.push_back(option);
    const std::string& arg = FArgs[FIndex];
    if (arg.size() > option.size()) return arg.substr(option.size() + 1);
    // "--name --folder x" is a forgotten value, not a name.
    if (FIndex + 1 >= FArgs.size() || FArgs[FIndex + 1].rfind("--", 0) == 0) throw ECliUsage(option + " needs a value.");
    return FArgs[++FIndex];
  }
};

}  // namespace

TCliOptions ParseCliArgs(const std::vector<std::string>& args) {
  if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return IsHelp(a); })) return TCliOptions{};
  if (args.empty()) throw ECliUsage("No command given.");
  if (!SameTextAscii(args[0], kSnapshotCommand)) throw ECliUsage("Unknown command \"" + args[0] + "\".");
  return TSnapshotArgs(args).Parse();
}

TSnapshotScope BuildScope(const TCliOptions& options) {
  TSnapshotScope scope;
  scope.RegistryRoots = options.RegistryRoots;
  scope.Drives = options.AllDrives ? ListLocalDrives(false) : options.Drives;
  scope.AppCategories = options.AppCategories;
  scope.FullScan = options.FullScan;
  return scope;
}

std::string DefaultSnapshotFolder() {
  constexpr std::string_view kBelowDocuments = "Halvexa\\Snapshots";
  std::string documents = System().Environment("USERPROFILE");
  if (!documents.empty()) {
    if (documents.back() != '\\') documents += '\\';
    documents += "Documents";
  } else {
    documents = System().KnownFolder(TKnownFolder::Documents);
    if (documents.empty()) return {};
  }
  if (documents.back() != '\\') documents += '\\';
  return documents + std::string(kBelowDocuments);
}

std::string CliUsageText() {
  return "Usage: halvexa-cli snapshot [--name TEXT] [--folder DIR] [--registry LIST] [--drives LIST] [--apps LIST]\n"
         "\n"
         "Takes a snapshot of this machine into a new .hxsnap file and prints the file's path,\n"
         "then its summary.\n"
         "\n"
         "  --name TEXT       the snapshot's name (default: Snapshot)\n"
         "  --folder DIR      where the file goes (default: Documents\\Halvexa\\Snapshots in the\n"
         "                    user's profile)\n"
         "  --registry LIST   registry roots: HKCR,HKCU,HKLM,HKU,HKCC, all or none\n"
         "  --drives LIST     drive roots such as C:\\,D:\\, all (the fixed drives) or none\n"
         "  --apps LIST       programs,services,drivers, all or none\n"
         "\n"
         "Without --registry, --drives and --apps the snapshot is a full scan. Once one of them is\n"
         "given, the others default to none.\n"
         "\n"
         "Exit codes: 0 done, 1 failed, 2 wrong usage, 130 cancelled (Ctrl+C).\n";
}

}  // namespace hx
