// halvexa-cli: snapshots, their properties, listings, comparisons, reports and pages from the
// command line, with the engines the program's windows use.
#include <exception>
#include <string>

#include "cli/uCliCommands.h"
#include "cli/uConsole.h"

int main(int argc, char** argv) {
  hx::TConsoleOutput console;
  try {
    return hx::RunCli(hx::CommandLineArguments(argc, argv), console);
  } catch (const std::exception& e) {
    console.Err(std::string("halvexa-cli: ") + e.what() + "\n");
  } catch (...) {
    console.Err("halvexa-cli: The operation failed.\n");
  }
  return hx::kExitFailed;
}
