/*
 * Keeps each drive as a tree of nodes and answers listing, attribute and canonical-path calls from
 * it with Windows error codes. Queries go through Find, which has Resolve rewrite aliases and then
 * walks the tree level by level. The calls that build a tree go through Ensure, which adds missing
 * levels and applies aliases to the drive level only. An opened listing holds its own copy of the
 * entries and shares nothing with the tree but the open counter. Calls that touch the tree take
 * FLock, and the private helpers expect it to be held, since a std::mutex cannot be locked twice
 * by one thread.
 */
#include "platform/memory/uMemFileSystem.h"

#include <atomic>
#include <stdexcept>

#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"

namespace hx {
namespace {

constexpr int32_t kErrorDirectory = 267;
constexpr std::string_view kLongPathPrefix = "\\\\?\\";
constexpr std::string_view kListAll = "\\*";

// Works one UTF-16 unit at a time, so a folded name has as many units as the name itself; "Docs"
// and "DOCS" fold to the same text.
std::u16string Fold(std::string_view name) {
  std::u16string folded = Utf8ToUtf16(name);
  for (char16_t& unit : folded) unit = SimpleUpperCase(unit);
  return folded;
}

std::string_view WithoutPrefix(std::string_view path) {
  if (path.substr(0, kLongPathPrefix.size()) == kLongPathPrefix) path.remove_prefix(kLongPathPrefix.size());
  return path;
}

// The non-empty levels of a path: the drive (C:) first.
std::vector<std::string_view> Levels(std::string_view path) {
  // The levels are views into path, so the caller's string must outlive them.
  std::vector<std::string_view> levels;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    if (end > pos) levels.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return levels;
}

}  // namespace

// A parent owns its children, and Parent is a plain pointer back, null for a drive. Children are
// held by pointer, so a TNode* stays valid while the vector grows. The defaults describe an
// ordinary folder, which is what a level added on the way to another one becomes.
struct TMemFileSystem::TNode {
  std::string Name;
  std::u16string Folded;
  bool IsFolder = true;
  uint32_t Attributes = kFileAttributeDirectory;
  int64_t Size = 0;
  int64_t LastWrite = 0;
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;
  // Zero means no fault. ListingFault refuses the listing outright; ListingFaultLater lets it open
  // and ends it after ListingFaultAfter entries.
  int32_t ListingFault = 0;
  int32_t ListingFaultLater = 0;
  std::size_t ListingFaultAfter = 0;
  int32_t AttributesFault = 0;

  // An exact match wins over one that differs in case, as a case-sensitive folder resolves it.
  TNode* Child(std::string_view name, bool exactOnly) const {
    // The first caseless match in the order of adding is kept while the loop goes on looking for
    // an exact one.
    TNode* caseless = nullptr;
    const std::u16string folded = exactOnly ? std::u16string() : Fold(name);
    for (const auto& child : Children) {
      if (child->Name == name) return child.get();
      if (!exactOnly && !caseless && child->Folded == folded) caseless = child.get();
    }
    return caseless;
  }

  // Does not look for an equal name; callers try Child first.
  TNode* Add(std::string_view name) {
    auto child = std::make_unique<TNode>();
    child->Name = std::string(name);
    child->Folded = Fold(name);
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
  }

  // The name is passed in because a folder also reports itself as "." and its parent as "..".
  TDirEntry Entry(std::string name) const { return TDirEntry{std::move(name), Attributes, IsFolder ? 0 : Size, LastWrite}; }
};

namespace {

class TMemDirListing : public IDirListing {
public:
  // The counter is shared, not borrowed, so a listing may be destroyed after the file system that
  // opened it.
  TMemDirListing(std::vector<TDirEntry> entries, int32_t endCode, std::shared_ptr<std::atomic<std::size_t>> openCount)
      : FEntries(std::move(entries)), FEndCode(endCode), FOpenCount(std::move(openCount)) {
    ++*FOpenCount;
  }
  ~TMemDirListing() override { --*FOpenCount; }
  // A copy would lower the count on destruction without ever having raised it.
  TMemDirListing(const TMemDirListing&) = delete;
  TMemDirListing& operator=(const TMemDirListing&) = delete;

  // After the last entry each further call returns the same end code and leaves entry alone.
  int32_t Next(TDirEntry& entry) override {
    if (FNext >= FEntries.size()) return FEndCode;
    entry = FEntries[FNext++];
    return kErrorSuccess;
  }

private:
  std::vector<TDirEntry> FEntries;
  int32_t FEndCode;
  std::size_t FNext = 0;
  std::shared_ptr<std::atomic<std::size_t>> FOpenCount;
};

}  // namespace

TMemFileSystem::TMemFileSystem() : FOpenListings(std::make_shared<std::atomic<std::size_t>>(0)) {}

TMemFileSystem::~TMemFileSystem() = default;

std::string TMemFileSystem::Resolve(std::string_view path) const {
  std::string resolved(WithoutPrefix(path));
  // An alias may lead into another one (a short name below a second drive letter); a few
  // rounds are more than any fixture chains.
  for (int round = 0; round < 8; ++round) {
    // These views point into resolved, so the new path is built in next and moved over only when
    // they are no longer needed.
    const std::vector<std::string_view> levels = Levels(resolved);
    const TAlias* best = nullptr;
    for (const TAlias& alias : FAliases) {
      // Skips aliases longer than the path and those no longer than the best so far; of two
      // equally long matches the one added first wins.
      if (alias.Levels.size() > levels.size() || (best && alias.Levels.size() <= best->Levels.size())) continue;
      bool matches = true;
      for (std::size_t i = 0; matches && i < alias.Levels.size(); ++i) matches = Fold(levels[i]) == alias.Levels[i];
      if (matches) best = &alias;
    }
    // The usual way out. The limit on rounds also ends aliases that lead back to each other.
    if (!best) break;
    // With D: aliased to C:\Data, D:\a\b becomes C:\Data\a\b.
    std::string next = best->Target;
    for (std::size_t i = best->Levels.size(); i < levels.size(); ++i) next.append("\\").append(levels[i]);
    resolved = std::move(next);
  }
  return resolved;
}

TMemFileSystem::TNode* TMemFileSystem::Find(std::string_view path, bool* parentExists) const {
  // Kept in a local because levels holds views into it.
  const std::string resolved = Resolve(path);
  const std::vector<std::string_view> levels = Levels(resolved);
  if (parentExists) *parentExists = false;
  if (levels.empty()) return nullptr;
  const std::u16string drive = Fold(levels[0]);
  TNode* node = nullptr;
  for (const auto& root : FDrives) {
    if (root->Folded == drive) node = root.get();
  }
  for (std::size_t i = 1; node && i < levels.size(); ++i) {
    // Overwritten at each level, so it ends up true only if the walk reached the last level and
    // its parent is a folder. For C:\a\b, a missing b leaves it true and a missing a leaves it
    // false.
    if (parentExists) *parentExists = node->IsFolder && i + 1 == levels.size();
    node = node->IsFolder ? node->Child(levels[i], false) : nullptr;
  }
  return node;
}

// Below the drive the levels are looked up as written, without Resolve. Only a file above the last
// level is refused; the last level itself may be a file.
TMemFileSystem::TNode* TMemFileSystem::Ensure(std::string_view path) {
  const std::vector<std::string_view> levels = Levels(WithoutPrefix(path));
  if (levels.empty()) throw std::invalid_argument("not a path: " + std::string(path));
  TNode* node = PutDrive(levels[0]);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (!node->IsFolder) throw std::invalid_argument("a file is in the way: " + std::string(path));
    TNode* child = node->Child(levels[i], false);
    node = child ? child : node->Add(levels[i]);
  }
  return node;
}

TMemFileSystem::TNode* TMemFileSystem::AddEntry(std::string_view path, bool folder, int64_t size, int64_t lastWrite,
                                                uint32_t attributes) {
  path = WithoutPrefix(path);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::size_t split = path.rfind('\\');
  if (split == std::string_view::npos) throw std::invalid_argument("not below a drive: " + std::string(path));
  TNode* parent = Ensure(path.substr(0, split));
  const std::string_view name = path.substr(split + 1);
  // The exact lookup lets "readme" and "README" stand side by side. An entry that is updated keeps
  // its children and its faults.
  TNode* node = parent->Child(name, true);
  if (!node) node = parent->Add(name);
  node->IsFolder = folder;
  node->Size = size;
  node->LastWrite = lastWrite;
  node->Attributes = attributes;
  return node;
}

void TMemFileSystem::AddDrive(std::string_view root, uint32_t attributes) {
  std::lock_guard lock(FLock);
  PutDrive(root)->Attributes = attributes;
}

TMemFileSystem::TNode* TMemFileSystem::PutDrive(std::string_view root) {
  while (!root.empty() && root.back() == '\\') root.remove_suffix(1);
  TNode* drive = Find(root);
  if (!drive) {
    FDrives.push_back(std::make_unique<TNode>());
    drive = FDrives.back().get();
    drive->Name = std::string(root);
    drive->Folded = Fold(root);
  }
  return drive;
}

void TMemFileSystem::AddFolder(std::string_view path, int64_t lastWrite, uint32_t attributes) {
  std::lock_guard lock(FLock);
  AddEntry(path, true, 0, lastWrite, attributes);
}

void TMemFileSystem::AddFile(std::string_view path, int64_t size, int64_t lastWrite, uint32_t attributes) {
  std::lock_guard lock(FLock);
  AddEntry(path, false, size, lastWrite, attributes);
}

void TMemFileSystem::FailListing(std::string_view folder, int32_t code) {
  std::lock_guard lock(FLock);
  // A code of 0 takes the fault away again.
  Ensure(folder)->ListingFault = code;
}

void TMemFileSystem::FailListingAfter(std::string_view folder, std::size_t entries, int32_t code) {
  std::lock_guard lock(FLock);
  TNode* node = Ensure(folder);
  node->ListingFaultAfter = entries;
  node->ListingFaultLater = code;
}

void TMemFileSystem::AddAlias(std::string_view alias, std::string_view target) {
  std::lock_guard lock(FLock);
  TAlias added;
  // Folded once here, so that Resolve has only the path's levels to fold.
  for (std::string_view level : Levels(WithoutPrefix(alias))) added.Levels.push_back(Fold(level));
  if (added.Levels.empty()) throw std::invalid_argument("not a path: " + std::string(alias));
  std::string_view to = WithoutPrefix(target);
  while (!to.empty() && to.back() == '\\') to.remove_suffix(1);
  added.Target = std::string(to);
  FAliases.push_back(std::move(added));
}

void TMemFileSystem::FailAttributes(std::string_view path, int32_t code) {
  std::lock_guard lock(FLock);
  // Find comes first so that an alias puts the fault on the entry it leads to; Ensure would add
  // the alias's own levels instead.
  TNode* node = Find(path);
  (node ? node : Ensure(path))->AttributesFault = code;
}

void TMemFileSystem::Remove(std::string_view path) {
  std::lock_guard lock(FLock);
  TNode* node = Find(path);
  // A drive has no parent and is left in place; a missing path is ignored.
  if (!node || !node->Parent) return;
  std::erase_if(node->Parent->Children, [node](const std::unique_ptr<TNode>& child) { return child.get() == node; });
}

// Needs no lock: the counter is atomic, and listings lower it without taking FLock.
std::size_t TMemFileSystem::OpenListingCount() const { return *FOpenListings; }

int32_t TMemFileSystem::OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) {
  std::lock_guard lock(FLock);
  pattern = WithoutPrefix(pattern);
  // Only a whole-folder pattern is accepted: C:\a\* lists C:\a, while C:\a\*.txt is refused.
  if (pattern.size() < kListAll.size() || pattern.substr(pattern.size() - kListAll.size()) != kListAll) {
    return kErrorInvalidParameter;
  }
  const TNode* folder = Find(pattern.substr(0, pattern.size() - kListAll.size()));
  if (!folder) return kErrorPathNotFound;
  if (!folder->IsFolder) return kErrorDirectory;
  if (folder->ListingFault) return folder->ListingFault;
  std::vector<TDirEntry> entries;
  if (folder->Parent) {
    entries.push_back(folder->Entry("."));
    entries.push_back(folder->Parent->Entry(".."));
  }
  for (const auto& child : folder->Children) entries.push_back(child->Entry(child->Name));
  // Tested before the later fault, so an empty drive root gives this code even after
  // FailListingAfter.
  if (entries.empty()) return kErrorFileNotFound;
  int32_t endCode = kErrorNoMoreFiles;
  if (folder->ListingFaultLater) {
    // With a limit of 3, a folder holding two files gives ".", ".." and the first file, then the
    // code. A folder with fewer entries than the limit gives them all before it fails.
    if (folder->ListingFaultAfter < entries.size()) entries.resize(folder->ListingFaultAfter);
    endCode = folder->ListingFaultLater;
  }
  listing = std::make_unique<TMemDirListing>(std::move(entries), endCode, FOpenListings);
  return kErrorSuccess;
}

int32_t TMemFileSystem::GetAttributes(std::string_view path, uint32_t& attributes) {
  std::lock_guard lock(FLock);
  bool parentExists = false;
  const TNode* node = Find(path, &parentExists);
  if (!node) return parentExists ? kErrorFileNotFound : kErrorPathNotFound;
  if (node->AttributesFault) return node->AttributesFault;
  attributes = node->Attributes;
  return kErrorSuccess;
}

int32_t TMemFileSystem::CanonicalPath(std::string_view path, std::string& canonical) {
  std::lock_guard lock(FLock);
  bool parentExists = false;
  const TNode* node = Find(path, &parentExists);
  if (!node) return parentExists ? kErrorFileNotFound : kErrorPathNotFound;
  std::vector<const TNode*> chain;
  // Climbs from the entry to its drive, so the names are joined in reverse; they are the stored
  // ones, whatever case or alias the caller used.
  for (const TNode* level = node; level; level = level->Parent) chain.push_back(level);
  std::string text;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    if (!text.empty()) text += '\\';
    text += (*level)->Name;
  }
  // A drive alone needs its separator: "C:" becomes C:\, while C:\a gets none at the end.
  if (chain.size() == 1) text += '\\';
  canonical = std::move(text);
  return kErrorSuccess;
}

}  // namespace hx
