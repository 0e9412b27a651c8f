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

// What the walk does with one entry of a folder.
enum class TEntryKind : uint8_t { Duplicate, Excluded, Record, Enter };

}  // namespace

// One folder listed to its end.
struct TFileScanner::TFolderRead {
  int32_t OpenCode = kErrorSuccess;
  bool Listed = false;            // false: the folder gave nothing (a warning is due unless OpenCode is 0 or 2)
  std::vector<TDirEntry> Entries;  // in listing order, "." and ".." left out
  // Per entry: an entry before it has the same name apart from letter case.
  std::vector<bool> Duplicate;
  int32_t EndCode = kErrorNoMoreFiles;  // anything else cut the listing short
};

class TFileScanner::TFolderReader {
public:
  using TTask = std::string;  // the folder, as recorded
  using TResult = TFolderRead;

  explicit TFolderReader(IFileSystem& AFileSystem) : FFileSystem(&AFileSystem) {}

  TFolderRead Read(const std::string& folder) const {
    TFolderRead read;
    std::unique_ptr<IDirListing> listing;
    read.OpenCode = FFileSystem->OpenListing(ListingPattern(folder), listing);
    if (read.OpenCode != kErrorSuccess || !listing) return read;
    read.Listed = true;
    TOrdinalTextList names(true, TOrdinalTextList::dupIgnore);
    TDirEntry entry;
    for (;;) {
      if (const int32_t code = listing->Next(entry); code != kErrorSuccess) {
        read.EndCode = code;
        break;
      }
      if (entry.Name == "." || entry.Name == "..") continue;
      const int known = names.Count();
      names.Add(entry.Name);
      read.Duplicate.push_back(names.Count() == known);
      read.Entries.push_back(std::move(entry));
    }
    return read;
  }

  static std::size_t Bytes(const TFolderRead& read) {
    std::size_t bytes = sizeof read + read.Duplicate.size() / 8;
    for (const TDirEntry& entry : read.Entries) bytes += sizeof entry + entry.Name.capacity();
    return bytes;
  }

private:
  IFileSystem* FFileSystem;
};

namespace {

// One folder being recorded. The walk keeps a stack of these instead of recursing, so that a
// tree as deep as the longest path Windows allows cannot exhaust the worker's stack.
struct TOpenFolder {
  std::string Folder;  // as recorded, for a warning
  std::string Prefix;  // the folder with a trailing backslash: the start of every child's path
  TFileScanner::TFolderRead Read;
  std::vector<TEntryKind> Kinds;
  std::size_t Next = 0;
  bool IsChild = false;  // an entry of the folder below it on the stack, reported when done
};

}  // namespace

TFileScanner::TFileScanner(TSnapshotBuilder& ABuilder, const std::vector<std::string>& AExcludeFolders,
                           TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel, int AReadAheadThreads)
    : FBuilder(ABuilder),
      FExcludeFolders(AExcludeFolders),
      FProgress(std::move(AProgress)),
      FCancel(std::move(ACancel)),
      FAhead(std::make_unique<TReadAhead<TFolderReader>>(AReadAheadThreads, TFolderReader(FileSystem()))) {}

TFileScanner::~TFileScanner() = default;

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

// Depth-first: a subfolder is recorded completely before its parent's next entry, and entries
// are taken in the order the listing returns them.
void TFileScanner::ScanFolder(const std::string& folder) {
  std::vector<TOpenFolder> stack;
  std::string path;
  auto enter = [&](const std::string& at, bool isChild) {
    CheckCancel();
    TFolderRead read = isChild ? FAhead->TakeFront() : FAhead->ReadNow(at);
    if (!read.Listed) {
      if (read.OpenCode != kErrorSuccess && read.OpenCode != kErrorFileNotFound)
        FBuilder.AddWarning(kSection, Format("Could not enumerate %s (error %d).", at.c_str(), read.OpenCode));
      if (isChild) Progress();
      return;
    }
    TOpenFolder& open = stack.emplace_back();
    open.Folder = at;
    open.Prefix = WithTrailingBackslash(at);
    open.Read = std::move(read);
    open.IsChild = isChild;
    // The subfolders to be entered are listed while this folder's entries are recorded.
    std::vector<std::string> below;
    open.Kinds.reserve(open.Read.Entries.size());
    for (std::size_t i = 0; i < open.Read.Entries.size(); ++i) {
      const TDirEntry& entry = open.Read.Entries[i];
      const bool isFolder = (entry.Attributes & kFileAttributeDirectory) != 0;
      TEntryKind kind = TEntryKind::Duplicate;
      if (!open.Read.Duplicate[i]) {
        path.assign(open.Prefix).append(entry.Name);
        if (IsExcluded(path, isFolder)) {
          kind = TEntryKind::Excluded;
        } else if (isFolder && !(entry.Attributes & kFileAttributeReparsePoint)) {
          // Junctions, symbolic links and mount points are recorded but never followed.
          kind = TEntryKind::Enter;
          below.push_back(path);
        } else {
          kind = TEntryKind::Record;
        }
      }
      open.Kinds.push_back(kind);
    }
    FAhead->HintFront(std::move(below));
  };

  enter(folder, false);
  while (!stack.empty()) {
    TOpenFolder& open = stack.back();
    if (open.Next == open.Read.Entries.size()) {
      // A listing cut short is a folder we could not read to its end, not a smaller folder:
      // what it gave stays recorded and the warning says the rest is missing.
      if (open.Read.EndCode != kErrorNoMoreFiles)
        FBuilder.AddWarning(kSection,
                            Format("Could not enumerate %s (error %d).", open.Folder.c_str(), open.Read.EndCode));
      const bool wasChild = open.IsChild;
      stack.pop_back();
      if (wasChild) Progress();
      continue;
    }
    const std::size_t index = open.Next++;
    const TDirEntry& entry = open.Read.Entries[index];
    path.assign(open.Prefix).append(entry.Name);
    switch (open.Kinds[index]) {
      case TEntryKind::Duplicate:
        FBuilder.AddWarning(kSection,
                            Format("Skipped %s: another entry in this folder has the same name apart from letter case.",
                                   path.c_str()));
        continue;
      case TEntryKind::Excluded:
        break;
      case TEntryKind::Record: {
        const bool isFolder = (entry.Attributes & kFileAttributeDirectory) != 0;
        FBuilder.AddFile(path, isFolder, isFolder ? 0 : entry.Size, entry.LastWriteTime, entry.Attributes);
        break;
      }
      case TEntryKind::Enter:
        FBuilder.AddFile(path, true, 0, entry.LastWriteTime, entry.Attributes);
        enter(std::string(path), true);  // may move the stack, and with it open and entry
        continue;
    }
    Progress();
  }
}

void ScanFiles(TSnapshotBuilder& ABuilder, const std::vector<std::string>& Drives,
               const std::vector<std::string>& AExcludeFolders, const TSnapshotProgressProc& AProgress,
               const TSnapshotCancelFunc& ACancel, int AReadAheadThreads) {
  TFileScanner scanner(ABuilder, AExcludeFolders, AProgress, ACancel, AReadAheadThreads);
  scanner.Run(Drives);
}

}  // namespace hx
