#include "gui/uDialogs.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <utility>

#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "model/uErrors.h"
#include "platform/win32/uWin32Lazy.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

// Holds one COM interface and releases it.
template <typename T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() {
    if (FPtr) FPtr->Release();
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  T* operator->() const { return FPtr; }
  T* get() const { return FPtr; }
  T** put() { return &FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }

private:
  T* FPtr = nullptr;
};

// Frees a string the shell allocated.
struct TCoString {
  PWSTR Text = nullptr;
  ~TCoString() { ::CoTaskMemFree(Text); }
};

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(WidenPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ThrowIfFailed(HRESULT result) {
  if (FAILED(result)) throw Exception("The dialog could not be shown: " + SystemMessage(static_cast<DWORD>(result)));
}

std::string ItemPath(IShellItem* item) {
  TCoString path;
  ThrowIfFailed(item->GetDisplayName(SIGDN_FILESYSPATH, &path.Text));
  return Narrow(path.Text);
}

void SetStartFolder(IFileDialog* dialog, const std::string& folder) {
  if (!FolderExists(folder)) return;
  TComPtr<IShellItem> item;
  static const TLazyFunction<decltype(::SHCreateItemFromParsingName)> createItem(L"shell32.dll",
                                                                                "SHCreateItemFromParsingName");
  if (createItem.Get() &&
      SUCCEEDED(createItem.Get()(Widen(folder).c_str(), nullptr, IID_PPV_ARGS(item.put())))) {
    dialog->SetFolder(item.get());
  }
}

// The filter's texts and the dialog's file types that point into them.
struct TFileTypes {
  std::vector<std::wstring> Texts;
  std::vector<COMDLG_FILTERSPEC> Types;
};

TFileTypes ParseFilter(const std::string& filter) {
  TFileTypes types;
  std::wstring wide = Widen(filter);
  std::size_t start = 0;
  while (start <= wide.size() && !wide.empty()) {
    const std::size_t bar = wide.find(L'|', start);
    types.Texts.push_back(wide.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < types.Texts.size(); i += 2) {
    types.Types.push_back({types.Texts[i].c_str(), types.Texts[i + 1].c_str()});
  }
  return types;
}

// Sets what open and save dialogs share; false when the user cancelled.
bool RunFileDialog(IFileDialog* dialog, const TFileRequest& request, FILEOPENDIALOGOPTIONS extra) {
  FILEOPENDIALOGOPTIONS options = 0;
  ThrowIfFailed(dialog->GetOptions(&options));
  options |= FOS_FORCEFILESYSTEM | extra;
  options &= ~(FOS_OVERWRITEPROMPT | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
  if (request.OverwritePrompt) options |= FOS_OVERWRITEPROMPT;
  if (request.FileMustExist) options |= FOS_FILEMUSTEXIST;
  if (request.PathMustExist) options |= FOS_PATHMUSTEXIST;
  if (request.MultiSelect) options |= FOS_ALLOWMULTISELECT;
  ThrowIfFailed(dialog->SetOptions(options));
  if (!request.Title.empty()) dialog->SetTitle(Widen(request.Title).c_str());
  const TFileTypes filter = ParseFilter(request.Filter);
  if (!filter.Types.empty()) dialog->SetFileTypes(static_cast<UINT>(filter.Types.size()), filter.Types.data());
  if (!request.DefaultExt.empty()) dialog->SetDefaultExtension(Widen(request.DefaultExt).c_str());
  if (!request.FileName.empty()) dialog->SetFileName(Widen(request.FileName).c_str());
  SetStartFolder(dialog, request.StartFolder);
  const HRESULT shown = dialog->Show(request.Owner);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  ThrowIfFailed(shown);
  return true;
}

TModalResult RealMessage(const TMessageRequest& request) {
  // Without an owner the box still keeps the application's windows from being used meanwhile.
  UINT flags = request.Owner ? 0 : MB_TASKMODAL;
  switch (request.Type) {
    case mtInformation: flags |= MB_ICONINFORMATION; break;
    case mtWarning: flags |= MB_ICONWARNING; break;
    case mtError: flags |= MB_ICONERROR; break;
    case mtConfirmation: flags |= MB_ICONQUESTION; break;
  }
  switch (request.Buttons) {
    case mbOk: flags |= MB_OK; break;
    case mbYesNo: flags |= MB_YESNO; break;
    case mbYesNoCancel: flags |= MB_YESNOCANCEL; break;
  }
  const int answer = ::MessageBoxW(request.Owner, Widen(request.Text).c_str(), Widen(request.Caption).c_str(), flags);
  // Closing a Yes/No box is not possible; closing the others means Cancel (or OK for OK alone).
  if (answer == 0) return request.Buttons == mbOk ? mrOk : mrCancel;
  return static_cast<TModalResult>(answer);
}

std::optional<std::string> RealPickFolder(const TFolderRequest& request) {
  TComPtr<IFileOpenDialog> dialog;
  ThrowIfFailed(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())));
  TFileRequest file;
  file.Title = request.Title;
  file.StartFolder = request.StartFolder;
  file.Owner = request.Owner;
  if (!RunFileDialog(dialog.get(), file, FOS_PICKFOLDERS)) return std::nullopt;
  TComPtr<IShellItem> item;
  ThrowIfFailed(dialog->GetResult(item.put()));
  return ItemPath(item.get());
}

std::vector<std::string> RealOpenFiles(const TFileRequest& request) {
  TComPtr<IFileOpenDialog> dialog;
  ThrowIfFailed(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())));
  std::vector<std::string> paths;
  if (!RunFileDialog(dialog.get(), request, 0)) return paths;
  TComPtr<IShellItemArray> items;
  ThrowIfFailed(dialog->GetResults(items.put()));
  DWORD count = 0;
  ThrowIfFailed(items->GetCount(&count));
  for (DWORD i = 0; i < count; ++i) {
    TComPtr<IShellItem> item;
    ThrowIfFailed(items->GetItemAt(i, item.put()));
    paths.push_back(ItemPath(item.get()));
  }
  return paths;
}

std::optional<std::string> RealSaveFile(const TFileRequest& request) {
  TComPtr<IFileSaveDialog> dialog;
  ThrowIfFailed(::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())));
  if (!RunFileDialog(dialog.get(), request, 0)) return std::nullopt;
  TComPtr<IShellItem> item;
  ThrowIfFailed(dialog->GetResult(item.put()));
  return ItemPath(item.get());
}

void RealShellOpen(const TShellRequest& request) {
  const std::wstring file = Widen(request.File);
  const std::wstring parameters = Widen(request.Parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // The system's own error box is replaced by the exception's message.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = request.Owner;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  static const TLazyFunction<decltype(::ShellExecuteExW)> shellExecute(L"shell32.dll", "ShellExecuteExW");
  if (!shellExecute.Get()) throw Exception("\"" + request.File + "\" could not be opened: the shell is missing.");
  if (!shellExecute.Get()(&info)) {
    throw Exception("\"" + request.File + "\" could not be opened: " + SystemMessage(::GetLastError()));
  }
}

}  // namespace

TSystemDialogs TSystemDialogs::Real() {
  return {RealMessage, RealPickFolder, RealOpenFiles, RealSaveFile, RealShellOpen};
}

HWND DialogOwner() {
  for (TForm* form : Application().Forms()) {
    if (form->HandleAllocated() && ::IsWindowVisible(form->Handle()) && ::IsWindowEnabled(form->Handle())) {
      return form->Handle();
    }
  }
  return nullptr;
}

TModalResult MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return Application().Dialogs().Message({std::string(text), Application().Title(), type, buttons, DialogOwner()});
}

std::optional<std::string> PickFolder(std::string_view title, std::string_view startFolder) {
  return Application().Dialogs().PickFolder({std::string(title), std::string(startFolder), DialogOwner()});
}

std::vector<std::string> OpenFiles(TFileRequest request) {
  if (!request.Owner) request.Owner = DialogOwner();
  return Application().Dialogs().OpenFiles(request);
}

std::optional<std::string> SaveFile(TFileRequest request) {
  if (!request.Owner) request.Owner = DialogOwner();
  return Application().Dialogs().SaveFile(request);
}

void ShellOpen(std::string_view file, std::string_view parameters, HWND owner) {
  Application().Dialogs().ShellOpen({std::string(file), std::string(parameters), owner});
}

}  // namespace hx::gui
