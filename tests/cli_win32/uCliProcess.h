#pragma once
// Starts a program as its own process with stdout and stderr read through pipes, as a script
// calling it would see them.
#include <windows.h>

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
// The build's halvexa-cli.exe.
TCliRun RunCli(const std::vector<std::wstring>& args);

}  // namespace hx::test
