#include "gui/uTreeView.h"

#include <uxtheme.h>
#include <vsstyle.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/win32/uWin32Text.h"

namespace hx::gui {

void ThemeTraits::Close(HANDLE h) noexcept { ::CloseThemeData(h); }

namespace {

// State image indexes: 0 is "no box".
UINT StateImageOf(TCheckState state) {
  switch (state) {
    case csUnchecked: return 1;
    case csChecked: return 2;
    case csPartial: return 3;
  }
  return 1;
}

}  // namespace

void TTreeNode::SetText(std::string_view text) {
  FText = text;
  std::wstring wide = Widen(text);
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = FItem;
  item.pszText = wide.data();
  ::SendMessageW(FTree.Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* n = FParent; n; n = n->FParent) ++level;
  return level;
}

void TTreeNode::SetCheckState(TCheckState state) {
  if (state == FCheckState) return;
  FCheckState = state;
  FTree.UpdateItemState(*this);
}

void TTreeNode::Expand() { ::SendMessageW(FTree.Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItem)); }

void TTreeNode::Collapse() { ::SendMessageW(FTree.Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItem)); }

bool TTreeNode::Expanded() const {
  const auto state = ::SendMessageW(FTree.Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItem), TVIS_EXPANDED);
  return (state & TVIS_EXPANDED) != 0;
}

bool TTreeNode::Selected() const { return FTree.Selected() == this; }

void TTreeNode::MakeVisible() { ::SendMessageW(FTree.Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItem)); }

TTreeView::TTreeView(TWinControl* parent) : TWinControl(parent) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  CreateWindowed(SystemWindowClass(WC_TREEVIEWW), TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP,
                 WS_EX_CLIENTEDGE);
  ColorChanged();
  FontChanged();
}

TTreeView::~TTreeView() {
  // The nodes go with the window: nothing may look at them while the items are deleted.
  FClearing = true;
  DestroyHandle();
}

TTreeNode* TTreeView::Add(TTreeNode* parent, std::string_view text, std::intptr_t data) {
  auto node = std::unique_ptr<TTreeNode>(new TTreeNode(*this, parent));
  TTreeNode* raw = node.get();
  raw->FText = text;
  raw->FData = data;
  std::wstring wide = Widen(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent->FItem : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  insert.item.pszText = wide.data();
  insert.item.lParam = reinterpret_cast<LPARAM>(raw);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.state = FCheckBoxes ? INDEXTOSTATEIMAGEMASK(StateImageOf(raw->FCheckState)) : 0;
  raw->FItem = reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  FNodes.push_back(std::move(node));
  (parent ? parent->FChildren : FTopNodes).push_back(raw);
  return raw;
}

void TTreeView::Clear() {
  FClearing = true;
  ::SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  FClearing = false;
  FTopNodes.clear();
  FNodes.clear();
}

void TTreeView::CollectNodes(const std::vector<TTreeNode*>& level, std::vector<TTreeNode*>& out) const {
  for (TTreeNode* node : level) {
    out.push_back(node);
    CollectNodes(node->FChildren, out);
  }
}

std::vector<TTreeNode*> TTreeView::Nodes() const {
  std::vector<TTreeNode*> out;
  out.reserve(FNodes.size());
  CollectNodes(FTopNodes, out);
  return out;
}

TTreeNode* TTreeView::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW query{};
  query.mask = TVIF_PARAM;
  query.hItem = item;
  if (!::SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return nullptr;
  return reinterpret_cast<TTreeNode*>(query.lParam);
}

TTreeNode* TTreeView::Selected() const {
  return NodeOf(reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TTreeView::SetSelected(TTreeNode* node) {
  ::SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node ? node->FItem : nullptr));
}

void TTreeView::ExpandAll() {
  for (const auto& node : FNodes) {
    if (node->HasChildren()) node->Expand();
  }
}

void TTreeView::ScrollToTop() {
  if (!FTopNodes.empty()) {
    ::SendMessageW(Handle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(FTopNodes.front()->FItem));
  }
}

void TTreeView::BeginUpdate() { ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

void TTreeView::EndUpdate() {
  ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TTreeView::SetCheckBoxes(bool on) {
  if (on == FCheckBoxes) return;
  FCheckBoxes = on;
  if (on) BuildStateImages();
  else {
    ::SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, 0);
    FStateImages.reset();
  }
  for (const auto& node : FNodes) UpdateItemState(*node);
}

void TTreeView::UpdateItemState(TTreeNode& node) {
  TVITEMW item{};
  item.mask = TVIF_STATE;
  item.hItem = node.FItem;
  item.stateMask = TVIS_STATEIMAGEMASK;
  item.state = FCheckBoxes ? INDEXTOSTATEIMAGEMASK(StateImageOf(node.FCheckState)) : 0;
  ::SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The tree draws the boxes from images of its own, so that the partial state looks the same
// everywhere and the control never toggles a box on its own.
void TTreeView::BuildStateImages() {
  const int size = FImageSize;
  UniqueImageList images(::ImageList_Create(size, size, ILC_COLOR32, 4, 0));
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size * 4, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  TWindowDc screen(nullptr);
  UniqueBitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
  if (!images || !bitmap || !dc || !bits) return;
  {
    TSelectObject select(dc.get(), bitmap.get());
    RECT all{0, 0, size * 4, size};
    ::SetBkColor(dc.get(), Color());
    ::ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    UniqueTheme theme(::OpenThemeData(Handle(), L"BUTTON"));
    const int box = std::max(8, size * 13 / 16);
    const int inset = (size - box) / 2;
    const int themeStates[] = {0, CBS_UNCHECKEDNORMAL, CBS_CHECKEDNORMAL, CBS_MIXEDNORMAL};
    const UINT frameStates[] = {0, DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONCHECK};
    for (int i = 1; i <= 3; ++i) {
      RECT r{i * size + inset, inset, i * size + inset + box, inset + box};
      if (theme) ::DrawThemeBackground(theme.get(), dc.get(), BP_CHECKBOX, themeStates[i], &r, nullptr);
      else ::DrawFrameControl(dc.get(), &r, DFC_BUTTON, frameStates[i]);
    }
    if (!theme) {
      // The classic partial box is a greyed tick; a filled square reads better.
      RECT mark{3 * size + inset + box / 4 + 1, inset + box / 4 + 1, 3 * size + inset + box - box / 4 - 1,
                inset + box - box / 4 - 1};
      UniqueBrush brush(::CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT)));
      ::FillRect(dc.get(), &mark, brush.get());
    }
  }
  // GDI leaves the alpha channel at zero; the images are opaque.
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < size * size * 4; ++i) pixels[i] |= 0xFF000000u;
  ::ImageList_Add(images.get(), bitmap.get(), nullptr);
  ::SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(images.get()));
  FStateImages = std::move(images);
}

void TTreeView::ChangeScale(int multiplier, int divisor) {
  TWinControl::ChangeScale(multiplier, divisor);
  FImageSize = ::MulDiv(FImageSize, multiplier, divisor);
  if (FCheckBoxes) BuildStateImages();
}

void TTreeView::FontChanged() {
  TWinControl::FontChanged();
  ::SendMessageW(Handle(), TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(Font().Color()));
}

void TTreeView::ColorChanged() {
  TWinControl::ColorChanged();
  ::SendMessageW(Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(Color()));
  if (FCheckBoxes) BuildStateImages();
}

void TTreeView::ToggleByUser(TTreeNode& node) {
  node.SetCheckState(node.CheckState() == csChecked ? csUnchecked : csChecked);
  Fire(OnCheckClick, node);
}

TTreeNode* TTreeView::NodeAt(LPARAM point, UINT& flags) const {
  TVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  flags = hit.flags;
  return NodeOf(item);
}

LRESULT TTreeView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (FCheckBoxes) {
        UINT flags = 0;
        TTreeNode* node = NodeAt(lParam, flags);
        if (node && (flags & TVHT_ONITEMSTATEICON)) {
          if (!Focused()) SetFocus();
          ToggleByUser(*node);
          return 0;
        }
      }
      break;
    case WM_KEYDOWN:
      if (FCheckBoxes && wParam == VK_SPACE) {
        if (TTreeNode* node = Selected()) ToggleByUser(*node);
        return 0;
      }
      break;
    case WM_CHAR:
      // The space that toggled a box is not the start of a search for a node's text.
      if (FCheckBoxes && wParam == L' ') return 0;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(message, wParam, lParam);
}

bool TTreeView::Notify(NMHDR& header, LRESULT& result) {
  if (FClearing) return false;
  if (header.code == TVN_SELCHANGEDW) {
    auto& change = reinterpret_cast<NMTREEVIEWW&>(header);
    Fire(OnChange, reinterpret_cast<TTreeNode*>(change.itemNew.lParam));
    result = 0;
    return true;
  }
  return false;
}

}  // namespace hx::gui
