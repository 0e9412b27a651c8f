#include "uUiGdiplus.h"

#include "model/uErrors.h"

namespace hx {

TGdiplusSession::TGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&FToken, &input, nullptr) != Gdiplus::Ok)
    throw Exception("The graphics library could not be started.");
}

TGdiplusSession::~TGdiplusSession() { Gdiplus::GdiplusShutdown(FToken); }

}  // namespace hx
