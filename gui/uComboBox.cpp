/*
 * Keeps a list of strings and one selected index, paints the closed control, and opens a TDropList
 * for choosing. Choices by key, letter, wheel or list end in Pick, which clamps the index, stores
 * it, calls Changed and raises OnChange; SetItemIndex and Clear call Changed without that event.
 * While the list is open, input moves its highlight and leaves FItemIndex alone until
 * CloseUp(true) hands the highlighted row to Pick. DropDown registers the open list with the
 * application along with a callback that closes it, and CloseUp or the destructor withdraws it.
 */
#include "gui/uComboBox.h"

#include <algorithm>

#include "gui/uApplication.h"
#include "gui/uDropList.h"
#include "gui/uGdiHandles.h"
#include "platform/uUnicode.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

// Page Up and Page Down step this many items while the list is closed.
constexpr int kPageStep = 8;

// The frame colours of the system's drop-down lists.
constexpr TColor kFrame = RGB(0x7A, 0x7A, 0x7A);
constexpr TColor kFrameDisabled = RGB(0xCC, 0xCC, 0xCC);
constexpr TColor kArrow = RGB(0x44, 0x44, 0x44);

// An empty item yields zero, which cannot match a typed character, since WM_CHAR passes on only
// codes from 0x20 up.
char16_t FirstUnitUpper(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return wide.empty() ? u'\0' : SimpleUpperCase(wide.front());
}

}  // namespace

TComboBox::TComboBox(TWinControl* parent) : TComboBox(parent, RECT{0, 0, 145, 23}) {}

TComboBox::TComboBox(TWinControl* parent, const RECT& bounds) : TCustomControl(parent) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

// The registered callback captures this, so it must be withdrawn before the object goes.
TComboBox::~TComboBox() {
  if (DroppedDown()) Application().SetOpenPopup(nullptr, nullptr, {});
}

long TComboBox::AccessibleStateBits() const {
  return STATE_SYSTEM_HASPOPUP | (DroppedDown() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED);
}

void TComboBox::DoAccessibleAction() {
  if (DroppedDown())
    CloseUp(true);
  else
    DropDown();
}

int TComboBox::AccessibleSelectedItem() const { return DroppedDown() ? HighlightedItem() : FItemIndex; }

// The list is shut without a pick before the items go, so its highlight cannot become a selection
// in an emptied control.
void TComboBox::Clear() {
  CloseUp(false);
  FItems.clear();
  FItemIndex = -1;
  Changed();
}

// Adding alters neither the selection nor the text shown, so there is nothing to repaint or
// announce.
void TComboBox::Add(std::string_view item) { FItems.emplace_back(item); }

void TComboBox::BeginUpdate() { ++FUpdating; }

// Calls nest: after two BeginUpdates only the second EndUpdate reaches zero and calls Changed. A
// surplus EndUpdate is ignored, which keeps the counter from going negative.
void TComboBox::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0) Changed();
}

std::string TComboBox::Item(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)] : std::string();
}

// An index out of range, such as 5 with 5 items, clears the selection; Pick would clamp it to 4
// instead.
void TComboBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < Count() ? index : -1;
  Changed();
}

void TComboBox::Changed() {
  // Calls made during an update are dropped; the one from the last EndUpdate publishes the final
  // state.
  if (FUpdating > 0) return;
  // The window's text is the selection, which is what a screen reader or a tool reading the
  // window finds.
  if (HandleAllocated()) {
    ::SetWindowTextW(Handle(), Widen(Item(FItemIndex)).c_str());
    NotifyClients(EVENT_OBJECT_VALUECHANGE);
  }
  Invalidate();
}

void TComboBox::NotifyClients(DWORD event) {
  // Only clients that have asked about the control follow it; the others ask when it gets the
  // focus. (Each event costs a call into the Wine server, and a start sets the pickers often.)
  if (FAccessible && HandleAllocated()) ::NotifyWinEvent(event, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TComboBox::NotifyHighlight() {
  // The list never takes the focus, so the control says where it is: on the highlighted item,
  // which is also what the open list has selected.
  NotifyItemFocus(FAccessible, *this, HighlightedItem());
}

void TComboBox::Pick(int index) {
  if (Count() == 0) return;
  // Clamping lets callers pass a plain step. Up with no selection gives -1 - 1 = -2, which becomes
  // item 0; Down on the last item stays there, and the next test then ends the call without an
  // event.
  index = std::clamp(index, 0, Count() - 1);
  if (index == FItemIndex) return;
  FItemIndex = index;
  Changed();
  Fire(OnChange);
}

// Starts just after from, wraps round and tries from itself last. With 5 items and from 3 the
// order is 4, 0, 1, 2, 3, so repeating a letter cycles through its matches; from -1 starts at 0.
// With no items the loop does not run, so there is no division by zero.
int TComboBox::ItemByLetter(wchar_t letter, int from) const {
  const char16_t wanted = SimpleUpperCase(static_cast<char16_t>(letter));
  for (int step = 1; step <= Count(); ++step) {
    const int index = (std::max(from, -1) + step + Count()) % Count();
    if (FirstUnitUpper(FItems[static_cast<std::size_t>(index)]) == wanted) return index;
  }
  return -1;
}

bool TComboBox::DroppedDown() const { return FList && FList->IsOpen(); }

int TComboBox::HighlightedItem() const { return DroppedDown() ? FList->Highlighted() : -1; }

int TComboBox::TopListItem() const { return DroppedDown() ? FList->TopRow() : -1; }

bool TComboBox::ListRowOnScreen(int index, RECT& screen) const { return FList && FList->RowOnScreen(index, screen); }

void TComboBox::DropDown() {
  if (DroppedDown() || !Enabled() || Count() == 0 || !HandleAllocated()) return;
  if (!FList) {
    FList = std::make_unique<TDropList>();
    // A click on a row goes through the highlight because CloseUp(true) picks whatever is
    // highlighted. The lambdas may capture this, as the list is owned by this control.
    FList->OnPick = [this](int index) {
      FList->SetHighlighted(index);
      CloseUp(true);
    };
    FList->OnHighlight = [this] { NotifyHighlight(); };
  }
  RECT self{};
  ::GetWindowRect(Handle(), &self);
  // With no selection the first item is highlighted: Enter then picks item 0, while Escape leaves
  // the index at -1.
  FList->Open(::GetAncestor(Handle(), GA_ROOT), self, FItems, std::max(FItemIndex, 0), Font());
  Application().SetOpenPopup(FList->Handle(), Handle(), [this] { CloseUp(false); });
  NotifyClients(EVENT_OBJECT_STATECHANGE);
  NotifyHighlight();
  Invalidate();
}

void TComboBox::CloseUp(bool pick) {
  if (!DroppedDown()) return;
  // Read before the list closes, because the pick at the end still needs it.
  const int highlighted = FList->Highlighted();
  FList->Close();
  Application().SetOpenPopup(nullptr, nullptr, {});
  NotifyClients(EVENT_OBJECT_STATECHANGE);
  // Back from the list's item to the control itself.
  if (Focused()) NotifyClients(EVENT_OBJECT_FOCUS);
  Invalidate();
  // Comes last, so an OnChange handler finds the list shut and may open it again or change the
  // items.
  if (pick) Pick(highlighted);
}

bool TComboBox::WantsKey(const MSG& message) {
  // The open list takes Enter and Escape to close itself.
  if ((message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) && DroppedDown()) return true;
  return TCustomControl::WantsKey(message);
}

// Returns true when the key is used up; KeyDown then clears it. Needs an open list, as it uses
// FList without a test.
bool TComboBox::KeyWhileOpen(TKeyEvent& key) {
  const bool alt = (key.Shift & sfAlt) != 0;
  const int lit = FList->Highlighted();
  // A page keeps one row of the previous view: 8 visible rows step by 7. The lower bound of 1
  // keeps the keys working in a list one row high.
  const int page = std::max(FList->PageRows() - 1, 1);
  switch (key.Key) {
    case VK_UP:
    case VK_DOWN:
      if (alt) CloseUp(true);
      else FList->SetHighlighted(key.Key == VK_UP ? lit - 1 : lit + 1);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      FList->SetHighlighted(key.Key == VK_PRIOR ? lit - page : lit + page);
      return true;
    case VK_HOME:
    case VK_END:
      FList->SetHighlighted(key.Key == VK_HOME ? 0 : Count() - 1);
      return true;
    case VK_RETURN:
    case VK_F4:
      CloseUp(true);
      return true;
    case VK_ESCAPE:
      CloseUp(false);
      return true;
    case VK_TAB:
      // Picks, and the focus moves on as usual.
      CloseUp(true);
      return false;
    default:
      return false;
  }
}

void TComboBox::KeyDown(TKeyEvent& key) {
  TCustomControl::KeyDown(key);
  // The base class runs first and may have cleared the key, which ends the handling here. Ctrl
  // combinations are left untouched.
  if (key.Key == 0 || !Enabled() || (key.Shift & sfCtrl) != 0) return;
  if (DroppedDown()) {
    if (KeyWhileOpen(key)) key.Key = 0;
    return;
  }
  const bool alt = (key.Shift & sfAlt) != 0;
  switch (key.Key) {
    case VK_UP:
    case VK_DOWN:
      if (alt) DropDown();
      else Pick(key.Key == VK_UP ? FItemIndex - 1 : FItemIndex + 1);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (alt) return;
      Pick(key.Key == VK_LEFT ? FItemIndex - 1 : FItemIndex + 1);
      break;
    case VK_HOME:
    case VK_END:
      if (alt) return;
      Pick(key.Key == VK_HOME ? 0 : Count() - 1);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (alt) return;
      // Page Down counts from 0 when nothing is selected, so it goes to item 8 and not 7. Page Up
      // needs no such care: 3 - 8 is clamped to 0 by Pick.
      Pick(key.Key == VK_PRIOR ? FItemIndex - kPageStep : std::max(FItemIndex, 0) + kPageStep);
      break;
    case VK_F4:
      if (alt) return;  // closes the window
      DropDown();
      break;
    default:
      // An unused key keeps its code, so it stays available to whoever handles it next.
      return;
  }
  key.Key = 0;
}

void TComboBox::Paint(TCanvas& canvas) {
  const RECT client = ClientRect();
  const bool enabled = Enabled();
  const bool open = DroppedDown();
  canvas.FillRect(client, enabled ? Color() : ::GetSysColor(COLOR_BTNFACE));
  canvas.FrameRect(client, !enabled ? kFrameDisabled : Focused() || open ? ::GetSysColor(COLOR_HIGHLIGHT) : kFrame);

  // The arrow: a small chevron at the right end, its lines thicker as the control grows.
  const int h = client.bottom - client.top;
  const int box = std::max(h - 4, 8);
  const int cx = client.right - 2 - box / 2;
  const int cy = client.top + h / 2;
  // At a height of 23, box is 19, half is 4 and the pen is 1 wide; at 46 they are 42, 9 and 2. The
  // lower bound keeps the arrow visible in a small control.
  const int half = std::max(box * 2 / 9, 4);
  UniquePen pen(::CreatePen(PS_SOLID, std::max(1, h / 20), enabled ? kArrow : ::GetSysColor(COLOR_GRAYTEXT)));
  {
    TSelectObject selectPen(canvas.Handle(), pen.get());
    const POINT chevron[] = {{cx - half, cy - half / 2}, {cx, cy + half / 2}, {cx + half, cy - half / 2}};
    ::Polyline(canvas.Handle(), chevron, 3);
  }

  // The selection, in the selection colour while the control has the focus and the list is shut.
  RECT text{client.left + 2, client.top + 2, client.right - 2 - box, client.bottom - 2};
  TColor textColor = enabled ? Font().Color() : ::GetSysColor(COLOR_GRAYTEXT);
  // The fill covers the text area but not the arrow's box, and it has to come before the text,
  // which is drawn over it.
  if (enabled && Focused() && !open) {
    canvas.FillRect(text, ::GetSysColor(COLOR_HIGHLIGHT));
    textColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  canvas.Font().SetColor(textColor);
  ::InflateRect(&text, -2, 0);
  canvas.TextRect(text, Item(FItemIndex));
}

LRESULT TComboBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Without these flags a dialog's keyboard handling would take the arrow keys to move between
      // controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_GETOBJECT:
      if (const LRESULT result = AnswerItemsObject(FAccessible, *this, *this, wParam, lParam)) return result;
      break;
    case WM_KILLFOCUS:
    case WM_ENABLE:
      // The list closes without a pick when the control loses the focus or its enabled state
      // changes; the message still goes on to the base class.
      CloseUp(false);
      Invalidate();
      break;
    case WM_SETFOCUS:
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so two quick clicks open the list and close it
    // again.
    case WM_LBUTTONDBLCLK:
      if (CanFocus()) SetFocus();
      if (DroppedDown()) CloseUp(false);
      else DropDown();
      return 0;
    case WM_CHAR:
      if (wParam >= 0x20 && Enabled()) {
        const bool open = DroppedDown();
        // The search starts from what the user sees as current: the highlight while the list is
        // open, the selection while it is shut.
        const int found = ItemByLetter(static_cast<wchar_t>(wParam), open ? FList->Highlighted() : FItemIndex);
        if (found >= 0 && open) FList->SetHighlighted(found);
        else if (found >= 0) Pick(found);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      if (!Enabled() || delta == 0) return 0;
      if (DroppedDown()) ::SendMessageW(FList->Handle(), WM_MOUSEWHEEL, wParam, lParam);
      else if (Focused()) Pick(delta > 0 ? FItemIndex - 1 : std::max(FItemIndex, -1) + 1);
      return 0;
    }
    default:
      break;
  }
  return TCustomControl::WndProc(message, wParam, lParam);
}

}  // namespace hx::gui
