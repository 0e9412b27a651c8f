#include "uUiScaleForm.h"

#include <algorithm>

#include "ui/uUiScale.h"

namespace hx {

void ScaleFormFor(gui::TForm& form, int ppi, const RECT& workArea) {
  const int clientWidth = form.ClientWidth();
  const int clientHeight = form.ClientHeight();
  if (ppi != UiBasePpi) form.ScaleBy(ppi, UiBasePpi);
  // Frames do not scale with the content, so the client area is set once more from the
  // unscaled numbers rather than trusted to the scaled window size.
  if (ppi != UiBasePpi) form.SetClientSize(ScalePx(clientWidth, ppi), ScalePx(clientHeight, ppi));

  const int workWidth = workArea.right - workArea.left;
  const int workHeight = workArea.bottom - workArea.top;
  const int availableWidth = workWidth - ScalePx(24, ppi);
  const int availableHeight = workHeight - ScalePx(24, ppi);
  if (form.MinWidth() > availableWidth || form.MinHeight() > availableHeight)
    form.SetMinSize(std::min(form.MinWidth(), availableWidth), std::min(form.MinHeight(), availableHeight));
  if (form.Width() > availableWidth || form.Height() > availableHeight)
    form.SetBounds(form.Left(), form.Top(), std::min(form.Width(), availableWidth),
                   std::min(form.Height(), availableHeight));
  if (form.Position() == gui::poScreenCenter)
    form.SetBounds(workArea.left + (workWidth - form.Width()) / 2,
                   workArea.top + (workHeight - form.Height()) / 2, form.Width(), form.Height());
}

void ScaleForm(gui::TForm& form) { ScaleFormFor(form, GetUiPpi(), form.WorkArea()); }

void BeginLatePart(gui::TWinControl& part) {
  gui::TFont unscaled(part.Font());
  unscaled.Scale(UiBasePpi, GetUiPpi());
  part.Font().Assign(unscaled);
}

void EndLatePart(gui::TWinControl& part) { part.ChangeScale(GetUiPpi(), UiBasePpi); }

}  // namespace hx
