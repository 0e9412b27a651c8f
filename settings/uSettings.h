#pragma once
// The program's per-user folders and its one settings file. Every caller that needs a folder or
// a setting comes here; nobody else opens settings.ini. Nothing is cached: each call reads or
// writes the file afresh, so a value saved by one window is seen at once by the next.
#include <cstdint>
#include <string>
#include <vector>

namespace hx {

// LOCALAPPDATA (or the roaming application-data folder + "\.halvexa") + "\Quorvik\", with its
// trailing delimiter. Not created.
std::string LocalDataRoot();
// LocalDataRoot + "Halvexa", no trailing delimiter; created when missing.
std::string AppDataFolder();
// AppDataFolder's path + "\ignore-list.txt". The folder is not created: reading a missing list
// must leave no trace on the machine that the next comparison would report.
std::string IgnoreListPath();
// AppDataFolder + "\snapshot-list.cache": what the main window's list last read from the
// snapshot files. Not created: a cache that cannot be written is simply not written.
std::string SnapshotListCachePath();
// AppDataFolder + "\settings.ini".
std::string SettingsFileName();
// %USERPROFILE%\Documents, else the shell's Documents folder; always with a trailing delimiter.
std::string DocumentsFolder();
// DocumentsFolder + "Halvexa\Snapshots"; created when missing.
std::string DefaultSnapshotFolder();

// Creates a missing folder with its parents. A failure is deliberately ignored: the caller's next
// file operation reports it in its own words.
void EnsureFolder(const std::string& folder);

// [Paths] SnapshotFolder, or DefaultSnapshotFolder when unset; created when missing; returned as
// stored.
std::string GetSnapshotFolder();
// An empty folder changes nothing.
void SetSnapshotFolder(const std::string& folder);

// [Scan] FullScan (default true) and Unticked (split at "|", empty pieces kept).
void LoadScanChoice(bool& fullScan, std::vector<std::string>& unticked);
// Unticked is written only for a selective scan, so a full scan keeps the last selection.
void SaveScanChoice(bool fullScan, const std::vector<std::string>& unticked);

// The record of the most recent comparison, kept under [LastComparison].
struct TLastComparison {
  bool Valid = false;
  std::string PathA;
  std::string PathB;
  std::string NameA;
  std::string NameB;
  double WhenA = 0;
  double WhenB = 0;
  int32_t Added = 0;
  int32_t Removed = 0;
  int32_t Changed = 0;
  int32_t Hidden = 0;
  int32_t Seconds = 0;
  std::string ProgramName;

  static TLastComparison Load();
  void Save() const;
};

// Moves the user's data from the folders of the program's former name. Returns the note to show
// the user, or an empty string when there is nothing to say. Never raises for a folder it cannot
// move.
std::string MigrateOldFolders();

// The folder helpers the migration is made of.
bool FolderHasNoFiles(const std::string& folder);
bool MoveFolder(const std::string& source, const std::string& target);

}  // namespace hx
