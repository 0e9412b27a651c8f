#pragma once
// What halvexa-cli needs from the console, with UTF-8 text on this side: the arguments, the
// two output streams and Ctrl+C. The only part of the program that differs by system.
#include <string>
#include <string_view>
#include <vector>

namespace hx {

// The arguments after the program's own name. On Windows they are read as UTF-16 from the
// process's command line, so names in any script arrive intact.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

enum class TConsoleStream { Out, Err };

// Lines end in "\n" here; each system gets its own line ends. A Windows console is written in
// UTF-16, so it shows every character; a redirected stream receives UTF-8 bytes.
void WriteConsoleText(TConsoleStream stream, std::string_view text);

// From now on Ctrl+C (and Ctrl+Break, SIGTERM, a closed terminal) only raises a flag for the
// program to act on. Closing the console window, logging off and shutting down do the same on
// Windows, and there the system's call waits (a few seconds at most) until the program has
// returned from main, since Windows ends the process when that call returns.
void InstallInterruptHandler();
bool InterruptRequested();

}  // namespace hx
