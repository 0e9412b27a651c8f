#pragma once
// The command line of halvexa-cli, turned into what the engines need. Parsing decides nothing
// about the machine: "all" drives are resolved later, when the scope is built, and no file is
// looked at.
#include <cstdint>
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "model/uModels.h"
#include "regfind/uRegFindRules.h"
#include "viewer/uSnapshotBrowser.h"

namespace hx {

enum class TCliCommand { Help, Snapshot, Info, List, Compare, Report, Browse, Find, RegFiles, Calibrate, Undo };

// The command line cannot be used as given; the message is one line saying why, and Command
// names the command whose usage is shown with it (Help: the whole usage).
class ECliUsage : public Exception {
public:
  explicit ECliUsage(const std::string& message, TCliCommand command = TCliCommand::Help)
      : Exception(message), Command(command) {}
  TCliCommand Command;
};

enum class TCliFormat { Tsv, Json };

// Which hits go into the .reg files: as the search's rating ticked them, or as one of the tick
// buttons of the Find in Registry window leaves them.
enum class TCliTick { Rated, Leftovers, All };

inline constexpr int64_t kBrowsePageSize = 500;

struct TCliOptions {
  TCliCommand Command = TCliCommand::Help;
  TCliCommand HelpTopic = TCliCommand::Help;  // with Help: the command it was asked for
  // The operands in the order given: FILE, DIR, OLDER NEWER, OLDER NEWER OUT.html or FILE;
  // find and regfiles keep theirs in RegSearch.Text and RegFileName instead, undo its NAME.
  std::vector<std::string> Paths;

  // snapshot
  std::string Name = "Snapshot";
  std::string Folder;  // empty: the program's snapshot folder (regfiles: its backups folder)
  TRegRoots RegistryRoots;
  std::vector<std::string> Drives;  // C:\ form, each once, in the order given
  bool AllDrives = false;
  // As typed, one --folders each (a folder's name may hold a comma or a semicolon, so the
  // option is repeated instead of taking a list); made absolute when the scope is built.
  std::vector<std::string> Folders;
  TAppCategories AppCategories;
  bool FullScan = false;

  // compare, undo
  bool ShowAll = false;
  TCliFormat Format = TCliFormat::Tsv;  // also find's

  // browse
  TViewCategory Category = vcRegKeys;
  std::string Search;
  int64_t Page = 1;  // counted from 1

  // find, regfiles: the Find in Registry window's defaults unless changed; the word trimmed
  // as the window trims it, and checked only when the command runs, in the window's words.
  TRegSearchOptions RegSearch = DefaultRegSearchOptions();
  std::string RegFileName;  // NAME (regfiles, undo), with the folder it was given with
  TCliTick Tick = TCliTick::Rated;
  bool Force = false;

  // calibrate
  bool Apply = false;
};

// The arguments after the program's own name. Throws ECliUsage.
TCliOptions ParseCliArgs(const std::vector<std::string>& args);

// "all" drives are the fixed ones ListLocalDrives gives at this moment; folders are made
// absolute against the current folder (ScopeFolderPath) but not looked at.
TSnapshotScope BuildScope(const TCliOptions& options);

// The usage of one command; of every command for TCliCommand::Help.
std::string CliUsageText(TCliCommand command = TCliCommand::Help);

}  // namespace hx
