/*
 * Widens UTF-8 names on the way in, narrows UTF-16 names on the way out, and hands each Win32
 * status code back unchanged. Keys travel as opaque handles that are plain casts of HKEY, so a
 * caller owns what OpenKey or CreateKey gave it and returns it through CloseKey. The wide text
 * lives in two buffers per thread, one for each direction, and holds only until the next call on
 * that thread overwrites it. Value data passes through as raw bytes.
 */
#include "platform/win32/uWin32Registry.h"

#include <windows.h>

#include <iterator>
#include <string>

#include "platform/uThreadScratch.h"
#include "platform/win32/uWin32FileTime.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

// In the order of TRegRootKey.
const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};

HKEY AsKey(TRegHandle handle) { return reinterpret_cast<HKEY>(handle); }
TRegHandle AsHandle(HKEY key) { return reinterpret_cast<TRegHandle>(key); }

// A registry walk enumerates millions of values: each thread keeps its wide buffers from one
// call to the next, so a call allocates nothing beyond the strings it hands back.
struct TWideScratch {
  std::wstring Name;  // a name coming out
  std::wstring Arg;   // a name or path going in
};

TWideScratch& Scratch() { return ThreadScratch<TWideScratch>(); }

// Grows the buffer but never shrinks it, so a walk that keeps asking for the same nameChars
// allocates once per thread.
wchar_t* NameBuffer(uint32_t chars) {
  std::wstring& buffer = Scratch().Name;
  if (buffer.size() < chars) buffer.resize(chars);
  return buffer.data();
}

// The next WideArg call on this thread overwrites the text, so one system call can take only one
// argument made this way.
const wchar_t* WideArg(std::string_view text) {
  std::wstring& buffer = Scratch().Arg;
  WidenInto(text, buffer);
  return buffer.c_str();
}

}  // namespace

TRegHandle TWin32Registry::Root(TRegRootKey root) {
  auto index = static_cast<std::size_t>(root);
  // An index past the table gives the null handle, which CloseKey ignores.
  return index < std::size(kRoots) ? AsHandle(kRoots[index]) : TRegHandle{};
}

bool TWin32Registry::IsRoot(TRegHandle key) const {
  for (HKEY root : kRoots)
    if (AsKey(key) == root) return true;
  return false;
}

int32_t TWin32Registry::OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) {
  HKEY opened = nullptr;
  LSTATUS code = ::RegOpenKeyExW(AsKey(parent), WideArg(subPath), 0, access, &opened);
  // On failure the caller's key keeps its old value, so the code must be checked before key is
  // used.
  if (code == ERROR_SUCCESS) key = AsHandle(opened);
  return code;
}

int32_t TWin32Registry::CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) {
  HKEY opened = nullptr;
  // Opens the key when it already exists. The disposition is not asked for, so the caller cannot
  // tell the two cases apart.
  LSTATUS code = ::RegCreateKeyExW(AsKey(parent), WideArg(subPath), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                   nullptr, &opened, nullptr);
  if (code == ERROR_SUCCESS) key = AsHandle(opened);
  return code;
}

void TWin32Registry::CloseKey(TRegHandle key) {
  if (key != TRegHandle{} && !IsRoot(key)) ::RegCloseKey(AsKey(key));
}

int32_t TWin32Registry::EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) {
  wchar_t* buffer = NameBuffer(nameChars);
  // Goes in as the capacity with the terminator and comes back as the length without it.
  DWORD length = nameChars;
  LSTATUS code = ::RegEnumKeyExW(AsKey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
  if (code == ERROR_SUCCESS) NarrowInto({buffer, length}, name);
  return code;
}

int32_t TWin32Registry::EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name,
                                  uint32_t* type, uint8_t* data, uint32_t* dataBytes) {
  wchar_t* buffer = NameBuffer(nameChars);
  DWORD length = nameChars;
  DWORD valueType = REG_NONE;
  // A copy, so that the caller's count changes only on the outcomes that reach the end.
  DWORD bytes = dataBytes ? *dataBytes : 0;
  LSTATUS code = ::RegEnumValueW(AsKey(key), index, buffer, &length, nullptr, &valueType, data,
                                 dataBytes ? &bytes : nullptr);
  if (code == ERROR_SUCCESS) {
    NarrowInto({buffer, length}, name);
  } else if (code == ERROR_MORE_DATA) {
    // The same code stands for a name that does not fit; only a data buffer smaller than the
    // size reported makes it a size the caller can grow to.
    bool dataTooSmall = data != nullptr && dataBytes != nullptr && bytes > *dataBytes;
    if (!dataTooSmall) return code;
  } else {
    return code;
  }
  // Also reached when only the data did not fit: with room for 100 bytes and a value of 300, the
  // caller gets 300 and the type, but name stays as it was.
  if (type) *type = valueType;
  if (dataBytes) *dataBytes = bytes;
  return code;
}

int32_t TWin32Registry::QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                                   uint32_t* dataBytes) {
  DWORD valueType = REG_NONE;
  DWORD bytes = dataBytes ? *dataBytes : 0;
  LSTATUS code = ::RegQueryValueExW(AsKey(key), WideArg(name), nullptr, &valueType, data,
                                    dataBytes ? &bytes : nullptr);
  // A call with null data and a dataBytes succeeds with just the size, so a size query is answered
  // here too.
  if (code == ERROR_SUCCESS || code == ERROR_MORE_DATA) {
    if (type) *type = valueType;
    if (dataBytes) *dataBytes = bytes;
  }
  return code;
}

int32_t TWin32Registry::QueryLastWriteTime(TRegHandle key, int64_t& fileTime) {
  FILETIME written{};
  LSTATUS code = ::RegQueryInfoKeyW(AsKey(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, &written);
  if (code == ERROR_SUCCESS) fileTime = FileTimeToInt64(written);
  return code;
}

int32_t TWin32Registry::SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                                 uint32_t dataBytes) {
  return ::RegSetValueExW(AsKey(key), WideArg(name), 0, type, data, dataBytes);
}

}  // namespace hx
