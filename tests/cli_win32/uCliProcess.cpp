/*
 * Runs a program as a child process and hands back its exit code and everything it wrote. The
 * public functions choose the executable and arguments, then end in the three-parameter
 * RunProcess, which makes the pipes, starts the process, drains both streams on threads of their
 * own, and takes the exit code once both have ended. The caller's callback runs between starting
 * the readers and joining them.
 */
#include "tests/cli_win32/uCliProcess.h"

#include <stdexcept>
#include <thread>

#include "platform/win32/uWin32Handles.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx::test {
namespace {

// The program sits in the build's cli folder; this test knows the way there from its own.
std::wstring CliExePath() {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self, length);
  // The cut keeps the last backslash, so the relative path is appended without a separator.
  return path.substr(0, path.find_last_of(L'\\') + 1) + HALVEXA_CLI_RELATIVE_PATH;
}

// Quoted as CommandLineToArgvW reads it back: backslashes double only before a quote.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // For one backslash before a quote this writes 1 * 2 + 1 = 3 backslashes, then the quote;
    // before an ordinary letter the one stays one.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

static TCliRun RunProcess(const std::wstring& exe, const std::vector<std::wstring>& args,
                          const std::function<void(HANDLE process)>& during) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueKernelHandle outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(outRead.put(), outWrite.put(), &inherit, 0) ||
      !::CreatePipe(errRead.put(), errWrite.put(), &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine = Quoted(exe);
  for (const std::wstring& arg : args) commandLine += L" " + Quoted(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  const PROCESS_INFORMATION started =
      StartTestProcess(exe, commandLine, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, startup);
  UniqueKernelHandle process(started.hProcess), thread(started.hThread);
  // The child holds its own copies now. Were these kept open, the pipes would never report their
  // end and both readers would hang.
  outWrite.reset();
  errWrite.reset();

  TCliRun run;
  // Both pipes are read at once: a child blocked on a full stderr pipe would never finish the
  // stdout being waited for.
  std::thread errReader([&] { ReadAll(errRead.get(), run.Err); });
  std::thread outReader([&] { ReadAll(outRead.get(), run.Out); });
  if (during) during(process.get());
  outReader.join();
  errReader.join();
  ::WaitForSingleObject(process.get(), INFINITE);
  ::GetExitCodeProcess(process.get(), &run.ExitCode);
  return run;
}

TCliRun RunProcess(const std::wstring& exe, const std::vector<std::wstring>& args) {
  return RunProcess(exe, args, {});
}

TCliRun ImportWithReg(const std::wstring& file) {
  wchar_t system[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  return RunProcess(std::wstring(system, length) + L"\\reg.exe", {L"import", file});
}

TCliRun RunCli(const std::vector<std::wstring>& args) { return RunProcess(CliExePath(), args, {}); }

TCliRun RunCliWhile(const std::vector<std::wstring>& args, const std::function<void(HANDLE process)>& during) {
  return RunProcess(CliExePath(), args, during);
}

}  // namespace hx::test
