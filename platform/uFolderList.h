#pragma once
// Lists the files directly in a folder of the real file system (no subfolders, no recursion),
// for the snapshot folder. UTF-8 names; on failure the system's message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// One file as the folder's listing gives it.
struct TFolderFile {
  std::string Name;
  int64_t Size = 0;
  // 100-ns intervals since 1601-01-01 UTC, on every system.
  int64_t WriteTime = 0;
};

[[nodiscard]] bool ListFolderFiles(std::string_view folder, std::vector<TFolderFile>& files, std::string& error);
[[nodiscard]] bool ListFileNames(std::string_view folder, std::vector<std::string>& names, std::string& error);

// The present moment in WriteTime's units.
int64_t FolderFileTimeNow();

}  // namespace hx
