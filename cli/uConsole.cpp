#include "cli/uConsole.h"

#include <atomic>
#include <cstdlib>

#include "platform/uUnicode.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace hx {
namespace {

// Set from a signal handler or the system's control thread: it must be lock-free.
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

#ifdef _WIN32

namespace {

// Windows ends the process as soon as the handler of a close, log-off or shut-down event
// returns, and at the latest after its own time-out (5 s for a closed console): the handler
// waits a little less than that for the program to end on its own, so that the work stops as
// after Ctrl+C and its temporary files are gone before the process is.
constexpr DWORD kUnwindWaitMs = 4500;

// Set once the program has unwound: exit() runs it after main has returned.
HANDLE gUnwound = nullptr;

void OnProgramExit() { ::SetEvent(gUnwound); }

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      gInterrupted.store(true);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      gInterrupted.store(true);
      if (gUnwound) ::WaitForSingleObject(gUnwound, kUnwindWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

std::string WindowsLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    if (!::WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return;
    bytes += written;
    size -= written;
  }
}

void WriteConsoleUnits(HANDLE handle, const std::u16string& units) {
  const wchar_t* data = reinterpret_cast<const wchar_t*>(units.data());
  std::size_t left = units.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD chunk = left > 0x4000 ? 0x4000 : static_cast<DWORD>(left);
    // A surrogate pair is never split between two calls.
    if (chunk < left && data[chunk - 1] >= 0xD800 && data[chunk - 1] <= 0xDBFF) --chunk;
    if (!::WriteConsoleW(handle, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    left -= written;
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view arg(wide[i]);
    args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(arg.data()), arg.size()));
  }
  ::LocalFree(wide);
  return args;
}

void WriteConsoleText(TConsoleStream stream, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(stream == TConsoleStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  const std::string lines = WindowsLineEnds(text);
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode))
    WriteConsoleUnits(handle, Utf8ToUtf16(lines));
  else
    WriteAll(handle, lines.data(), lines.size());
}

void InstallInterruptHandler() {
  if (!gUnwound) {
    gUnwound = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atexit(OnProgramExit);
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

#else

namespace {

void OnSignal(int) { gInterrupted.store(true); }

std::string UnixLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void WriteConsoleText(TConsoleStream stream, std::string_view text) {
  const int fd = stream == TConsoleStream::Out ? STDOUT_FILENO : STDERR_FILENO;
  const std::string lines = UnixLineEnds(text);
  const char* bytes = lines.data();
  std::size_t left = lines.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
}

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal: the work stops as after Ctrl+C and its temporary files go with it.
  sigaction(SIGHUP, &action, nullptr);
}

#endif

bool InterruptRequested() { return gInterrupted.load(); }

}  // namespace hx
