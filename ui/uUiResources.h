#pragma once
// The program's embedded raw data resources (icons, the user guide), read as COM streams so
// that GDI+ can decode images from them.
#include <windows.h>
#include <objidl.h>

#include <memory>
#include <string_view>

namespace hx {

struct TComReleaser {
  void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using TStreamPtr = std::unique_ptr<IStream, TComReleaser>;

// A stream over a copy of the RCDATA resource of that name in the program's own module; null
// when there is no such resource.
TStreamPtr FindRcData(std::string_view name);

}  // namespace hx
