#pragma once
// A fresh folder on the real file system for one test, removed with everything in it when
// the test ends. Paths are UTF-8 and use the system's own separator.
#include <string>
#include <string_view>

namespace hx::test {

class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // Path joined with a relative name.
  std::string operator/(std::string_view name) const;

private:
  std::string FPath;
};

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);

}  // namespace hx::test
