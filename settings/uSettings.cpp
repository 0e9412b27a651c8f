#include "settings/uSettings.h"

#include <charconv>
#include <cmath>

#include "settings/uIniFile.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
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

void CopyIfMissing(const std::string& fromFolder, const std::string& toFolder, std::string_view name) {
  const std::string source = Join(fromFolder, name);
  if (FileExists(source)) CopyFileTo(source, Join(toFolder, name), true);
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
  if (folder.empty()) folder = DefaultSnapshotFolder();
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

  if (FileExists(SettingsFileIn(newData)) || !DirectoryExists(oldData)) return "";

  if (!MoveFolder(oldData, newData)) {
    (void)ForceDirectories(newData);
    CopyIfMissing(oldData, newData, "settings.ini");
    CopyIfMissing(oldData, newData, "ignore-list.txt");
  }

  std::string lines;
  const std::string oldSnap = Join(oldDocs, "Snapshots");
  const std::string newSnap = Join(newDocs, "Snapshots");
  TIniFile ini(SettingsFileIn(newData));
  const std::string configured = WithoutTrailingDelimiter(ini.ReadString(kPaths, "SnapshotFolder", ""));
  if (configured.empty() || SamePathIgnoringCase(configured, oldSnap)) {
    if (MoveFolder(oldSnap, newSnap)) {
      ini.WriteString(kPaths, "SnapshotFolder", newSnap);
      ini.Save();
      lines += "Your snapshots were moved to " + newSnap + ".\r\n";
    } else if (DirectoryExists(oldSnap)) {
      ini.WriteString(kPaths, "SnapshotFolder", oldSnap);
      ini.Save();
      lines += "Your snapshots could not be moved, so Halvexa keeps using " + oldSnap + ". You can change this in Options.\r\n";
    }
  }

  const std::string newBackups = Join(newDocs, "Registry backups");
  if (MoveFolder(Join(oldDocs, "Registry backups"), newBackups))
    lines += "Your registry backups were moved to " + newBackups + ".\r\n";

  if (lines.empty()) return "";
  return "Dostrevan is now called Halvexa.\r\n\r\n" + lines + "\r\nThe old program, " + Join(oldDocs, "Dostrevan.exe") +
         ", is no longer needed and can be deleted.";
}

}  // namespace hx
