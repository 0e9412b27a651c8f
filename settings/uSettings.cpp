#include "settings/uSettings.h"

#include <charconv>
#include <cmath>

#include "settings/uIniFile.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "platform/uTempFile.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr char kDelimiter = kPathSeparator;

constexpr const char* kPaths = "Paths";
constexpr const char* kScan = "Scan";
constexpr const char* kLast = "LastComparison";

bool EndsWithDelimiter(std::string_view path) { return !path.empty() && path.back() == kDelimiter; }

std::string WithTrailingDelimiter(std::string path) {
  if (!path.empty() && !EndsWithDelimiter(path)) path += kDelimiter;
  return path;
}

std::string WithoutTrailingDelimiter(std::string path) {
  if (EndsWithDelimiter(path)) path.pop_back();
  return path;
}

// Folder + separator + name, with exactly one separator between them.
std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!EndsWithDelimiter(path)) path += kDelimiter;
  return path + std::string(name);
}

std::string SettingsFileIn(std::string_view folder) { return Join(folder, "settings.ini"); }

int32_t ReadInteger(const TIniFile& ini, const char* section, const char* key, int32_t fallback) {
  int32_t value = fallback;
  return ParseIniInteger(ini.ReadString(section, key, ""), value) ? value : fallback;
}

// Date-times are written as a decimal number in the user's format; reading also accepts the
// point and the comma, so a file survives a change of regional settings.
std::string FormatDateNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  const std::string separator = System().DecimalSeparator();
  if (const std::size_t dot = text.find('.'); dot != std::string::npos && !separator.empty() && separator != ".")
    text.replace(dot, 1, separator);
  return text;
}

double ParseDateNumber(std::string text) {
  const std::string separator = System().DecimalSeparator();
  if (!separator.empty() && separator != ".")
    if (const std::size_t at = text.find(separator); at != std::string::npos) text.replace(at, separator.size(), ".");
  // Written under a comma locale and read under a point one: no thousands separator is ever
  // written, so a lone comma can only be the decimal mark.
  if (text.find('.') == std::string::npos)
    if (const std::size_t comma = text.find(','); comma != std::string::npos && text.find(',', comma + 1) == std::string::npos)
      text[comma] = '.';
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

std::vector<std::string> SplitBars(std::string_view text) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  for (;;) {
    const std::size_t bar = text.find('|');
    pieces.emplace_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return pieces;
}

std::string JoinBars(const std::vector<std::string>& pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += '|';
    text += pieces[i];
  }
  return text;
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(Utf8ToUtf16(a), Utf8ToUtf16(b)) == 0;
}

// The data folders of both names sit side by side under the same root.
std::string DataFolderNamed(std::string_view name) { return LocalDataRoot() + std::string(name); }

// Copies a file of the old data folder unless the new one already has it; true when there is
// nothing left to copy. The copy is written under a temporary name and moved into place, so an
// interruption never leaves half a file under the final name (a half settings.ini would end the
// migration for good), and it is a new file of the program's own: a read-only mark of the old
// one does not come along to make every later save fail. The old file is left as it is.
bool CopyIfMissing(const std::string& fromFolder, const std::string& toFolder, std::string_view name,
                   std::string& error) {
  const std::string source = Join(fromFolder, name);
  const std::string target = Join(toFolder, name);
  if (!FileExists(source) || FileExists(target)) return true;
  std::string bytes;
  if (!ReadWholeFile(source, bytes)) {
    error = source + " could not be read: " + LastFileError();
    return false;
  }
  TTempFile temp = TTempFile::Unique(target);
  if (!WriteWholeFile(temp.Path(), bytes) || !temp.Keep(false)) {
    error = target + " could not be written: " + LastFileError();
    return false;
  }
  return true;
}

// Why MoveFolder refused to move a folder onto the target, for the note; asked right after.
std::string WhyNotMoved(const std::string& target) {
  const std::string error = LastFileError();
  if (FileExists(target)) return target + " is a file, not a folder.";
  if (DirectoryExists(target) && !FolderHasNoFiles(target)) return "The folder " + target + " already holds files.";
  return "Moving the folder failed: " + error;
}

// The last comparison names its two snapshot files by full path: those that lay in the moved
// folder are named where they are now, so that opening the comparison again finds them.
void FollowMovedSnapshots(TIniFile& ini, const std::string& oldFolder, const std::string& newFolder) {
  const std::string prefix = WithTrailingDelimiter(oldFolder);
  for (const char* key : {"PathA", "PathB"}) {
    const std::string path = ini.ReadString(kLast, key, "");
    if (path.size() > prefix.size() && SamePathIgnoringCase(path.substr(0, prefix.size()), prefix))
      ini.WriteString(kLast, key, Join(newFolder, path.substr(prefix.size())));
  }
}

// The message of a migration that has something to say, each line ending in CR LF.
std::string Note(const std::string& lines, const std::string& oldDocs) {
  return "Dostrevan is now called Halvexa.\r\n\r\n" + lines + "\r\nThe old program, " + Join(oldDocs, "Dostrevan.exe") +
         ", is no longer needed and can be deleted.";
}

}  // namespace

std::string LocalDataRoot() {
  std::string root = System().Environment("LOCALAPPDATA");
  if (root.empty()) root = Join(System().KnownFolder(TKnownFolder::RoamingAppData), ".halvexa");
  return Join(root, "Quorvik") + kDelimiter;
}

std::string AppDataFolder() {
  std::string folder = DataFolderNamed("Halvexa");
  EnsureFolder(folder);
  return folder;
}

std::string IgnoreListPath() { return Join(DataFolderNamed("Halvexa"), "ignore-list.txt"); }

std::string SnapshotListCachePath() { return Join(DataFolderNamed("Halvexa"), "snapshot-list.cache"); }

std::string SettingsFileName() { return SettingsFileIn(AppDataFolder()); }

std::string DocumentsFolder() {
  const std::string profile = System().Environment("USERPROFILE");
  if (!profile.empty()) return Join(profile, "Documents") + kDelimiter;
  return WithTrailingDelimiter(System().KnownFolder(TKnownFolder::Documents));
}

std::string DefaultSnapshotFolder() {
  std::string folder = Join(DocumentsFolder() + "Halvexa", "Snapshots");
  EnsureFolder(folder);
  return folder;
}

void EnsureFolder(const std::string& folder) {
  if (!folder.empty() && !DirectoryExists(folder)) (void)ForceDirectories(folder);
}

std::string GetSnapshotFolder() {
  std::string folder = TIniFile(SettingsFileName()).ReadString(kPaths, "SnapshotFolder", "");
  // A relative value (only a hand edit gives one) would depend on the folder the program was
  // started in, which for an elevated program is often the system folder: the snapshots would
  // land there, and in another place at the next start.
  if (folder.empty() || !IsAbsolutePath(folder)) folder = DefaultSnapshotFolder();
  EnsureFolder(folder);
  return folder;
}

void SetSnapshotFolder(const std::string& folder) {
  if (folder.empty()) return;
  EnsureFolder(folder);
  TIniFile ini(SettingsFileName());
  ini.WriteString(kPaths, "SnapshotFolder", folder);
  ini.Save();
}

void LoadScanChoice(bool& fullScan, std::vector<std::string>& unticked) {
  const TIniFile ini(SettingsFileName());
  fullScan = ReadInteger(ini, kScan, "FullScan", 1) != 0;
  unticked = SplitBars(ini.ReadString(kScan, "Unticked", ""));
}

void SaveScanChoice(bool fullScan, const std::vector<std::string>& unticked) {
  TIniFile ini(SettingsFileName());
  ini.WriteString(kScan, "FullScan", fullScan ? "1" : "0");
  if (!fullScan) ini.WriteString(kScan, "Unticked", JoinBars(unticked));
  ini.Save();
}

TLastComparison TLastComparison::Load() {
  const TIniFile ini(SettingsFileName());
  TLastComparison last;
  last.PathA = ini.ReadString(kLast, "PathA", "");
  last.PathB = ini.ReadString(kLast, "PathB", "");
  last.NameA = ini.ReadString(kLast, "NameA", "");
  last.NameB = ini.ReadString(kLast, "NameB", "");
  last.WhenA = ParseDateNumber(ini.ReadString(kLast, "WhenA", ""));
  last.WhenB = ParseDateNumber(ini.ReadString(kLast, "WhenB", ""));
  last.Added = ReadInteger(ini, kLast, "Added", 0);
  last.Removed = ReadInteger(ini, kLast, "Removed", 0);
  last.Changed = ReadInteger(ini, kLast, "Changed", 0);
  last.Hidden = ReadInteger(ini, kLast, "Hidden", 0);
  last.Seconds = ReadInteger(ini, kLast, "Seconds", 0);
  last.ProgramName = ini.ReadString(kLast, "Program", "");
  last.Valid = !last.PathA.empty() && !last.PathB.empty();
  return last;
}

void TLastComparison::Save() const {
  TIniFile ini(SettingsFileName());
  ini.WriteString(kLast, "PathA", PathA);
  ini.WriteString(kLast, "PathB", PathB);
  ini.WriteString(kLast, "NameA", NameA);
  ini.WriteString(kLast, "NameB", NameB);
  ini.WriteString(kLast, "WhenA", FormatDateNumber(WhenA));
  ini.WriteString(kLast, "WhenB", FormatDateNumber(WhenB));
  ini.WriteString(kLast, "Added", std::to_string(Added));
  ini.WriteString(kLast, "Removed", std::to_string(Removed));
  ini.WriteString(kLast, "Changed", std::to_string(Changed));
  ini.WriteString(kLast, "Hidden", std::to_string(Hidden));
  ini.WriteString(kLast, "Seconds", std::to_string(Seconds));
  ini.WriteString(kLast, "Program", ProgramName);
  ini.Save();
}

bool FolderHasNoFiles(const std::string& folder) {
  if (!DirectoryExists(folder)) return false;
  std::vector<std::string> names;
  std::string error;
  // A folder that cannot be listed may hold files: it is not treated as empty.
  return ListFileNames(folder, names, error) && names.empty();
}

bool MoveFolder(const std::string& source, const std::string& target) {
  if (!DirectoryExists(source)) return false;
  if (DirectoryExists(target) || FileExists(target)) {
    if (!FolderHasNoFiles(target) || !RemoveEmptyFolder(target)) return false;
  }
  (void)ForceDirectories(ExtractFileDir(target));
  return MoveFileTo(source, target);
}

std::string MigrateOldFolders() {
  const std::string oldData = DataFolderNamed("Dostrevan");
  const std::string newData = DataFolderNamed("Halvexa");
  const std::string documents = DocumentsFolder();
  const std::string oldDocs = documents + "Dostrevan";
  const std::string newDocs = documents + "Halvexa";
  const std::string newSettings = SettingsFileIn(newData);

  if (FileExists(newSettings) || !DirectoryExists(oldData)) return "";

  // The data folder moves last: the settings file it brings is what tells every later start
  // that the migration is done, so a start that ends halfway (killed, or a power cut) leaves
  // the rest to the next one instead of leaving the snapshots behind unseen. Until then the
  // old settings are the ones that will be moved or copied, so they decide about the snapshots.
  const TIniFile oldSettings(SettingsFileIn(oldData));
  if (oldSettings.Unreadable())
    return Note("Your settings in " + oldSettings.Path() + " could not be read: " + oldSettings.ReadError() +
                    " Nothing was moved; Halvexa tries again when it next starts.\r\n",
                oldDocs);

  const std::string oldSnap = Join(oldDocs, "Snapshots");
  const std::string newSnap = Join(newDocs, "Snapshots");
  const std::string configured = WithoutTrailingDelimiter(oldSettings.ReadString(kPaths, "SnapshotFolder", ""));
  std::string lines;
  std::string snapshotFolder;  // what [Paths] SnapshotFolder is to say afterwards; empty for no change
  enum class TSnapshots { Untouched, Moved, Kept } snapshots = TSnapshots::Untouched;
  std::string whyKept;
  if (configured.empty() || SamePathIgnoringCase(configured, oldSnap)) {
    if (MoveFolder(oldSnap, newSnap)) {
      snapshotFolder = newSnap;
      snapshots = TSnapshots::Moved;
    } else if (DirectoryExists(oldSnap)) {
      whyKept = WhyNotMoved(newSnap);
      snapshotFolder = oldSnap;
      snapshots = TSnapshots::Kept;
    } else if (!configured.empty() && DirectoryExists(newSnap)) {
      // An earlier start moved them and ended before the data folder followed.
      snapshotFolder = newSnap;
    }
  }
  if (snapshots == TSnapshots::Moved) lines += "Your snapshots were moved to " + newSnap + ".\r\n";

  const std::string oldBackups = Join(oldDocs, "Registry backups");
  const std::string newBackups = Join(newDocs, "Registry backups");
  std::string backupLine;
  if (MoveFolder(oldBackups, newBackups))
    backupLine = "Your registry backups were moved to " + newBackups + ".\r\n";
  else if (DirectoryExists(oldBackups))
    backupLine = "Your registry backups could not be moved and are still in " + oldBackups + ". " +
                 WhyNotMoved(newBackups) + "\r\n";

  // The settings are copied last of all, for the same reason the folder moves last: a missing
  // ignore list makes the next start try again.
  std::string error;
  if (!MoveFolder(oldData, newData)) {
    (void)ForceDirectories(newData);
    if (!CopyIfMissing(oldData, newData, "ignore-list.txt", error) ||
        !CopyIfMissing(oldData, newData, "settings.ini", error)) {
      if (snapshots == TSnapshots::Kept)
        lines += "Your snapshots could not be moved and are still in " + oldSnap + ". " + whyKept + "\r\n";
      return Note(lines + backupLine + "Your settings could not be brought over from " + oldData + ": " + error +
                      " Halvexa tries again when it next starts.\r\n",
                  oldDocs);
    }
  }

  if (!snapshotFolder.empty()) {
    try {
      TIniFile ini(newSettings);
      ini.WriteString(kPaths, "SnapshotFolder", snapshotFolder);
      if (snapshotFolder == newSnap) FollowMovedSnapshots(ini, oldSnap, newSnap);
      ini.Save();
    } catch (const Exception& e) {
      error = e.Message();
    }
  }
  if (snapshots == TSnapshots::Kept) {
    lines += error.empty() ? "Your snapshots could not be moved, so Halvexa keeps using " + oldSnap +
                                 ". You can change this in Options.\r\n"
                           : "Your snapshots could not be moved and are still in " + oldSnap +
                                 ". Choose that folder in Options to see them.\r\n";
    lines += whyKept + "\r\n";
  }
  lines += backupLine;
  if (!error.empty()) lines += error + "\r\n";

  if (lines.empty()) return "";
  return Note(lines, oldDocs);
}

}  // namespace hx
