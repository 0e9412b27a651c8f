#include "platform/win32/uWin32FileSystem.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "platform/win32/uWin32FileTime.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

void FillEntry(const WIN32_FIND_DATAW& found, TDirEntry& entry) {
  NarrowInto(found.cFileName, entry.Name);
  entry.Attributes = found.dwFileAttributes;
  entry.Size = static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  entry.LastWriteTime = FileTimeToInt64(found.ftLastWriteTime);
}

// FindFirstFileExW has already produced the first entry; Next hands it out before asking
// FindNextFileW for more.
class TWin32DirListing : public IDirListing {
public:
  TWin32DirListing(UniqueFindHandle find, const WIN32_FIND_DATAW& first) : FFind(std::move(find)), FPending(first) {}

  bool Next(TDirEntry& entry) override {
    if (FHavePending) {
      FHavePending = false;
    } else if (!FFind || !::FindNextFileW(FFind.get(), &FPending)) {
      FFind.reset();
      return false;
    }
    FillEntry(FPending, entry);
    return true;
  }

private:
  UniqueFindHandle FFind;
  WIN32_FIND_DATAW FPending;
  bool FHavePending = true;
};

}  // namespace

int32_t TWin32FileSystem::OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) {
  listing.reset();
  WIN32_FIND_DATAW first{};
  UniqueFindHandle find(::FindFirstFileExW(Widen(pattern).c_str(), FindExInfoBasic, &first, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return static_cast<int32_t>(::GetLastError());
  listing = std::make_unique<TWin32DirListing>(std::move(find), first);
  return ERROR_SUCCESS;
}

int32_t TWin32FileSystem::GetAttributes(std::string_view path, uint32_t& attributes) {
  DWORD found = ::GetFileAttributesW(Widen(path).c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return static_cast<int32_t>(::GetLastError());
  attributes = found;
  return ERROR_SUCCESS;
}

}  // namespace hx
