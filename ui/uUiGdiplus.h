#pragma once
// GDI+ for the custom controls. Its headers need COM's stream types, which WIN32_LEAN_AND_MEAN
// leaves out, and the std::min/std::max that NOMINMAX takes away from them.
#include <windows.h>
#include <objidl.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>

namespace hx {

// GDI+ is usable while one of these lives; the program and each test program hold one for
// their whole run.
class TGdiplusSession {
public:
  TGdiplusSession();
  ~TGdiplusSession();
  TGdiplusSession(const TGdiplusSession&) = delete;
  TGdiplusSession& operator=(const TGdiplusSession&) = delete;

private:
  ULONG_PTR FToken = 0;
};

}  // namespace hx
