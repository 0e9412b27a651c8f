#include "platform/uFolderList.h"

#include <filesystem>
#include <system_error>

namespace hx {

bool ListFileNames(std::string_view folder, std::vector<std::string>& names, std::string& error) {
  std::error_code code;
  std::filesystem::directory_iterator it(std::filesystem::path(std::string(folder)), code);
  std::vector<std::string> found;
  for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
    std::error_code typeCode;
    if (!it->is_directory(typeCode)) found.push_back(it->path().filename().string());
  }
  if (code) {
    error = code.message();
    return false;
  }
  names = std::move(found);
  return true;
}

}  // namespace hx
