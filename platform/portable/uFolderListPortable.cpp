/*
 * Lists the entries of one folder that are not folders, with size and write time, and gives the
 * current time on the same scale so that the two can be compared. Results are gathered in a local
 * list and handed over only when the whole walk succeeded; otherwise only error is set.
 */
#include "platform/uFolderList.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace hx {
namespace {

// From the Unix epoch to WriteTime's 1601 origin, in 100-ns units.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;

}  // namespace

bool ListFolderFiles(std::string_view folder, std::vector<TFolderFile>& files, std::string& error) {
  std::error_code code;
  std::filesystem::directory_iterator it(std::filesystem::path(std::string(folder)), code);
  std::vector<TFolderFile> found;
  for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
    std::error_code typeCode;
    // Links are followed, so a link to a folder is skipped too.
    if (it->is_directory(typeCode)) continue;
    TFolderFile file{it->path().filename().string()};
    struct stat info {};
    // An entry that cannot be examined, such as a dangling link, is still listed, with the size
    // and time that TFolderFile starts with.
    if (::stat(it->path().c_str(), &info) == 0) {
      file.Size = static_cast<int64_t>(info.st_size);
      // One second after the Unix epoch gives 116444736010000000; nanoseconds below a full 100 are
      // dropped.
      file.WriteTime = kUnixEpochAsFileTime + static_cast<int64_t>(info.st_mtim.tv_sec) * 10000000 +
                       static_cast<int64_t>(info.st_mtim.tv_nsec) / 100;
    }
    found.push_back(std::move(file));
  }
  if (code) {
    error = code.message();
    return false;
  }
  files = std::move(found);
  return true;
}

int64_t FolderFileTimeNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochAsFileTime + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

}  // namespace hx
