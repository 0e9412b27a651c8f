#include "uUiGdiplus.h"

#include "model/uErrors.h"
#include "ui/uUiFonts.h"
#include "ui/uUiIcon.h"

namespace hx {

TGdiplusSession::TGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&FToken, &input, nullptr) != Gdiplus::Ok)
    throw Exception("The graphics library could not be started.");
}

TGdiplusSession::~TGdiplusSession() {
  // Images kept for later paints must not outlive the library that made them.
  ReleaseDecodedIcons();
  ReleaseSharedUiFonts();
  Gdiplus::GdiplusShutdown(FToken);
}

}  // namespace hx
