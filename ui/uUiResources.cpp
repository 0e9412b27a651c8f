#include "uUiResources.h"

#include <shlwapi.h>

#include "platform/win32/uWin32Lazy.h"
#include "platform/win32/uWin32Text.h"

namespace hx {

TStreamPtr FindRcData(std::string_view name) {
  std::wstring wide = Widen(name);
  HRSRC info = ::FindResourceW(nullptr, wide.c_str(), RT_RCDATA);
  if (!info) return nullptr;
  HGLOBAL loaded = ::LoadResource(nullptr, info);
  DWORD size = ::SizeofResource(nullptr, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return nullptr;
  static const TLazyFunction<decltype(::SHCreateMemStream)> memoryStream(L"shlwapi.dll", "SHCreateMemStream");
  if (!memoryStream.Get()) return nullptr;
  return TStreamPtr(memoryStream.Get()(static_cast<const BYTE*>(data), size));
}

}  // namespace hx
