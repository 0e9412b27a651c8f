/*
 * Converts text between UTF-8 and UTF-16 for the Win32 calls, and prepares paths and error
 * messages for them. ASCII text, checked first, is copied unit by unit; other text goes through
 * the Unicode converters. Widen and Narrow are thin forms of WidenInto and NarrowInto, which reuse
 * the caller's buffer. WidenPath builds on Widen and asks the system for a full path only when the
 * text is long.
 */
#include "platform/win32/uWin32Text.h"

#include <windows.h>
#include <pathcch.h>

#include <type_traits>

#include "platform/uThreadScratch.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// CreateDirectoryW's limit (MAX_PATH less room for an 8.3 file name) is the tightest of the
// calls we make, so every path from this length on gets the prefix.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  // The unsigned cast matters: a char of 0x80 or more may be negative and would otherwise pass as
  // ASCII.
  for (Char c : text)
    if (static_cast<std::make_unsigned_t<Char>>(c) >= 0x80) return false;
  return true;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Already a literal path (\\?\, \??\) or a device (\\.\): the system must not reinterpret it.
bool IsLiteralPath(std::wstring_view path) {
  return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\??\\") || StartsWith(path, L"\\\\.\\");
}

std::wstring FullPathOf(const std::wstring& path) {
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    // When the path did not fit, n counts the terminator as well, so the next call has just enough
    // room.
    full.resize(n);
  }
}

}  // namespace

std::wstring Widen(std::string_view text) {
  std::wstring out;
  WidenInto(text, out);
  return out;
}

std::string Narrow(std::wstring_view text) {
  std::string out;
  NarrowInto(text, out);
  return out;
}

void WidenInto(std::string_view text, std::wstring& out) {
  if (IsAscii(text)) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<wchar_t>(text[i]);
    return;
  }
  std::u16string units = Utf8ToUtf16(text);
  out.assign(units.begin(), units.end());
}

void NarrowInto(std::wstring_view text, std::string& out) {
  if (IsAscii(text)) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
    return;
  }
  struct TNarrowScratch {
    std::u16string Units;
  };
  // Kept per thread, so repeated non-ASCII names reuse one intermediate buffer.
  std::u16string& units = ThreadScratch<TNarrowScratch>().Units;
  units.assign(text.begin(), text.end());
  out = Utf16ToUtf8(units);
}

std::wstring WidenPath(std::string_view path) {
  std::wstring wide = Widen(path);
  if (wide.size() < kLongPathFrom || IsLiteralPath(wide)) return wide;
  // GetFullPathNameW also turns slashes into backslashes and resolves "." and "..", which the
  // prefixed form no longer does.
  std::wstring full = FullPathOf(wide);
  // If the full path cannot be had, the path goes on as given and the file call itself reports the
  // error.
  if (full.empty()) return wide;
  // The two leading backslashes are replaced, not kept: \\server\share\x becomes
  // \\?\UNC\server\share\x.
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::size_t PathRootLength(const std::wstring& path) {
  PCWSTR rootEnd = nullptr;
  if (FAILED(::PathCchSkipRoot(path.c_str(), &rootEnd)) || rootEnd == nullptr) return 0;
  return static_cast<std::size_t>(rootEnd - path.c_str());
}

std::string SystemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocated the text with LocalAlloc, so it is released on return; a null buffer
  // means there was no message.
  UniqueLocalMemory owned(buffer);
  std::wstring_view text(buffer != nullptr ? buffer : L"", buffer != nullptr ? length : 0);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.remove_suffix(1);
  // Also covers a message that was nothing but spaces and line breaks.
  if (text.empty()) return "Error " + std::to_string(code) + ".";
  return Narrow(text);
}

}  // namespace hx
