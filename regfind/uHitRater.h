#pragma once
// Judges the raw hits of a registry search: a rating, a one-sentence reason, whether Regedit may
// remove the entry and whether it starts ticked. The judgement rests on what the live machine
// still holds: the files and folders a hit names, installed programs, the places Windows keeps
// for itself, and the shape of COM class registrations. The pass also folds hits inside one COM
// class into a hit for the class and adds the classes and device entries a word search cannot
// see.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "regfind/uRegSearch.h"

namespace hx {

class TWorkContext;

// Texts in the order they were first added, each once under simple case folding (paths and key
// paths name the same thing whatever their letter case).
class TPathList {
 public:
  // False (and nothing added) when the text is already there.
  bool Add(std::string_view Text);
  bool Contains(std::string_view Text) const;
  std::size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  const std::string& operator[](std::size_t Index) const { return FItems[Index]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::string> FItems;
  std::unordered_set<std::u16string> FKeys;
};

enum TPathState { psExists, psGone, psDriveMissing };

// Where a path points: its drive root is not a folder (drive missing), it is an existing file
// or folder (exists), or neither (gone).
TPathState PathState(std::string_view Path);

// The text up to and including the first known file extension that ends a word; without one,
// the text before " /" and then before " -" (the switches of a command line).
std::string CutAfterExtension(std::string_view Text);

// A key directly under Software (or Software\WOW6432Node), one or two levels deep, outside the
// Microsoft, Classes and Policies branches. Takes the short-root, lower-cased key path.
bool IsProgramSettingsKey(std::string_view PatternPath);
// A key that holds the entries of Windows and of many programs (a hive's top keys, Software
// and its Microsoft, Classes, Policies and WOW6432Node, the registration roots inside Classes,
// Windows' CurrentVersion keys): on the short-root, lower-cased path, as IsProgramSettingsKey.
bool IsRegistryFrameKey(std::string_view PatternPath);

// Why the rater leaves a key and everything below it alone, for the places Windows keeps for
// itself (system configuration and services, Windows Installer's records, policies, Windows'
// internal data); null when none of them covers it. Takes a full key path.
const char* LeaveAloneReason(std::string_view KeyPath);

// The pattern matches the path or one of the keys below it (both short-root and lower-cased).
bool PathCovers(std::string_view Pattern, std::string_view Path);

// A key path inside a registered COM class, cut at the class identifier. All empty when the
// path is not inside a class; every part keeps the path's own letter case.
struct TClassPath {
  std::string ClassKey;  // up to and including the closing brace of the identifier
  std::string RootPart;  // ...\Classes or ...\Classes\WOW6432Node
  std::string ClassId;   // the braced identifier
  std::string Rest;      // what follows the closing brace
};
TClassPath SplitClassPath(std::string_view Path);
// The device entry ClassKey\Instance\{...} that holds the path; empty when there is none.
std::string DeviceInstanceKey(std::string_view Path);
// A device category class lists its devices under Instance; such a class is never one program's.
bool HasInstanceSubkey(std::string_view ClassKey);
// Direct subkey names in enumeration order; empty when the key cannot be opened.
std::vector<std::string> SubkeyNames(std::string_view Path);

// The first key hit with this path, or null.
TRegHit* FindKeyHit(const TRegHitList& Hits, std::string_view Path);
// That hit unchanged, or a new unrated key hit appended to the list.
TRegHit& FindOrAddKeyHit(TRegHitList& Hits, std::string_view Path, std::string_view MatchedIn);

// Every hit inside a COM class (or inside one of its device entries) becomes a key hit of that
// class or entry, and of several key hits with one path only the latest in the list stays.
void CollapseComClasses(TRegHitList& Hits);

class TRater {
 public:
  explicit TRater(const TRegSearchOptions& Options);
  TRater(const TRater&) = delete;
  TRater& operator=(const TRater&) = delete;

  void Rate(TRegHit& Hit);
  // Appends the drive paths named in the text, expanded, cut after their file name and outside
  // the Windows folder, each once.
  void ExtractPaths(std::string_view Text, TPathList& Paths) const;
  // The paths named by the key's values and, down to MaxDepth levels, by its subkeys' names and
  // values; reading stops after 2000 values, and values are no longer read once 50 paths are known.
  void CollectKeyPaths(std::string_view KeyPath, TPathList& Paths, int MaxDepth) const;
  // The first path named by the class's in-process or local server; empty when there is none.
  std::string ClassFile(std::string_view ClassKey) const;
  // Remembers the highest missing folder above a gone path.
  void AddGoneFolder(const std::string& Path);

  // Other registered classes whose server lies in a gone folder, added and rated. Polls the
  // context for cancellation.
  void FindRelatedClasses(TRegHitList& Hits, TWorkContext* Ctx);
  // Audio/video device entries that belong to classes rated as leftovers, added and rated.
  void FindDeviceEntries(TRegHitList& Hits);

  const TPathList& GoneFolders() const { return FGoneFolders; }
  const std::string& Installed() const { return FInstalled; }
  bool InstalledByPublisher() const { return FInstalledByPublisher; }

 private:
  TMatcher FMatcher;
  std::vector<std::pair<std::string, std::string>> FDevices;  // \Device\HarddiskVolume3 -> C:
  std::string FWindowsDir;                                    // with its trailing backslash
  std::string FInstalled;
  bool FInstalledByPublisher = false;
  std::string FInstalledEntry;  // the uninstall entry FInstalled was read from
  TPathList FGoneFolders;

  void FindInstalledProgram();
  std::string ExpandPath(std::string_view Text) const;
  bool InWindowsFolder(std::string_view Path) const;
  bool RateComClass(TRegHit& Hit);
  // "A program called ... is still installed; this may belong to it." or its publisher form.
  std::string InstalledSentence() const;
  // Likely leftover on the strength of a gone path, or Check first while a program carrying
  // the word is still installed.
  void RateGone(TRegHit& Hit, std::string LeftoverReason) const;
  bool RateDeviceEntry(TRegHit& Hit, const TClassPath& Class);
};

// The whole pass over a searched list: merge COM class hits, rate every hit, add related
// classes and device entries, then mark protected entries and tick the likely leftovers.
// Raises EScanCanceled when the context asks to stop; hits not reached keep their search values.
void RateHits(const TRegSearchOptions& Options, TRegHitList& Hits, TWorkContext* Ctx);

}  // namespace hx
