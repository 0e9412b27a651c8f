/*
 * Wraps the system's list view: methods send it messages, and its notifications come back through
 * Notify, which turns them into events. Rows are either stored in the control or, with owner data,
 * only counted there, their text and ticks being fetched through OnData and OnGetChecked as
 * needed. A tick changed by mouse or keyboard in an owner-data list goes through ToggleOwnerTick
 * to SetChecked, which raises the events itself; a stored list reports its ticks through
 * HandleItemChanged. Custom drawing keeps the current row in FRow, so that its cells can start
 * from the row's colours and font.
 */
#include "gui/uListView.h"

#include <windowsx.h>

#include "platform/win32/uWin32Text.h"

namespace hx::gui {

TListView::TListView(TWinControl* parent, bool ownerData) : TWinControl(parent), FOwnerData(ownerData) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(0, 0, 250, 150);
  DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP;
  // The list view takes this style at creation only, so the choice holds for the control's whole
  // life.
  if (ownerData) style |= LVS_OWNERDATA;
  CreateWindowed(SystemWindowClass(WC_LISTVIEWW), style, WS_EX_CLIENTEDGE);
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
  ::SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // The list view keeps text and background colours of its own, which can be sent to it only now
  // that its window exists.
  ColorChanged();
  FontChanged();
}

void TListView::AddColumn(std::string_view caption, int width) {
  std::wstring text = Widen(caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = text.data();
  column.cx = width;
  // The new column goes after the existing ones. The width is recorded last, once the old count
  // has served as the index.
  column.iSubItem = ColumnCount();
  ::SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&column));
  FColumnWidths.push_back(width);
}

int TListView::ColumnWidth(int column) const {
  // Asked of the list view because the user may have dragged the column to another width than the
  // one recorded.
  return static_cast<int>(::SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void TListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  // Recorded as well as sent, because ChangeScale multiplies the recorded widths.
  FColumnWidths[static_cast<std::size_t>(column)] = width;
  ::SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

void TListView::SetCheckBoxes(bool on) {
  FCheckBoxes = on;
  // The style gives the list its two box images; an owner-data list cannot keep a state, so it
  // asks for each row's image as it draws the row (LVN_GETDISPINFO).
  ::SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, on ? LVS_EX_CHECKBOXES : 0);
  if (FOwnerData) ::SendMessageW(Handle(), LVM_SETCALLBACKMASK, on ? LVIS_STATEIMAGEMASK : 0, 0);
}

// A report row is at least as tall as the small image list's images, so a list of images one pixel
// wide and this high sets the row height. A font that needs more room still makes the rows taller.
void TListView::SetRowHeight(int height) {
  FRowHeight = height;
  UniqueImageList images(::ImageList_Create(1, height, ILC_COLOR32, 1, 0));
  ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.get()));
  // The old image list is let go only after the list view has been given the new one; the other
  // way round it would briefly refer to a freed list.
  FRowImages = std::move(images);
}

void TListView::ChangeScale(int multiplier, int divisor) {
  TWinControl::ChangeScale(multiplier, divisor);
  // From 96 to 144 dots per inch, for example, a width of 120 becomes 180, and SetColumnWidth
  // records it as the base for the next change.
  for (int i = 0; i < ColumnCount(); ++i) SetColumnWidth(i, ::MulDiv(FColumnWidths[static_cast<std::size_t>(i)], multiplier, divisor));
  if (FRowHeight > 0) SetRowHeight(::MulDiv(FRowHeight, multiplier, divisor));
}

int TListView::AddItem(std::string_view caption, const std::vector<std::string>& subItems, std::intptr_t data,
                       int groupId) {
  std::wstring text = Widen(caption);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = ItemCount();
  item.pszText = text.data();
  item.lParam = static_cast<LPARAM>(data);
  // A negative group id means no group: the mask bit stays off and the list view ignores the
  // field.
  if (groupId >= 0) {
    item.mask |= LVIF_GROUPID;
    item.iGroupId = groupId;
  }
  const int index = static_cast<int>(::SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // Column 0 holds the caption, so subItems[0] goes to column 1. The index used is the one the
  // list view returned.
  for (std::size_t i = 0; i < subItems.size(); ++i) SetItemText(index, static_cast<int>(i) + 1, subItems[i]);
  return index;
}

void TListView::Clear() {
  // An owner-data list holds no rows, just their number, so setting that to 0 empties it.
  if (FOwnerData) SetItemCount(0);
  else ::SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
}

int TListView::ItemCount() const { return static_cast<int>(::SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

std::string TListView::ItemText(int item, int subItem) const {
  std::wstring buffer(1024, L'\0');
  for (;;) {
    LVITEMW query{};
    query.iSubItem = subItem;
    query.pszText = buffer.data();
    query.cchTextMax = static_cast<int>(buffer.size());
    const auto length = static_cast<std::size_t>(
        ::SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&query)));
    // The list view cuts a long text silently, so a text that fills the buffer may be incomplete.
    // With 1024 characters of room a length of 1022 is accepted, while 1023 leads to another try
    // with 2048.
    if (length + 1 < buffer.size()) return Narrow(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

void TListView::SetItemText(int item, int subItem, std::string_view text) {
  std::wstring wide = Widen(text);
  LVITEMW change{};
  change.iSubItem = subItem;
  change.pszText = wide.data();
  ::SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&change));
}

std::intptr_t TListView::ItemData(int item) const {
  LVITEMW query{};
  query.mask = LVIF_PARAM;
  query.iItem = item;
  ::SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  // The structure starts zeroed, so an item that cannot be read gives 0.
  return static_cast<std::intptr_t>(query.lParam);
}

bool TListView::Checked(int item) const {
  // The range is tested before the callback, so the owner is not asked about a row outside the
  // current count.
  if (FOwnerData) return OwnerTicks() && OnGetChecked && item >= 0 && item < ItemCount() && OnGetChecked(item);
  const auto state = ::SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK);
  // Bits 12 to 15 of the state hold the number of the state image: 1 is the empty box, 2 the
  // ticked one and 0 none. A state of 0x2000 therefore means ticked.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TListView::SetChecked(int item, bool on) {
  if (FOwnerData) {
    // Setting a tick to the value it already has does nothing, so no event is raised for it.
    if (!OwnerTicks() || item < 0 || item >= ItemCount() || Checked(item) == on) return;
    // The owner stores the tick first, because the redraw and any OnItemChecked handler read it
    // back through OnGetChecked.
    Fire(OnSetChecked, item, on);
    RedrawItem(item);
    Fire(OnItemChecked, item);
    return;
  }
  LVITEMW change{};
  change.stateMask = LVIS_STATEIMAGEMASK;
  // Gives 0x2000 for ticked and 0x1000 for empty. OnItemChecked is not raised here: the list view
  // answers with LVN_ITEMCHANGED, and HandleItemChanged raises it.
  change.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&change));
}

// For an owner-data list this is the number of rows; for a list that stores its rows the message
// merely reserves memory and adds none.
void TListView::SetItemCount(int count) {
  ::SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
  Invalidate();
}

void TListView::RedrawItem(int item) {
  ::SendMessageW(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(item), static_cast<LPARAM>(item));
}

void TListView::ToggleOwnerTick(int item) {
  // Takes the -1 that a search for the focused row gives when there is none, and ignores it.
  if (item >= 0) SetChecked(item, !Checked(item));
}

int TListView::TickBoxAt(LPARAM point) const {
  LVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  const int item = static_cast<int>(::SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // LVHT_ONITEM is the icon, label and state bits together, so the state bit alone must be set for
  // a hit on the box. The item is tested too because LVHT_ABOVE has the same value as the state
  // bit.
  return item >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) && !(hit.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL))
             ? item
             : -1;
}

int TListView::SelectedCount() const { return static_cast<int>(::SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

std::vector<int> TListView::SelectedItems() const {
  std::vector<int> items;
  int index = -1;
  // Each search begins after the given index, so -1 includes row 0. The rows come in ascending
  // order, and -1 from the list view ends the loop.
  while ((index = static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >= 0) {
    items.push_back(index);
  }
  return items;
}

int TListView::FirstSelected() const {
  return static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool TListView::IsSelected(int item) const {
  return ::SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED;
}

void TListView::SetSelected(int item, bool on) {
  LVITEMW change{};
  // The mask limits the change to the selection, leaving focus and tick alone. To the list view,
  // an item of -1 means all items.
  change.stateMask = LVIS_SELECTED;
  change.state = on ? LVIS_SELECTED : 0;
  ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&change));
}

// Moves the list's focused row, from which keyboard movement continues; it neither selects the row
// nor gives the control the keyboard focus.
void TListView::SetFocusedItem(int item) {
  LVITEMW change{};
  change.stateMask = LVIS_FOCUSED;
  change.state = LVIS_FOCUSED;
  ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&change));
}

// FALSE asks for the whole row: one that is partly visible is scrolled fully into view.
void TListView::EnsureVisible(int item) { ::SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE); }

bool TListView::GroupView() const { return ::SendMessageW(Handle(), LVM_ISGROUPVIEWENABLED, 0, 0) != 0; }

void TListView::SetGroupView(bool on) { ::SendMessageW(Handle(), LVM_ENABLEGROUPVIEW, on ? TRUE : FALSE, 0); }

void TListView::AddGroup(int groupId, std::string_view header) {
  std::wstring text = Widen(header);
  LVGROUP group{};
  group.cbSize = sizeof(group);
  group.mask = LVGF_HEADER | LVGF_GROUPID;
  group.pszHeader = text.data();
  // Items refer to a group by this id, as passed to AddItem; the -1 sent below puts the group
  // after the existing ones.
  group.iGroupId = groupId;
  ::SendMessageW(Handle(), LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
}

void TListView::ClearGroups() { ::SendMessageW(Handle(), LVM_REMOVEALLGROUPS, 0, 0); }

int TListView::GroupCount() const { return static_cast<int>(::SendMessageW(Handle(), LVM_GETGROUPCOUNT, 0, 0)); }

std::string TListView::GroupHeader(int groupId) const {
  wchar_t buffer[512] = {};
  LVGROUP group{};
  group.cbSize = sizeof(group);
  group.mask = LVGF_HEADER;
  group.pszHeader = buffer;
  group.cchHeader = static_cast<int>(std::size(buffer));
  // A negative answer means there is no group with this id, and the result is empty. A header
  // longer than 511 characters comes back cut to the buffer.
  if (::SendMessageW(Handle(), LVM_GETGROUPINFO, static_cast<WPARAM>(groupId), reinterpret_cast<LPARAM>(&group)) < 0) return {};
  return Narrow(group.pszHeader ? group.pszHeader : L"");
}

int TListView::ItemGroup(int item) const {
  LVITEMW query{};
  query.mask = LVIF_GROUPID;
  query.iItem = item;
  if (!::SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return -1;
  return query.iGroupId;
}

// Calls are not counted: after nested calls the first EndUpdate already turns drawing on again.
void TListView::BeginUpdate() { ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

// Changes made while drawing was off left nothing marked for repainting, so the whole list is
// invalidated once it is back on.
void TListView::EndUpdate() {
  ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TListView::MeasureBeforeShown() {
  // A visible list is measured by its ordinary painting, and an empty one has no rows to measure.
  if (!HandleAllocated() || ::IsWindowVisible(Handle()) || ItemCount() == 0) return;
  // A paint into a bitmap of one pixel: the measures are worked out for it, nearly nothing drawn.
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.get(), 1, 1));
  if (!dc || !bitmap) return;
  // Declared last and so destroyed first, which takes the bitmap out of the DC before either is
  // freed.
  TSelectObject select(dc.get(), bitmap.get());
  ::SendMessageW(Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
}

RECT TListView::ItemRect(int item, int code) const {
  RECT r{};
  // The message reads from the left field which part of the item is wanted, an LVIR_ code, and
  // then overwrites the whole rectangle.
  r.left = code;
  ::SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
  return r;
}

RECT TListView::SubItemRect(int item, int subItem) const {
  RECT r{};
  // Here the top field carries the column on the way in and left the part. For column 0 the bounds
  // are those of the whole row.
  r.top = subItem;
  r.left = LVIR_BOUNDS;
  ::SendMessageW(Handle(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
  return r;
}

void TListView::FontChanged() {
  TWinControl::FontChanged();
  ::SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(Font().Color()));
}

// The background behind the text is a separate setting; without the second message the texts would
// stand on strips of the former colour.
void TListView::ColorChanged() {
  TWinControl::ColorChanged();
  ::SendMessageW(Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(Color()));
  ::SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(Color()));
}

// One request can ask for the state, the text or both, so the two are answered independently.
void TListView::FillDisplayInfo(NMLVDISPINFOW& info) {
  if ((info.item.mask & LVIF_STATE) && (info.item.stateMask & LVIS_STATEIMAGEMASK) && OwnerTicks() &&
      info.item.iSubItem == 0) {
    const bool on = OnGetChecked && OnGetChecked(info.item.iItem);
    // Replaces just the image number in bits 12 to 15 and keeps the other state bits.
    info.item.state = (info.item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  }
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  const std::wstring text = OnData ? Widen(OnData(info.item.iItem, info.item.iSubItem)) : std::wstring();
  // The list view's buffer must also hold the terminator: with room for 260 characters at most 259
  // are copied. Without OnData the text is empty.
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
  text.copy(info.item.pszText, count);
  info.item.pszText[count] = L'\0';
}

void TListView::HandleItemChanged(const NMLISTVIEW& change) {
  if (!(change.uChanged & LVIF_STATE)) return;
  // Holds the bits that differ, so gaining and losing a selection both count, while a move of the
  // focus alone raises nothing. Going from one selected row to another can raise OnSelectionChange
  // twice, once for each row.
  const UINT changed = change.uOldState ^ change.uNewState;
  // The first state image an item gets when it is added is not a change of its tick. An
  // owner-data list keeps no ticks: SetChecked reports its own.
  if (!FOwnerData && (changed & LVIS_STATEIMAGEMASK) && (change.uOldState & LVIS_STATEIMAGEMASK) &&
      change.iItem >= 0) {
    Fire(OnItemChecked, change.iItem);
  }
  if (changed & LVIS_SELECTED) Fire(OnSelectionChange);
}

// Without CDRF_NEWFONT in the answer the list view would not take up the selected font. An item
// with no font of its own gets the list's, which also undoes the font of the cell drawn before it.
void TListView::ApplyDraw(NMLVCUSTOMDRAW& draw, const TListDrawItem& item, LRESULT& result) const {
  draw.clrText = item.TextColor;
  draw.clrTextBk = item.BackColor;
  ::SelectObject(draw.nmcd.hdc, item.Font ? item.Font->Handle() : Font().Handle());
  result |= CDRF_NEWFONT;
}

// The answer at each stage decides which later stages are sent: rows are announced only if the
// first stage asks for them, and cells and the after-paint stage only if the row asks. With no
// handler set, the list view draws by itself.
LRESULT TListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
  const bool perRow = OnDrawItem || OnAfterDrawItem;
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return perRow || OnDrawSubItem ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
      LRESULT result = CDRF_DODEFAULT;
      const int item = static_cast<int>(draw.nmcd.dwItemSpec);
      // The selection is asked of the list because, with LVS_SHOWSELALWAYS, the selected bit in
      // the draw data can be set for rows that are not selected.
      FRow = {item, 0, draw.nmcd.hdc, draw.nmcd.rc, IsSelected(item), draw.clrText, draw.clrTextBk, std::nullopt};
      if (OnDrawItem) {
        OnDrawItem(FRow);
        ApplyDraw(draw, FRow, result);
      }
      if (OnDrawSubItem) result |= CDRF_NOTIFYSUBITEMDRAW;
      if (OnAfterDrawItem) result |= CDRF_NOTIFYPOSTPAINT;
      return result;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      LRESULT result = CDRF_DODEFAULT;
      // Each cell starts from what the row was given.
      TListDrawItem cell = FRow;
      cell.SubItem = draw.iSubItem;
      cell.Dc = draw.nmcd.hdc;
      cell.Rect = draw.nmcd.rc;
      if (OnDrawSubItem) OnDrawSubItem(cell);
      // Applied even when the handler changed nothing, since the colours and font one cell sets
      // would otherwise carry over to the next.
      ApplyDraw(draw, cell, result);
      return result;
    }
    case CDDS_ITEMPOSTPAINT: {
      if (OnAfterDrawItem) {
        TCanvas canvas(draw.nmcd.hdc);
        // The DC may still hold the font of the last cell, so the handler is given the list's font
        // to start with.
        canvas.SetFont(Font());
        OnAfterDrawItem(canvas, static_cast<int>(draw.nmcd.dwItemSpec));
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT TListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list view only flips the box images it keeps itself; an owner's ticks change here. A
  // second click soon after the first is a double click to the system but still a click on a box.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && OwnerTicks()) {
    if (const int item = TickBoxAt(lParam); item >= 0) {
      // The click ends here and never reaches the list view, so the focus it would have taken is
      // set by hand; the selection stays as it was.
      if (!Focused()) SetFocus();
      ToggleOwnerTick(item);
      return 0;
    }
  }
  return TWinControl::WndProc(message, wParam, lParam);
}

bool TListView::Notify(NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_KEYDOWN:
      if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == VK_SPACE && OwnerTicks()) {
        // The space bar acts on the focused row, selected or not. The answer is false so that the
        // key gets its usual handling as well.
        ToggleOwnerTick(static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
      }
      return false;
    case NM_CUSTOMDRAW:
      result = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
      return true;
    case LVN_GETDISPINFOW:
      FillDisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
      return true;
    case LVN_ITEMCHANGED:
      HandleItemChanged(reinterpret_cast<NMLISTVIEW&>(header));
      return true;
    case LVN_ODSTATECHANGED: {
      const auto& change = reinterpret_cast<NMLVODSTATECHANGE&>(header);
      // An owner-data list can report a whole range of rows in this one notification, as when a
      // range is selected with Shift, instead of an LVN_ITEMCHANGED for each row.
      if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) Fire(OnSelectionChange);
      return true;
    }
    case NM_DBLCLK:
      DblClick();
      return true;
    default:
      return false;
  }
}

}  // namespace hx::gui
