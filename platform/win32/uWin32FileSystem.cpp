/*
 * Lists folders and reads attributes and canonical paths, reporting each outcome as a Win32 error
 * code. OpenListing starts the search and passes its handle and first entry to a TWin32DirListing,
 * whose Next is called until it returns something other than ERROR_SUCCESS. The listing owns the
 * search handle and closes it at the end of the search or on destruction.
 */
#include "platform/win32/uWin32FileSystem.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "platform/uFileOps.h"
#include "platform/win32/uWin32FileTime.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

void FillEntry(const WIN32_FIND_DATAW& found, TDirEntry& entry) {
  NarrowInto(found.cFileName, entry.Name);
  entry.Attributes = found.dwFileAttributes;
  // The high half is widened before the shift; a high part of 1 and a low part of 0 make
  // 4294967296 bytes.
  entry.Size = static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  entry.LastWriteTime = FileTimeToInt64(found.ftLastWriteTime);
}

// FindFirstFileExW has already produced the first entry; Next hands it out before asking
// FindNextFileW for more.
class TWin32DirListing : public IDirListing {
public:
  TWin32DirListing(UniqueFindHandle find, const WIN32_FIND_DATAW& first) : FFind(std::move(find)), FPending(first) {}

  int32_t Next(TDirEntry& entry) override {
    if (FHavePending) {
      FHavePending = false;
    } else if (!FFind) {
      // The search is over and its handle closed; further calls repeat the code that ended it.
      return FEndCode;
    } else if (!::FindNextFileW(FFind.get(), &FPending)) {
      // ERROR_NO_MORE_FILES is the normal end; anything else cut the listing short.
      FEndCode = static_cast<int32_t>(::GetLastError());
      // ERROR_SUCCESS would tell the caller that entry was filled, so a failure without a code
      // becomes a normal end.
      if (FEndCode == ERROR_SUCCESS) FEndCode = ERROR_NO_MORE_FILES;
      FFind.reset();
      return FEndCode;
    }
    FillEntry(FPending, entry);
    return ERROR_SUCCESS;
  }

private:
  UniqueFindHandle FFind;
  WIN32_FIND_DATAW FPending;
  bool FHavePending = true;
  int32_t FEndCode = ERROR_NO_MORE_FILES;
};

}  // namespace

int32_t TWin32FileSystem::OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) {
  // A failed open leaves the caller with a null listing rather than an earlier one.
  listing.reset();
  WIN32_FIND_DATAW first{};
  UniqueFindHandle find(::FindFirstFileExW(Widen(pattern).c_str(), FindExInfoBasic, &first, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return static_cast<int32_t>(::GetLastError());
  listing = std::make_unique<TWin32DirListing>(std::move(find), first);
  return ERROR_SUCCESS;
}

// On failure attributes is left untouched, so the returned code must be checked first.
int32_t TWin32FileSystem::GetAttributes(std::string_view path, uint32_t& attributes) {
  DWORD found = ::GetFileAttributesW(Widen(path).c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return static_cast<int32_t>(::GetLastError());
  attributes = found;
  return ERROR_SUCCESS;
}

int32_t TWin32FileSystem::CanonicalPath(std::string_view path, std::string& canonical) {
  ::SetLastError(ERROR_SUCCESS);
  // The hx:: qualifier picks the free function; without it this method would call itself.
  if (hx::CanonicalPath(path, canonical)) return ERROR_SUCCESS;
  const DWORD code = ::GetLastError();
  // The last error was cleared beforehand, so a zero here means the failure set no code, and a
  // generic one stands in.
  return code != ERROR_SUCCESS ? static_cast<int32_t>(code) : ERROR_FILE_NOT_FOUND;
}

}  // namespace hx
