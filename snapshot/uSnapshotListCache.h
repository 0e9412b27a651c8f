#pragma once
// What the snapshot list read from each file of one folder, kept in a file of the program's own
// so that a start lists an unchanged folder without opening its snapshots (under Wine every
// file opened is several round trips to the server, about half a millisecond per snapshot).
//
// An entry is found only under the same file name, size and last-write time as the folder's
// listing gives now; snapshots are written once under a temporary name and never changed in
// place, so a file that matches holds what was read from it. A file written in the last few
// seconds is not remembered: a second write within the same tick of a coarse file-time clock
// (FAT keeps two seconds) would otherwise go unnoticed. Only files that were read without a
// problem are kept, so every problem is reported again at each listing.
//
// The cache is only ever a shortcut: a missing, foreign or damaged file reads as empty, and a
// cache that cannot be written is simply not written.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "model/uModels.h"

namespace hx {

class TSnapshotListCache {
public:
  // Loads APath when it is a cache of AFolder (the folder compared as written).
  TSnapshotListCache(std::string APath, std::string AFolder);

  const std::string& Folder() const { return FFolder; }

  // The meta of the file named AName in the folder, with SizeBytes filled but not FilePath;
  // null when the cache has nothing for that name, size and write time.
  std::unique_ptr<TSnapshotMeta> Find(const std::string& AName, int64_t ASize, int64_t AWriteTime) const;
  // Remembers what was read from a file, unless it was written less than three seconds before
  // AListedAt, the moment the folder was listed (FolderFileTimeNow's units).
  void Remember(const std::string& AName, int64_t ASize, int64_t AWriteTime, int64_t AListedAt,
                const TSnapshotMeta& AMeta);
  // Forgets every file not named in ANames.
  void KeepOnly(const std::set<std::string>& ANames);

  // Writes the cache when it changed since it was loaded or saved.
  void Save();

private:
  struct TEntry {
    int64_t Size = 0;
    int64_t WriteTime = 0;
    TSnapshotMeta Meta;
  };

  std::string FPath;
  std::string FFolder;
  std::map<std::string, TEntry> FEntries;
  bool FChanged = false;

  void Load();
};

}  // namespace hx
