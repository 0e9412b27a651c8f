#include <cstddef>

#include "platform/uFileOps.h"

namespace hx {
namespace {

// Both separators on every system: Windows accepts either, and the native build meets
// Windows paths from the fakes as well as its own.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsDriveColon(std::string_view path, std::size_t index) { return index == 1 && path[1] == ':'; }

// The index just past the last separator or drive colon; 0 when there is none.
std::size_t NameStart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1]) || IsDriveColon(path, i - 1)) return i;
  }
  return 0;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
#ifdef _WIN32
  if (path.size() >= 3 && IsDriveColon(path, 1) && IsSeparator(path[2])) return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
#else
  return !path.empty() && path[0] == '/';
#endif
}

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtractFileDir(std::string_view path) {
  std::size_t end = NameStart(path);
  // A root keeps its separator: C:\ and \ name folders, C: and the empty text do not.
  if (end > 1 && IsSeparator(path[end - 1]) && !IsSeparator(path[end - 2]) && !IsDriveColon(path, end - 2)) --end;
  return std::string(path.substr(0, end));
}

}  // namespace hx
