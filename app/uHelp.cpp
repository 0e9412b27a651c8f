/*
 * Unpacks the user guide from the program's resources and shows the page that belongs to a
 * keyword. A press of F1 goes from AppMessage through CurrentHelpKeyword to ShowHelp, which asks
 * HelpPagePath for a page; that call writes the whole guide out again before it looks for the
 * file. An empty path is the sign of failure and leads to a message box. When HALVEXA_HELP_LOG is
 * set, the result goes to that log and neither browser nor box appears.
 */
#include "app/uHelp.h"

#include <array>
#include <cctype>

#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "model/uErrors.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

struct THelpFile {
  const wchar_t* Resource;
  const char* FileName;
};

// The size in the array type has to match the entries: a smaller one does not compile, and a
// larger one leaves null names at the end for UnpackHelp to trip over.
constexpr std::array<THelpFile, 8> kHelpFiles{{
    {L"HLP_INDEX", "index.html"},
    {L"HLP_SNAPSHOTS", "snapshots.html"},
    {L"HLP_COMPARE", "compare.html"},
    {L"HLP_REGISTRY", "registry.html"},
    {L"HLP_BACKGROUND", "background.html"},
    {L"HLP_QUESTIONS", "questions.html"},
    {L"HLP_STYLE", "style.css"},
    {L"HLP_LOGO", "logo.png"},
}};

std::wstring Wide(std::string_view text) {
  const std::u16string u16 = Utf8ToUtf16(text);
  return std::wstring(u16.begin(), u16.end());
}

std::string Narrow(const std::wstring& text) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Asks Windows twice: the first call returns the size with the ending NUL, the second the length
// without it. A second result that does not fit the buffer means the path changed in between and,
// like a failed call, gives back the path as it came.
std::string LongPathOf(const std::string& path) {
  const std::wstring wide = Wide(path);
  DWORD size = ::GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring buffer(size, L'\0');
  size = ::GetLongPathNameW(wide.c_str(), buffer.data(), size);
  if (size == 0 || size >= buffer.size()) return path;
  buffer.resize(size);
  return Narrow(buffer);
}

// The view points straight into the loaded program image, so nothing is copied or freed here, and
// it stays valid as long as the program runs.
bool ResourceBytes(const wchar_t* name, std::string_view& bytes) {
  HRSRC info = ::FindResourceW(nullptr, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!info) return false;
  HGLOBAL loaded = ::LoadResource(nullptr, info);
  const DWORD size = ::SizeofResource(nullptr, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return false;
  bytes = std::string_view(static_cast<const char*>(data), size);
  return true;
}

// A keyword names a page file, so anything that could reach outside the folder falls back to
// the contents page.
std::string NormalizedKeyword(std::string_view keyword) {
  auto isTrimmed = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  while (!keyword.empty() && isTrimmed(static_cast<unsigned char>(keyword.front()))) keyword.remove_prefix(1);
  while (!keyword.empty() && isTrimmed(static_cast<unsigned char>(keyword.back()))) keyword.remove_suffix(1);
  std::string out;
  for (char c : keyword) {
    const char lower = LowerAsciiChar(c);
    const bool allowed = lower == '-' || (lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'z');
    // One character outside a-z, 0-9 and '-' rejects the whole keyword: " Compare " becomes
    // "compare", while "..\compare" and "my page" both become "index".
    if (!allowed) return "index";
    out += lower;
  }
  return out.empty() ? std::string("index") : out;
}

void AppendLogLine(const std::string& logFile, const std::string& line) {
  // Append access makes Windows write at the end of the file, so earlier lines stay, and
  // OPEN_ALWAYS creates the log at its first use.
  HANDLE file = ::CreateFileW(Wide(logFile).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Exception("The help log " + logFile + " could not be opened.");
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
  if (!ok || written != line.size()) throw Exception("The help log " + logFile + " could not be written.");
}

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

std::string HelpFolder() {
  std::string temp = LongPathOf(System().TempFolder());
  if (!temp.empty() && temp.back() != '\\' && temp.back() != '/') temp += '\\';
  return temp + "Halvexa-Help";
}

bool UnpackHelp() {
  const std::string folder = HelpFolder();
  if (!ForceDirectories(folder)) return false;
  bool ok = true;
  for (const THelpFile& file : kHelpFiles) {
    std::string_view bytes;
    // A file that fails clears ok, but the loop goes on and still writes the others.
    if (!ResourceBytes(file.Resource, bytes) || !WriteWholeFile(folder + "\\" + file.FileName, bytes)) ok = false;
  }
  return ok;
}

std::string HelpPagePath(std::string_view AKeyword) {
  const std::string keyword = NormalizedKeyword(AKeyword);
  // One file that could not be written is enough to give up here, even when the page asked for is
  // in place.
  if (!UnpackHelp()) return {};
  const std::string folder = HelpFolder();
  std::string candidate = folder + "\\" + keyword + ".html";
  if (FileExists(candidate)) return candidate;
  candidate = folder + "\\index.html";
  return FileExists(candidate) ? candidate : std::string();
}

void ShowHelp(std::string_view AKeyword) {
  const std::string path = HelpPagePath(AKeyword);
  const std::string logFile = System().Environment("HALVEXA_HELP_LOG");
  if (!logFile.empty()) {
    // The keyword is logged as it was passed in, before trimming and lower-casing; the path after
    // it is empty when unpacking failed.
    AppendLogLine(logFile, std::string(AKeyword) + "=" + path + "\r\n");
    return;
  }
  if (!path.empty()) {
    gui::Application().Dialogs().ShellOpen(gui::TShellRequest{path, {}, nullptr});
    return;
  }
  gui::TMessageRequest box;
  box.Text = "Could not unpack the user guide to " + HelpFolder() + "." + "\r\n\r\n" +
             "Check that the temp folder can be written to and try again.";
  box.Caption = "Halvexa Help";
  box.Type = gui::mtInformation;
  box.Buttons = gui::mbOk;
  gui::Application().Dialogs().Message(box);
}

std::string CurrentHelpKeyword() {
  for (gui::TForm* form : gui::Application().Forms()) {
    if (form->Visible() && !form->HelpKeyword().empty()) return form->HelpKeyword();
  }
  return "index";
}

void THelpHandler::AppMessage(MSG& Msg, bool& Handled) {
  // Windows sends WM_SYSKEYDOWN in place of WM_KEYDOWN when no window has the keyboard focus, so
  // both are accepted; Alt+F1 arrives the same way and is turned away by the VK_MENU test.
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return;
  if (Msg.wParam != VK_F1) return;
  if (KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU)) return;
  Handled = true;
  ShowHelp(CurrentHelpKeyword());
}

void THelpHandler::Install() { gui::Application().OnMessage = &THelpHandler::AppMessage; }

}  // namespace hx
