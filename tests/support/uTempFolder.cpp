/*
 * Creates uniquely named folders under the system's temporary folder, deletes them again on
 * destruction, and reads and writes whole files as bytes. Paths are UTF-8 strings at the interface
 * and become filesystem paths only inside, through ToPath and FromPath.
 */
#include "tests/support/uTempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/uUnicode.h"

namespace hx::test {
namespace {

namespace fs = std::filesystem;

// UTF-8 on every system: std::filesystem would read narrow text as the ANSI code page on Windows.
fs::path ToPath(const std::string& utf8) {
#ifdef _WIN32
  const std::u16string wide = Utf8ToUtf16(utf8);
  // Windows wchar_t holds one UTF-16 unit, so copying unit by unit loses nothing.
  return fs::path(std::wstring(wide.begin(), wide.end()));
#else
  return fs::path(utf8);
#endif
}

std::string FromPath(const fs::path& path) {
#ifdef _WIN32
  const std::wstring wide = path.wstring();
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
#else
  return path.string();
#endif
}

std::string UniqueName() {
  // Seeded once per process; later calls continue the same sequence.
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "halvexa-test-";
  // Turns 64 random bits into 16 hex digits, lowest four bits first: a number ending in 0x2F
  // starts with "f2".
  for (uint64_t bits = generator(), i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 0xF];
  return name;
}

}  // namespace

TTempFolder::TTempFolder() {
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ToPath(UniqueName());
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // another attempt and its contents are never adopted. Other errors are retried too, and after
    // 100 attempts the constructor throws.
    if (fs::create_directory(candidate, ec)) {
      FPath = FromPath(candidate);
      return;
    }
  }
  throw std::runtime_error("could not create a temporary folder under " + FromPath(base));
}

TTempFolder::~TTempFolder() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which matters in a destructor; what
  // cannot be deleted stays behind.
  fs::remove_all(ToPath(FPath), ec);
}

std::string TTempFolder::operator/(std::string_view name) const {
  return FPath + static_cast<char>(fs::path::preferred_separator) + std::string(name);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(ToPath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the check brings out errors of writes that were still buffered.
  if (!file.flush()) throw std::runtime_error("could not write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(ToPath(path), std::ios::binary);
  if (!file) throw std::runtime_error("could not read " + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace hx::test
