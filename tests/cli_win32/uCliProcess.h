#pragma once
// Starts a program as its own process with stdout and stderr read through pipes, as a script
// calling it would see them.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace hx::test {

struct TCliRun {
  DWORD ExitCode = 0;
  std::string Out;
  std::string Err;
};

// Each argument is quoted so that the program's CommandLineToArgvW gives it back unchanged.
TCliRun RunProcess(const std::wstring& exe, const std::vector<std::wstring>& args);
// The system's reg.exe importing a .reg file, by its full path so that nothing in the current
// folder shadows it; it ends with 1 when it cannot import the file.
TCliRun ImportWithReg(const std::wstring& file);
// The build's halvexa-cli.exe.
TCliRun RunCli(const std::vector<std::wstring>& args);
// The same, calling during with the running process (full access) while its output is read;
// returns once the process has ended.
TCliRun RunCliWhile(const std::vector<std::wstring>& args, const std::function<void(HANDLE process)>& during);

}  // namespace hx::test
