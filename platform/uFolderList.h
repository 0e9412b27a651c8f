#pragma once
// Lists the names of the files directly in a folder of the real file system (no subfolders,
// no recursion), for the snapshot folder. UTF-8 names; on failure the system's message.
#include <string>
#include <string_view>
#include <vector>

namespace hx {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

[[nodiscard]] bool ListFileNames(std::string_view folder, std::vector<std::string>& names, std::string& error);

}  // namespace hx
