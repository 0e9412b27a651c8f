#pragma once
// A file written or read front to back in pieces, for outputs too large to hold in memory.
// Paths are UTF-8; wide-character Win32 calls on Windows, POSIX calls elsewhere. Nothing here
// throws: each call reports success, and a failed file stays closed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hx {

class TFileStream {
public:
  TFileStream() = default;
  ~TFileStream();  // closes a file still open, without flushing it to the disk
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Creates or truncates the file for writing.
  [[nodiscard]] bool Create(std::string_view path);
  [[nodiscard]] bool OpenRead(std::string_view path);
  bool IsOpen() const { return FHandle != kNoHandle; }

  // Writes all the bytes or fails.
  [[nodiscard]] bool Write(const char* data, std::size_t count);
  // The number of bytes read into the buffer: 0 at the end of the file, -1 on failure.
  [[nodiscard]] std::ptrdiff_t Read(char* buffer, std::size_t size);
  // Closes the file. With AFlushToDisk a written file reaches the disk first, so that a rename
  // which follows never publishes a half-written file.
  [[nodiscard]] bool Close(bool AFlushToDisk = false);

private:
  // A file descriptor or a Win32 HANDLE; -1 is "none" for both (INVALID_HANDLE_VALUE).
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t FHandle = kNoHandle;
};

}  // namespace hx
