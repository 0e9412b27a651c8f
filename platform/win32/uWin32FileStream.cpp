// Streamed file reads and writes over wide Win32 calls.
#include <windows.h>

#include <algorithm>

#include "platform/uFileStream.h"
#include "platform/win32/uWin32Text.h"

namespace hx {

namespace {

HANDLE Win32Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Large writes and reads go in pieces that fit a DWORD.
constexpr std::size_t kMaxPiece = 1u << 30;

}  // namespace

static_assert(sizeof(std::intptr_t) == sizeof(HANDLE), "a HANDLE fits the stored handle");

// Closes a stream left open, but cannot report an error; a writer that must know the outcome calls
// Close.
TFileStream::~TFileStream() {
  if (IsOpen()) ::CloseHandle(Win32Handle(FHandle));
}

bool TFileStream::Create(std::string_view path) {
  // Opening over a live handle would leak it, so the stream must be closed first.
  if (IsOpen()) return false;
  const HANDLE file = ::CreateFileW(WidenPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FHandle = Stored(file);
  return true;
}

bool TFileStream::OpenRead(std::string_view path) {
  if (IsOpen()) return false;
  // Sharing is for reading only: the open fails while another handle has the file open for
  // writing, and no writer can open it afterwards.
  const HANDLE file = ::CreateFileW(WidenPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FHandle = Stored(file);
  return true;
}

// Loops until all bytes are accepted, as one call takes at most kMaxPiece. A count of 0 succeeds
// without a system call.
bool TFileStream::Write(const char* data, std::size_t count) {
  if (!IsOpen()) return false;
  std::size_t done = 0;
  while (done < count) {
    const DWORD piece = static_cast<DWORD>(std::min(count - done, kMaxPiece));
    DWORD written = 0;
    if (!::WriteFile(Win32Handle(FHandle), data + done, piece, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Makes a single ReadFile call, so it may return fewer bytes than asked for. With a nonzero size,
// 0 means the end of the file; -1 means an error or a closed stream.
std::ptrdiff_t TFileStream::Read(char* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  DWORD read = 0;
  if (!::ReadFile(Win32Handle(FHandle), buffer, static_cast<DWORD>(std::min(size, kMaxPiece)), &read, nullptr))
    return -1;
  return static_cast<std::ptrdiff_t>(read);
}

bool TFileStream::Close(bool AFlushToDisk) {
  if (!IsOpen()) return false;
  const HANDLE file = Win32Handle(FHandle);
  // Cleared before anything can fail, so the destructor never closes the same handle again.
  FHandle = kNoHandle;
  const bool flushed = !AFlushToDisk || ::FlushFileBuffers(file) != FALSE;
  // CloseHandle stands first in the condition so that it runs even when the flush failed.
  return ::CloseHandle(file) != FALSE && flushed;
}

}  // namespace hx
