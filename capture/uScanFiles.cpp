#include "capture/uScanFiles.h"

#include <algorithm>
#include <utility>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {

namespace {

constexpr int64_t kProgressStep = 2000;
constexpr const char* kSection = "Files";

std::string_view WithoutTrailingBackslashes(std::string_view path) {
  while (path.size() >= 2 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

std::string WithTrailingBackslash(std::string_view folder) {
  std::string text(folder);
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

// Drive-letter paths get the literal-path prefix, so that folders deeper than the classic
// 260-character limit can still be listed; recorded paths never carry it.
std::string ListingPattern(const std::string& folder) {
  std::string pattern = WithTrailingBackslash(folder) + "*";
  if (pattern.size() >= 3 && pattern[1] == ':' && pattern[2] == '\\') pattern.insert(0, "\\\\?\\");
  return pattern;
}

// A snapshot of either name, or one still being written.
bool IsSnapshotFileName(std::string_view path) {
  if (EndsTextAscii(path, kTempSuffix)) path.remove_suffix(kTempSuffix.size());
  return std::any_of(std::begin(kSnapshotExtensions), std::end(kSnapshotExtensions),
                     [&](std::string_view extension) { return EndsTextAscii(path, extension); });
}

// C:\ as against a chosen folder walked the same way (C:\Program Files).
bool IsDriveRoot(std::string_view root) { return root.size() == 3 && root[1] == ':' && root[2] == '\\'; }

std::string_view ParentFolder(std::string_view path) {
  const std::size_t split = path.rfind('\\');
  return split == std::string_view::npos ? std::string_view() : path.substr(0, split);
}

// One folder being listed. The walk keeps a stack of these instead of recursing, so that a
// tree as deep as the longest path Windows allows cannot exhaust the worker's stack.
struct TOpenFolder {
  std::string Folder;  // as recorded, for a warning
  std::string Prefix;  // the folder with a trailing backslash: the start of every child's path
  std::unique_ptr<IDirListing> Listing;
  TOrdinalTextList Names{true, TOrdinalTextList::dupIgnore};
  bool IsChild = false;  // an entry of the folder below it on the stack, reported when done
};

}  // namespace

TFileScanner::TFileScanner(TSnapshotBuilder& ABuilder, const std::vector<std::string>& AExcludeFolders,
                           TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel)
    : FBuilder(ABuilder),
      FExcludeFolders(AExcludeFolders),
      FProgress(std::move(AProgress)),
      FCancel(std::move(ACancel)) {}

void TFileScanner::CheckCancel() const {
  if (FCancel && FCancel()) throw EScanCanceled("The snapshot was cancelled.");
}

void TFileScanner::Progress() {
  const int64_t total = FBuilder.FileCount() + FBuilder.FolderCount();
  if (FProgress && total - FLastProgress >= kProgressStep) {
    FLastProgress = total;
    FProgress(kSection, total);
  }
}

bool TFileScanner::IsExcluded(std::string_view path, bool isFolder) const {
  for (const TExclusion& exclusion : FExclusions) {
    if (exclusion.FilesOnly) {
      const std::string_view parent = WithoutTrailingBackslashes(ParentFolder(path));
      if (!isFolder && SameTextAscii(parent, WithoutTrailingBackslashes(exclusion.Folder)) && IsSnapshotFileName(path))
        return true;
    } else if (IsSameOrUnderPath(path, exclusion.Folder)) {
      return true;
    }
  }
  return false;
}

// The walk spells every path from the drive root as given and the long names the listings
// return. An exclude folder is matched in that spelling: as given, in its canonical long form,
// and, when the drive itself is another name for a place (a subst drive, a drive letter onto
// a folder), as the drive root followed by the folder's canonical path below that place.
void TFileScanner::SelectExclusions(const std::string& root) {
  FExclusions.clear();
  std::string canonicalRoot = root;
  (void)FileSystem().CanonicalPath(root, canonicalRoot);
  auto add = [&](std::string folder) {
    for (const TExclusion& known : FExclusions) {
      if (SameTextAscii(WithoutTrailingBackslashes(known.Folder), WithoutTrailingBackslashes(folder))) return;
    }
    const bool filesOnly = IsSameOrUnderPath(root, folder);
    FExclusions.push_back(TExclusion{std::move(folder), filesOnly});
  };
  for (std::size_t i = 0; i < FExcludeFolders.size(); ++i) {
    const std::string& canonical = FCanonicalExcludes[i];
    add(FExcludeFolders[i]);
    add(canonical);
    if (IsSameOrUnderPath(canonical, canonicalRoot)) {
      const std::string_view below = WithoutTrailingBackslashes(canonical).substr(
          WithoutTrailingBackslashes(canonicalRoot).size());
      add(std::string(WithoutTrailingBackslashes(root)) + std::string(below));
    }
  }
}

void TFileScanner::Run(const std::vector<std::string>& Drives) {
  FCanonicalExcludes.clear();
  for (const std::string& folder : FExcludeFolders) {
    std::string canonical = folder;
    (void)FileSystem().CanonicalPath(folder, canonical);
    FCanonicalExcludes.push_back(std::move(canonical));
  }
  for (const std::string& root : Drives) {
    CheckCancel();
    const bool driveRoot = IsDriveRoot(root);
    uint32_t attributes = 0;
    if (FileSystem().GetAttributes(root, attributes) != kErrorSuccess) {
      FBuilder.AddWarning(kSection, (driveRoot ? "Drive is not accessible: " : "Folder is not accessible: ") + root);
      continue;
    }
    SelectExclusions(root);
    if ((attributes & kFileAttributeDirectory) && !IsExcluded(root, true)) {
      FBuilder.AddFile(root, true, 0, 0, attributes);
      // A chosen folder that has become a link since it was checked is treated as any link.
      if (driveRoot || !(attributes & kFileAttributeReparsePoint)) ScanFolder(root);
    }
  }
  if (FProgress) FProgress(kSection, FBuilder.FileCount() + FBuilder.FolderCount());
}

bool TFileScanner::OpenFolder(const std::string& folder, std::unique_ptr<IDirListing>& listing) {
  CheckCancel();
  const int32_t code = FileSystem().OpenListing(ListingPattern(folder), listing);
  if (code == kErrorSuccess && listing) return true;
  if (code != kErrorSuccess && code != kErrorFileNotFound)
    FBuilder.AddWarning(kSection, Format("Could not enumerate %s (error %d).", folder.c_str(), code));
  return false;
}

// Depth-first: a subfolder is listed completely before its parent's next entry is read, and
// entries are taken in the order the listing returns them.
void TFileScanner::ScanFolder(const std::string& folder) {
  std::vector<TOpenFolder> stack;
  auto enter = [&](const std::string& path, bool isChild) {
    std::unique_ptr<IDirListing> listing;
    if (OpenFolder(path, listing)) {
      TOpenFolder& open = stack.emplace_back();
      open.Folder = path;
      open.Prefix = WithTrailingBackslash(path);
      open.Listing = std::move(listing);
      open.IsChild = isChild;
    } else if (isChild) {
      Progress();
    }
  };

  enter(folder, false);
  TDirEntry entry;
  std::string path;
  while (!stack.empty()) {
    TOpenFolder& open = stack.back();
    if (const int32_t code = open.Listing->Next(entry); code != kErrorSuccess) {
      // A listing cut short is a folder we could not read to its end, not a smaller folder:
      // what it gave stays recorded and the warning says the rest is missing.
      if (code != kErrorNoMoreFiles)
        FBuilder.AddWarning(kSection, Format("Could not enumerate %s (error %d).", open.Folder.c_str(), code));
      const bool wasChild = open.IsChild;
      stack.pop_back();
      if (wasChild) Progress();
      continue;
    }
    if (entry.Name == "." || entry.Name == "..") continue;
    path.assign(open.Prefix).append(entry.Name);
    const int known = open.Names.Count();
    open.Names.Add(entry.Name);
    if (open.Names.Count() == known) {
      FBuilder.AddWarning(kSection,
                          Format("Skipped %s: another entry in this folder has the same name apart from letter case.",
                                 path.c_str()));
      continue;
    }
    const bool isFolder = (entry.Attributes & kFileAttributeDirectory) != 0;
    if (!IsExcluded(path, isFolder)) {
      FBuilder.AddFile(path, isFolder, isFolder ? 0 : entry.Size, entry.LastWriteTime, entry.Attributes);
      // Junctions, symbolic links and mount points are recorded but never followed.
      if (isFolder && !(entry.Attributes & kFileAttributeReparsePoint)) {
        enter(path, true);
        continue;
      }
    }
    Progress();
  }
}

void ScanFiles(TSnapshotBuilder& ABuilder, const std::vector<std::string>& Drives,
               const std::vector<std::string>& AExcludeFolders, const TSnapshotProgressProc& AProgress,
               const TSnapshotCancelFunc& ACancel) {
  TFileScanner scanner(ABuilder, AExcludeFolders, AProgress, ACancel);
  scanner.Run(Drives);
}

}  // namespace hx
