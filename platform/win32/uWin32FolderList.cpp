/*
 * Lists the plain files directly inside a folder with their sizes and write times, and gives the
 * current time in the same units, so the two can be compared. Subfolders are skipped and not
 * descended into. Failures come back as a system message.
 */
#include "platform/uFolderList.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"

namespace hx {

bool ListFolderFiles(std::string_view folder, std::vector<TFolderFile>& files, std::string& error) {
  std::string pattern(folder);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW found;
  UniqueFindHandle find(::FindFirstFileExW(WidenPath(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    DWORD code = ::GetLastError();
    // Only a drive root can be truly empty; every other folder lists "." and "..".
    if (code == ERROR_FILE_NOT_FOUND) {
      files.clear();
      return true;
    }
    error = SystemMessage(code);
    return false;
  }
  // Collected apart from the caller's list, so files keeps its old content if the listing fails
  // midway.
  std::vector<TFolderFile> listed;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      listed.push_back({Narrow(found.cFileName),
                        static_cast<int64_t>(uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow),
                        static_cast<int64_t>(uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 |
                                             found.ftLastWriteTime.dwLowDateTime)});
    }
  } while (::FindNextFileW(find.get(), &found));
  // A listing cut short is an error, not a shorter folder.
  if (DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) {
    error = SystemMessage(code);
    return false;
  }
  files = std::move(listed);
  return true;
}

// A count of 100-ns intervals since 1601 in UTC, like the write times stored by ListFolderFiles.
int64_t FolderFileTimeNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>(uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime);
}

}  // namespace hx
