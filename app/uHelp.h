#pragma once
// The user guide: pages, style sheet and logo built into the program, written into a folder
// under the user's temporary folder whenever help is asked for, and opened in the default
// browser at the page of the window in front. F1 reaches it from every window through the
// application-wide message hook.
#include <windows.h>

#include <string>
#include <string_view>

namespace hx {

// The user's temporary folder (long path form) + "Halvexa-Help".
std::string HelpFolder();
// Writes all eight guide files into HelpFolder, replacing what is there; false on any failure.
bool UnpackHelp();
// The unpacked page for the keyword, index.html for an unknown or malformed one; empty when
// the guide could not be unpacked.
std::string HelpPagePath(std::string_view AKeyword);
// Opens the page in the browser, or, with HALVEXA_HELP_LOG set, appends
// "keyword=path\r\n" to the file it names instead.
void ShowHelp(std::string_view AKeyword);
// The keyword of the most recently activated visible window that has one; "index" otherwise.
std::string CurrentHelpKeyword();

class THelpHandler {
public:
  THelpHandler() = delete;
  // F1 without Shift, Ctrl or Alt opens the guide and goes no further.
  static void AppMessage(MSG& Msg, bool& Handled);
  // Makes AppMessage the application's message hook.
  static void Install();
};

}  // namespace hx
