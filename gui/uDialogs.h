#pragma once
// Message boxes, the folder, open and save dialogs, and the shell's "open". Every call goes
// through TApplication::Dialogs(), whose functions a test replaces to answer without a real
// modal window; the real ones are TSystemDialogs::Real().
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/uGuiTypes.h"

namespace hx::gui {

enum TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };
enum TMsgDlgButtons { mbOk, mbYesNo, mbYesNoCancel };

struct TMessageRequest {
  std::string Text;
  std::string Caption;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons = mbOk;
  HWND Owner = nullptr;
};

struct TFolderRequest {
  std::string Title;
  std::string StartFolder;  // used when it exists
  HWND Owner = nullptr;
};

struct TFileRequest {
  std::string Title;
  // Pairs of description and patterns separated by "|": "HTML report (*.html)|*.html|All files (*.*)|*.*".
  std::string Filter;
  std::string DefaultExt;   // without the dot
  std::string StartFolder;  // used when it exists
  std::string FileName;     // the proposed name
  bool MultiSelect = false;
  bool OverwritePrompt = false;
  bool FileMustExist = false;
  bool PathMustExist = true;
  HWND Owner = nullptr;
};

struct TShellRequest {
  std::string File;
  std::string Parameters;
  HWND Owner = nullptr;
};

struct TSystemDialogs {
  std::function<TModalResult(const TMessageRequest&)> Message;
  std::function<std::optional<std::string>(const TFolderRequest&)> PickFolder;
  // Empty when cancelled.
  std::function<std::vector<std::string>(const TFileRequest&)> OpenFiles;
  std::function<std::optional<std::string>(const TFileRequest&)> SaveFile;
  // Throws an hx::Exception with the system's reason when the shell cannot open it.
  std::function<void(const TShellRequest&)> ShellOpen;

  static TSystemDialogs Real();
};

// The window the next dialog belongs to: the most recently activated visible, enabled window.
HWND DialogOwner();

// The application's title is the caption; the box is modal to DialogOwner().
TModalResult MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons = mbOk);
std::optional<std::string> PickFolder(std::string_view title, std::string_view startFolder = {});
std::vector<std::string> OpenFiles(TFileRequest request);
std::optional<std::string> SaveFile(TFileRequest request);
// The shell's "open" of a file, folder or program with optional parameters, shown normally.
void ShellOpen(std::string_view file, std::string_view parameters = {}, HWND owner = nullptr);

}  // namespace hx::gui
