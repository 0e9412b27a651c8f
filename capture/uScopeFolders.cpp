/*
 * Brings typed folder names into one spelling and finds what is wrong with the drives and folders
 * chosen for a snapshot. ScopeFolderPath does the spelling, and the shape test accepts only that
 * form, so typed text has to pass through it first. ScopeFolderProblems judges each folder alone,
 * noting its given and canonical path, then compares the usable ones with one another and with the
 * drives. CheckScopeFolders turns the problems found into one exception, and FileRootsOf joins
 * drives and folders into one list of roots.
 */
#include "capture/uScopeFolders.h"

#include <cstddef>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"

namespace hx {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsAtDrive(std::string_view path) {
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

// The names after the drive root, split at backslashes (empty ones kept).
std::vector<std::string_view> LevelsOf(std::string_view path) {
  std::vector<std::string_view> levels;
  // The path must already have passed StartsAtDrive, as substr throws on fewer than three
  // characters. The names returned are views into the caller's text.
  std::string_view rest = path.substr(3);
  while (!rest.empty()) {
    const std::size_t split = rest.find('\\');
    levels.push_back(rest.substr(0, split));
    if (split == std::string_view::npos) break;
    rest.remove_prefix(split + 1);
    if (rest.empty()) levels.emplace_back();  // a trailing backslash
  }
  return levels;
}

// Exactly the form ScopeFolderPath gives, below a drive root.
bool IsScopeFolderShape(std::string_view path) {
  if (!StartsAtDrive(path) || path.size() == 3) return false;
  for (std::string_view level : LevelsOf(path)) {
    if (level.empty() || level == "." || level == "..") return false;
  }
  return true;
}

std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

struct TFolderFacts {
  std::string Path;
  std::string Canonical;  // the one long form of the place, or the path when it cannot be had
  bool Usable = false;    // an existing real folder below a drive root
};

// The problem with one folder on its own, or empty text.
std::string FolderProblem(const std::string& folder, TFolderFacts& facts) {
  facts.Path = folder;
  facts.Canonical = folder;
  if (!IsScopeFolderShape(folder)) {
    if (StartsAtDrive(folder) && folder.size() == 3)
      return Quoted(folder) + " is a whole drive: choose it as a drive, not as a folder.";
    return "The folder " + Quoted(folder) + " is not a full path on a drive, such as C:\\Program Files.";
  }
  uint32_t attributes = 0;
  const int32_t code = FileSystem().GetAttributes(folder, attributes);
  if (code == kErrorFileNotFound || code == kErrorPathNotFound) return "The folder " + Quoted(folder) + " does not exist.";
  if (code != kErrorSuccess) return Format("The folder %s cannot be read (error %d).", Quoted(folder).c_str(), code);
  if (!(attributes & kFileAttributeDirectory)) return Quoted(folder) + " is a file, not a folder.";
  std::string canonical;
  // Resolved before the link test because the message for a link names its target. Failure is not
  // reported: Canonical then stays the path as given.
  const bool resolved = FileSystem().CanonicalPath(folder, canonical) == kErrorSuccess;
  if (attributes & kFileAttributeReparsePoint) {
    // The walk records links but never follows them, so the snapshot would hold this one row.
    const bool leadsElsewhere = resolved && !SameTextAscii(canonical, folder);
    return "The folder " + Quoted(folder) +
           " is a junction or symbolic link, which a snapshot records but never enters: choose the folder it "
           "leads to" +
           (leadsElsewhere ? " (" + Quoted(canonical) + ")" : std::string()) + " instead.";
  }
  if (resolved) facts.Canonical = canonical;
  facts.Usable = true;
  return {};
}

// Either spelling is enough: a short 8.3 name and its long name differ as text but share the
// canonical path.
bool SamePlace(const TFolderFacts& a, const TFolderFacts& b) {
  return SameTextAscii(a.Path, b.Path) || SameTextAscii(a.Canonical, b.Canonical);
}

// Also true for the same place, so callers that tell the two cases apart ask SamePlace first.
bool Inside(const TFolderFacts& inner, const TFolderFacts& outer) {
  return IsSameOrUnderPath(inner.Path, outer.Path) || IsSameOrUnderPath(inner.Canonical, outer.Canonical);
}

}  // namespace

// Works on the text alone once it starts at a drive: c:/Data/./x/../Logs/ becomes C:\Data\Logs.
std::string ScopeFolderPath(std::string_view typed) {
  std::string text(typed);
  for (char& c : text)
    if (c == '/') c = '\\';
  if (!StartsAtDrive(text)) {
    text = AbsolutePath(text);
    for (char& c : text)
      if (c == '/') c = '\\';
    if (!StartsAtDrive(text)) return text;  // not on a drive: ScopeFolderProblems says so
  }
  // These are views into text, which must stay unchanged until the path is built.
  std::vector<std::string_view> kept;
  for (std::string_view level : LevelsOf(text)) {
    if (level.empty() || level == ".") continue;
    if (level == "..") {
      // At the root there is nothing to go up from, so C:\..\a gives C:\a.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(level);
  }
  std::string path{static_cast<char>(text[0] >= 'a' ? text[0] - 'a' + 'A' : text[0]), ':', '\\'};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) path += '\\';
    path.append(kept[i]);
  }
  return path;
}

std::vector<std::string> ScopeFolderProblems(const TSnapshotScope& scope) {
  std::vector<std::string> problems;
  // Runs parallel to scope.Folders; a refused folder keeps its place but is skipped below through
  // Usable.
  std::vector<TFolderFacts> folders(scope.Folders.size());
  for (std::size_t i = 0; i < scope.Folders.size(); ++i) {
    std::string problem = FolderProblem(scope.Folders[i], folders[i]);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  std::vector<TFolderFacts> drives;
  for (const std::string& drive : scope.Drives) {
    TFolderFacts facts{drive, drive, true};
    std::string canonical;
    // Lets a folder be found on a drive that is another name for a place, such as a subst drive.
    if (FileSystem().CanonicalPath(drive, canonical) == kErrorSuccess) facts.Canonical = canonical;
    drives.push_back(std::move(facts));
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const TFolderFacts& folder = folders[i];
    if (!folder.Usable) continue;
    bool reported = false;
    // Looking only at earlier folders meets each pair once, and stopping at the first relation
    // gives a folder at most one message from this part.
    for (std::size_t j = 0; j < i && !reported; ++j) {
      const TFolderFacts& earlier = folders[j];
      if (!earlier.Usable) continue;
      // Assumed until the last branch takes it back.
      reported = true;
      if (SamePlace(folder, earlier)) {
        problems.push_back(SameTextAscii(folder.Path, earlier.Path)
                               ? "The folder " + Quoted(folder.Path) + " is given twice."
                               : "The folder " + Quoted(folder.Path) + " is given twice: " + Quoted(earlier.Path) +
                                     " is the same folder.");
      } else if (Inside(folder, earlier)) {
        problems.push_back("The folder " + Quoted(folder.Path) + " is inside " + Quoted(earlier.Path) +
                           ", which is given too.");
      } else if (Inside(earlier, folder)) {
        problems.push_back("The folder " + Quoted(earlier.Path) + " is inside " + Quoted(folder.Path) +
                           ", which is given too.");
      } else {
        reported = false;
      }
    }
    for (const TFolderFacts& drive : drives) {
      // A folder already reported against another folder gets no second message about its drive.
      if (reported) break;
      if (Inside(folder, drive)) {
        problems.push_back("The folder " + Quoted(folder.Path) + " is on drive " + drive.Path +
                           ", which is recorded whole.");
        reported = true;
      }
    }
  }
  return problems;
}

void CheckScopeFolders(const TSnapshotScope& scope) {
  const std::vector<std::string> problems = ScopeFolderProblems(scope);
  if (problems.empty()) return;
  std::string text;
  // One problem to a line, so all of them can be mended in one go.
  for (const std::string& problem : problems) {
    if (!text.empty()) text += '\n';
    text += problem;
  }
  throw Exception(text);
}

std::vector<std::string> FileRootsOf(const TSnapshotScope& scope) {
  // Drives come first, then folders, each in its given order. Overlaps are not removed here, so
  // they must be refused beforehand or a walk would cover the shared part twice.
  std::vector<std::string> roots = scope.Drives;
  roots.insert(roots.end(), scope.Folders.begin(), scope.Folders.end());
  return roots;
}

}  // namespace hx
