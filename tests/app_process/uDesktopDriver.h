#pragma once
// Drives another process's windows as a user would: finds them by caption and class, waits for
// them and for states with a time limit, clicks and types by posting input messages (posted, so
// that a click which opens a modal window never blocks the driver), and reads what list views,
// tree views and edits show. Every wait polls; none sleeps for a fixed time and hopes.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/uWin32Handles.h"

namespace hx::test {

using namespace std::chrono_literals;

// Long enough for a slow, loaded machine; a state that takes longer is a fault.
inline constexpr std::chrono::milliseconds kWaitLimit = 30s;

// Polls the condition until it holds or the time is up; returns its last answer.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);

// A program started as its own process with some environment variables replaced. The
// destructor ends it if it still runs, so a failed test leaves nothing behind.
class TAppProcess {
public:
  TAppProcess(const std::wstring& exe, const std::vector<std::pair<std::wstring, std::wstring>>& environment);
  ~TAppProcess();
  TAppProcess(const TAppProcess&) = delete;
  TAppProcess& operator=(const TAppProcess&) = delete;

  DWORD Id() const { return FId; }
  HANDLE Handle() const { return FProcess.get(); }
  bool Running() const;
  // The exit code, or nothing when it still runs after the limit.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds limit = kWaitLimit);

private:
  UniqueKernelHandle FProcess;
  DWORD FId = 0;
};

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
bool IsShown(HWND window);

// The visible top-level windows of a process.
std::vector<HWND> TopWindows(DWORD processId);
// The first visible top-level window of the process whose class is windowClass and whose
// caption satisfies the test (or equals caption).
HWND FindTopWindow(DWORD processId, std::wstring_view windowClass, const std::function<bool(const std::wstring&)>& caption);
HWND FindTopWindow(DWORD processId, std::wstring_view windowClass, std::wstring_view caption);
HWND WaitForTopWindow(DWORD processId, std::wstring_view windowClass, std::wstring_view caption,
                      std::chrono::milliseconds limit = kWaitLimit);
bool WaitUntilGone(HWND window, std::chrono::milliseconds limit = kWaitLimit);
// Every top-level window of the process with its class, caption and the texts of its child
// windows: what to print when a wait fails.
std::string DescribeWindows(DWORD processId);

// All child windows below root, in Z order, depth first.
std::vector<HWND> Descendants(HWND root);
// The first visible descendant of that class (empty: any) and exact text.
HWND FindChild(HWND root, std::wstring_view windowClass, std::wstring_view text);
// The same, visible or not.
HWND FindChildAnyState(HWND root, std::wstring_view windowClass, std::wstring_view text);
// The deepest visible child window under a point of root's client area (root itself when none).
HWND WindowAt(HWND root, POINT clientPoint);
// A point of one window's client area in another's.
POINT MapPoint(HWND from, HWND to, POINT point);

// A left click at a point of the window's client area: move, press and release, posted.
void PostClick(HWND window, int x, int y);
void PostClickCentre(HWND window);
// A key press (down and up) posted to the window.
void PostKey(HWND window, UINT key);
// Characters typed into the window, one WM_CHAR each.
void PostChars(HWND window, std::wstring_view text);
// The button's BN_CLICKED, posted to its dialog as the dialog manager would on a click.
void PostCommand(HWND dialog, int id);
// The window of a thread that has the keyboard focus, or nullptr.
HWND FocusOfThread(DWORD threadId);

// What the screen shows of a part of a window's client area, as 0x00RRGGBB pixels row by row:
// what the user sees, also of what a window draws without a window of its own.
struct TPixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Rgb;
  uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
};
TPixels CaptureScreen(HWND window, const RECT& clientArea);

// Memory in another process, for the control messages whose arguments are pointers.
class TRemoteMemory {
public:
  TRemoteMemory(DWORD processId, std::size_t size);
  ~TRemoteMemory();
  TRemoteMemory(const TRemoteMemory&) = delete;
  TRemoteMemory& operator=(const TRemoteMemory&) = delete;

  char* Address() const { return static_cast<char*>(FAddress); }
  void Write(const void* data, std::size_t size, std::size_t offset = 0);
  void Read(void* data, std::size_t size, std::size_t offset = 0) const;

private:
  UniqueKernelHandle FProcess;
  void* FAddress = nullptr;
};

int ListViewCount(HWND list);
std::wstring ListViewText(HWND list, int item, int column = 0);
int ListViewSelectedCount(HWND list);

// A tree view item with its text and its check box's state image (1 unchecked, 2 checked,
// 3 partial; 0 without a box).
struct TTreeItem {
  HTREEITEM Item = nullptr;
  std::wstring Text;
  int Check = 0;
};
// Every item of the tree in display order (parents before their children).
std::vector<TTreeItem> TreeItems(HWND tree);

}  // namespace hx::test
