/*
 * Reduces a folder listing to its names: ListFileNames replaces the old contents of names, or
 * leaves them when ListFolderFiles fails.
 */
#include "platform/uFolderList.h"

#include <utility>

namespace hx {

bool ListFileNames(std::string_view folder, std::vector<std::string>& names, std::string& error) {
  std::vector<TFolderFile> files;
  if (!ListFolderFiles(folder, files, error)) return false;
  names.clear();
  names.reserve(files.size());
  for (TFolderFile& file : files) names.push_back(std::move(file.Name));
  return true;
}

}  // namespace hx
