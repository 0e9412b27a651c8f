#pragma once
// A report list: columns, rows with a caption and sub-items, optional tick boxes, groups with
// headers, multiple selection, colours and fonts chosen per cell while it is drawn and drawing of
// one's own after a row. An owner-data list holds only a count and asks its owner for the rest:
// the texts (OnData) and, with tick boxes, the ticks (OnGetChecked / OnSetChecked).
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/uCanvas.h"
#include "gui/uGdiHandles.h"
#include "gui/uWinControl.h"

namespace hx::gui {

// What a row or cell is about to be drawn with; the handler may change colours and font.
struct TListDrawItem {
  int Item = 0;
  int SubItem = 0;  // 0 for the caption column and for the whole row
  HDC Dc = nullptr;
  RECT Rect{};
  bool Selected = false;
  TColor TextColor = clBlack;
  TColor BackColor = clWhite;
  std::optional<TFont> Font;  // set to draw with another font
};

class TListView : public TWinControl {
public:
  explicit TListView(TWinControl* parent, bool ownerData = false);

  void AddColumn(std::string_view caption, int width);
  int ColumnCount() const { return static_cast<int>(FColumnWidths.size()); }
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool on);
  void SetMultiSelect(bool on) { SetStyleBits(LVS_SINGLESEL, !on); }
  void SetHideSelection(bool on) { SetStyleBits(LVS_SHOWSELALWAYS, !on); }
  void SetBorder(bool on) { SetExStyleBits(WS_EX_CLIENTEDGE, on); }
  // Rows this high, made by a small image list one pixel wide.
  void SetRowHeight(int height);

  // Rows of an ordinary list.
  int AddItem(std::string_view caption, const std::vector<std::string>& subItems = {}, std::intptr_t data = 0,
              int groupId = -1);
  void Clear();
  int ItemCount() const;
  std::string ItemText(int item, int subItem = 0) const;
  void SetItemText(int item, int subItem, std::string_view text);
  std::intptr_t ItemData(int item) const;
  bool Checked(int item) const;
  void SetChecked(int item, bool on);

  // Rows of an owner-data list: the owner holds them, the list asks for what it shows. With
  // tick boxes the owner holds the ticks too: OnGetChecked answers for a row; a click on a row's
  // box, Space on the focused row or SetChecked hands the new tick to OnSetChecked, repaints the
  // row and fires OnItemChecked. An owner that changes ticks itself repaints the list.
  void SetItemCount(int count);
  std::function<std::string(int item, int subItem)> OnData;
  std::function<bool(int item)> OnGetChecked;
  std::function<void(int item, bool on)> OnSetChecked;
  void RedrawItem(int item);

  int SelectedCount() const;
  std::vector<int> SelectedItems() const;
  // -1 when none is selected.
  int FirstSelected() const;
  bool IsSelected(int item) const;
  void SetSelected(int item, bool on);
  void ClearSelection() { SetSelected(-1, false); }
  void SetFocusedItem(int item);
  void EnsureVisible(int item);

  bool GroupView() const;
  void SetGroupView(bool on);
  void AddGroup(int groupId, std::string_view header);
  void ClearGroups();
  int GroupCount() const;
  std::string GroupHeader(int groupId) const;
  int ItemGroup(int item) const;

  void BeginUpdate();
  void EndUpdate();
  // For a list whose window is not on the screen yet: lets it work out its rows' measures now
  // rather than at its first paint. Having done that, the list sets its scroll bars, and each of
  // those calls redraws a bar that is already on the screen (under Wine a few milliseconds each).
  void MeasureBeforeShown();
  RECT ItemRect(int item, int code = LVIR_BOUNDS) const;
  RECT SubItemRect(int item, int subItem) const;

  TNotifyEvent OnSelectionChange;
  // A row's tick changed (by the user or in code).
  std::function<void(int item)> OnItemChecked;
  std::function<void(TListDrawItem& draw)> OnDrawItem;
  std::function<void(TListDrawItem& draw)> OnDrawSubItem;
  // After a row has been drawn.
  std::function<void(TCanvas& canvas, int item)> OnAfterDrawItem;

  void ChangeScale(int multiplier, int divisor) override;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool Notify(NMHDR& header, LRESULT& result) override;
  void FontChanged() override;
  void ColorChanged() override;

private:
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  void ApplyDraw(NMLVCUSTOMDRAW& draw, const TListDrawItem& item, LRESULT& result) const;
  void FillDisplayInfo(NMLVDISPINFOW& info);
  void HandleItemChanged(const NMLISTVIEW& change);
  bool OwnerTicks() const { return FOwnerData && FCheckBoxes; }
  void ToggleOwnerTick(int item);
  int TickBoxAt(LPARAM point) const;

  bool FOwnerData;
  bool FCheckBoxes = false;
  int FRowHeight = 0;
  std::vector<int> FColumnWidths;
  UniqueImageList FRowImages;
  TListDrawItem FRow;
};

}  // namespace hx::gui
