/*
 * Puts text on the Windows clipboard as CF_UNICODETEXT and reads it back, holding the clipboard
 * open through a scoped lock; a clipboard that stays busy makes writing throw but reading return
 * an empty string.
 */
#include "gui/uClipboard.h"

#include <windows.h>

#include <cstring>

#include "model/uErrors.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

// Another program may hold the clipboard for a moment.
bool OpenWithRetry() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::OpenClipboard(nullptr)) return true;
    ::Sleep(10);
  }
  return false;
}

class TClipboardLock {
public:
  TClipboardLock() : FOpen(OpenWithRetry()) {}
  ~TClipboardLock() {
    if (FOpen) ::CloseClipboard();
  }
  TClipboardLock(const TClipboardLock&) = delete;
  TClipboardLock& operator=(const TClipboardLock&) = delete;
  bool Open() const { return FOpen; }

private:
  bool FOpen;
};

}  // namespace

void SetClipboardText(std::string_view text) {
  const std::wstring wide = Widen(text);
  TClipboardLock lock;
  if (!lock.Open()) throw Exception("The clipboard is in use by another program.");
  // The extra unit carries the terminating zero: "abc" takes (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw Exception("There is not enough memory to copy the text.");
  void* target = ::GlobalLock(memory);
  std::memcpy(target, wide.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::EmptyClipboard();
  // On success the system owns the memory, so it is freed here only after a failure.
  if (!::SetClipboardData(CF_UNICODETEXT, memory)) {
    ::GlobalFree(memory);
    throw Exception("The text could not be put on the clipboard.");
  }
}

std::string ClipboardText() {
  TClipboardLock lock;
  if (!lock.Open()) return {};
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return {};
  // The block belongs to the clipboard: its text is copied out before the lock closes, and it is
  // not freed here.
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  std::string result = text ? Narrow(text) : std::string();
  ::GlobalUnlock(data);
  return result;
}

}  // namespace hx::gui
