#include "tests/app_process/uDesktopDriver.h"

#include <map>
#include <stdexcept>
#include <thread>

#include "tests/win32/uWin32Fixtures.h"

namespace hx::test {
namespace {

struct TNoCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const { return ::_wcsicmp(a.c_str(), b.c_str()) < 0; }
};

// The process's own environment with some variables replaced, as a CreateProcessW block.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& replaced) {
  std::map<std::wstring, std::wstring, TNoCase> variables;
  if (wchar_t* strings = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += ::wcslen(entry) + 1) {
      const std::wstring text(entry);
      // Entries such as "=C:=C:\" keep their leading "=" in the name.
      const std::size_t equals = text.find(L'=', 1);
      if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : replaced) variables[name] = value;
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  return block + L'\0';
}

void AddDescendants(HWND parent, std::vector<HWND>& into) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    into.push_back(child);
    AddDescendants(child, into);
  }
}

HWND FindChildIn(HWND root, std::wstring_view windowClass, std::wstring_view text, bool visibleOnly) {
  for (HWND child : Descendants(root))
    if ((!visibleOnly || IsShown(child)) && (windowClass.empty() || ClassOf(child) == windowClass) &&
        TextOf(child) == text)
      return child;
  return nullptr;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(15ms);
  }
}

TAppProcess::TAppProcess(const std::wstring& exe, const std::vector<std::pair<std::wstring, std::wstring>>& environment) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  std::wstring block = EnvironmentBlock(environment);
  // Its own folder as the current one, as a double click in Explorer gives it.
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const PROCESS_INFORMATION started =
      StartTestProcess(exe, commandLine, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(), folder.c_str(), startup);
  FProcess.reset(started.hProcess);
  ::CloseHandle(started.hThread);
  FId = started.dwProcessId;
}

TAppProcess::~TAppProcess() {
  if (Running()) {
    ::TerminateProcess(FProcess.get(), 99);
    ::WaitForSingleObject(FProcess.get(), 10000);
  }
}

bool TAppProcess::Running() const { return ::WaitForSingleObject(FProcess.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> TAppProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (::WaitForSingleObject(FProcess.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  ::GetExitCodeProcess(FProcess.get(), &code);
  return code;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256];
  const int length = ::GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT reaches into other processes; GetWindowTextW would not for their controls.
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &got))
    return {};
  text.resize(got);
  return text;
}

bool IsShown(HWND window) { return ::IsWindow(window) && ::IsWindowVisible(window); }

std::vector<HWND> TopWindows(DWORD processId) {
  struct TSearch {
    DWORD Id;
    std::vector<HWND> Found;
  } search{processId, {}};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == s.Id && ::IsWindowVisible(window)) s.Found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND FindTopWindow(DWORD processId, std::wstring_view windowClass,
                   const std::function<bool(const std::wstring&)>& caption) {
  for (HWND window : TopWindows(processId))
    if ((windowClass.empty() || ClassOf(window) == windowClass) && caption(TextOf(window))) return window;
  return nullptr;
}

HWND FindTopWindow(DWORD processId, std::wstring_view windowClass, std::wstring_view caption) {
  return FindTopWindow(processId, windowClass, [caption](const std::wstring& text) { return text == caption; });
}

HWND WaitForTopWindow(DWORD processId, std::wstring_view windowClass, std::wstring_view caption,
                      std::chrono::milliseconds limit) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopWindow(processId, windowClass, caption)) != nullptr; }, limit);
  return found;
}

bool WaitUntilGone(HWND window, std::chrono::milliseconds limit) {
  return WaitUntil([window] { return !IsShown(window); }, limit);
}

std::string DescribeWindows(DWORD processId) {
  std::string text;
  for (HWND window : TopWindows(processId)) {
    text += "  [" + Utf8(ClassOf(window)) + "] \"" + Utf8(TextOf(window)) + "\"" +
            (::IsWindowEnabled(window) ? "" : " (disabled)") + "\n";
    for (HWND child : Descendants(window)) {
      const std::wstring childText = TextOf(child);
      if (!childText.empty() && IsShown(child))
        text += "      [" + Utf8(ClassOf(child)) + "] \"" + Utf8(childText.substr(0, 200)) + "\"\n";
    }
  }
  return text.empty() ? "  (no visible windows)\n" : text;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> found;
  AddDescendants(root, found);
  return found;
}

HWND FindChild(HWND root, std::wstring_view windowClass, std::wstring_view text) {
  return FindChildIn(root, windowClass, text, true);
}

HWND FindChildAnyState(HWND root, std::wstring_view windowClass, std::wstring_view text) {
  return FindChildIn(root, windowClass, text, false);
}

HWND WindowAt(HWND root, POINT clientPoint) {
  HWND current = root;
  POINT point = clientPoint;
  for (;;) {
    HWND child = ::ChildWindowFromPointEx(current, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == current) return current;
    ::MapWindowPoints(current, child, &point, 1);
    current = child;
  }
}

POINT MapPoint(HWND from, HWND to, POINT point) {
  ::MapWindowPoints(from, to, &point, 1);
  return point;
}

void PostClick(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void PostClickCentre(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  PostClick(window, client.right / 2, client.bottom / 2);
}

void PostKey(HWND window, UINT key) {
  const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  ::PostMessageW(window, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
  ::PostMessageW(window, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (3LL << 30));
}

void PostChars(HWND window, std::wstring_view text) {
  for (wchar_t c : text) ::PostMessageW(window, WM_CHAR, c, 1);
}

void PostCommand(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

HWND FocusOfThread(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

TPixels CaptureScreen(HWND window, const RECT& clientArea) {
  TPixels pixels;
  pixels.Width = clientArea.right - clientArea.left;
  pixels.Height = clientArea.bottom - clientArea.top;
  if (pixels.Width <= 0 || pixels.Height <= 0) return pixels;
  POINT origin{clientArea.left, clientArea.top};
  ::ClientToScreen(window, &origin);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.Width;
  info.bmiHeader.biHeight = -pixels.Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, pixels.Width, pixels.Height, screen, origin.x, origin.y, SRCCOPY);
  ::GdiFlush();
  const auto* source = static_cast<const uint32_t*>(bits);
  pixels.Rgb.assign(source, source + static_cast<std::size_t>(pixels.Width) * pixels.Height);
  for (uint32_t& p : pixels.Rgb) p &= 0xFFFFFF;
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

TRemoteMemory::TRemoteMemory(DWORD processId, std::size_t size)
    : FProcess(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)) {
  if (!FProcess) throw std::runtime_error("OpenProcess failed: " + std::to_string(::GetLastError()));
  FAddress = ::VirtualAllocEx(FProcess.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!FAddress) throw std::runtime_error("VirtualAllocEx failed: " + std::to_string(::GetLastError()));
}

TRemoteMemory::~TRemoteMemory() { ::VirtualFreeEx(FProcess.get(), FAddress, 0, MEM_RELEASE); }

void TRemoteMemory::Write(const void* data, std::size_t size, std::size_t offset) {
  if (!::WriteProcessMemory(FProcess.get(), Address() + offset, data, size, nullptr))
    throw std::runtime_error("WriteProcessMemory failed");
}

void TRemoteMemory::Read(void* data, std::size_t size, std::size_t offset) const {
  if (!::ReadProcessMemory(FProcess.get(), Address() + offset, data, size, nullptr))
    throw std::runtime_error("ReadProcessMemory failed");
}

namespace {

DWORD ProcessOf(HWND window) {
  DWORD id = 0;
  ::GetWindowThreadProcessId(window, &id);
  return id;
}

constexpr int kTextChars = 1024;

}  // namespace

int ListViewCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int ListViewSelectedCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)); }

std::wstring ListViewText(HWND list, int item, int column) {
  TRemoteMemory memory(ProcessOf(list), sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  LVITEMW request{};
  request.iSubItem = column;
  request.pszText = reinterpret_cast<wchar_t*>(memory.Address() + sizeof(LVITEMW));
  request.cchTextMax = kTextChars;
  memory.Write(&request, sizeof request);
  const auto length = static_cast<std::size_t>(
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(memory.Address())));
  std::wstring text(std::min<std::size_t>(length, kTextChars - 1), L'\0');
  memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
  return text;
}

std::vector<TTreeItem> TreeItems(HWND tree) {
  TRemoteMemory memory(ProcessOf(tree), sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  auto read = [&](HTREEITEM item) {
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
    request.hItem = item;
    request.stateMask = TVIS_STATEIMAGEMASK;
    request.pszText = reinterpret_cast<wchar_t*>(memory.Address() + sizeof(TVITEMW));
    request.cchTextMax = kTextChars;
    memory.Write(&request, sizeof request);
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.Address()));
    memory.Read(&request, sizeof request);
    wchar_t text[kTextChars] = {};
    memory.Read(text, sizeof text - sizeof(wchar_t), sizeof(TVITEMW));
    return TTreeItem{item, text, static_cast<int>((request.state & TVIS_STATEIMAGEMASK) >> 12)};
  };
  std::vector<TTreeItem> items;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
      items.push_back(read(item));
      walk(TreeView_GetChild(tree, item));
    }
  };
  walk(TreeView_GetRoot(tree));
  return items;
}

}  // namespace hx::test
