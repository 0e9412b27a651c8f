#pragma once
// An in-memory file system for tests and the native build. Paths are Windows paths (C:\a\b);
// the \\?\ prefix is accepted and ignored. Folders list their entries in the order they were
// added, may hold names that differ only in case (a case-sensitive folder), and can be made to
// fail their listing (at its start or after some entries) or attribute query with any code.
// Aliases (a short 8.3 name, another drive letter onto the same folder) reach an entry by a
// second name, as on a real system; CanonicalPath gives the one long name. As on NTFS, a folder below a drive root
// lists "." and ".." first; a drive root does not, so an empty root gives ERROR_FILE_NOT_FOUND.
// Safe to call from several threads at once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uFileSystemApi.h"

namespace hx {

class TMemFileSystem : public IFileSystem {
public:
  TMemFileSystem();
  ~TMemFileSystem() override;

  // Adds a drive root such as C:\ (attributes 0x10 unless given).
  void AddDrive(std::string_view root, uint32_t attributes = kFileAttributeDirectory);
  // Adds a folder or file below an existing folder path; missing parent folders are added.
  // A name equal to an existing one apart from case is added as a second entry; an exactly
  // equal one is updated. Parent levels match exactly first, then ignoring case.
  void AddFolder(std::string_view path, int64_t lastWrite = 0, uint32_t attributes = kFileAttributeDirectory);
  void AddFile(std::string_view path, int64_t size = 0, int64_t lastWrite = 0,
               uint32_t attributes = kFileAttributeArchive);

  // The listing of this folder fails with code (access denied 5 and the like).
  void FailListing(std::string_view folder, int32_t code);
  // The listing of this folder gives its first entries ("." and ".." count) and then fails
  // with code, as FindNextFileW does when the folder goes away or the device fails.
  void FailListingAfter(std::string_view folder, std::size_t entries, int32_t code);
  // From now on a path that begins with the levels of alias reaches what the same path with
  // target in their place reaches (the longest alias wins). Neither needs to exist yet.
  void AddAlias(std::string_view alias, std::string_view target);
  // GetAttributes of this path fails with code.
  void FailAttributes(std::string_view path, int32_t code);
  // The entry and everything below it go, as when deleted while a walk runs; listings already
  // open keep what they hold.
  void Remove(std::string_view path);

  // Listings opened and not yet destroyed.
  std::size_t OpenListingCount() const;

  int32_t OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) override;
  int32_t GetAttributes(std::string_view path, uint32_t& attributes) override;
  // The stored names from the drive down, aliases resolved.
  int32_t CanonicalPath(std::string_view path, std::string& canonical) override;

  struct TNode;

private:
  // Readers ahead of a walk call in from several threads, and a test may change the tree while
  // they do: every call holds the lock.
  mutable std::mutex FLock;
  std::vector<std::unique_ptr<TNode>> FDrives;
  std::shared_ptr<std::atomic<std::size_t>> FOpenListings;
  struct TAlias {
    std::vector<std::u16string> Levels;  // folded
    std::string Target;
  };
  std::vector<TAlias> FAliases;

  // The path with the longest alias it begins with replaced by the alias's target.
  std::string Resolve(std::string_view path) const;

  // The entry at path, or null; parentExists tells a missing entry (2) from a missing folder (3).
  TNode* Find(std::string_view path, bool* parentExists = nullptr) const;
  // The folder at path, added with every missing level (drive included).
  TNode* Ensure(std::string_view path);
  // The drive root, added when missing.
  TNode* PutDrive(std::string_view root);
  TNode* AddEntry(std::string_view path, bool folder, int64_t size, int64_t lastWrite, uint32_t attributes);
};

}  // namespace hx
