#pragma once
// A tree of text nodes, each with a number the window attaches (Data), optionally with check
// boxes that know a third, partial state. The tree toggles a box itself on a click on it or on
// the space key (checked becomes unchecked, anything else checked) and then raises
// OnCheckClick; the window decides how the change spreads to parents and children.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/uGdiHandles.h"
#include "gui/uWinControl.h"

namespace hx::gui {

enum TCheckState { csUnchecked, csChecked, csPartial };

class TTreeView;

class TTreeNode {
public:
  const std::string& Text() const { return FText; }
  void SetText(std::string_view text);
  std::intptr_t Data() const { return FData; }
  void SetData(std::intptr_t data) { FData = data; }

  TTreeNode* Parent() const { return FParent; }
  const std::vector<TTreeNode*>& Children() const { return FChildren; }
  bool HasChildren() const { return !FChildren.empty(); }
  int Level() const;

  TCheckState CheckState() const { return FCheckState; }
  void SetCheckState(TCheckState state);
  bool Checked() const { return FCheckState == csChecked; }

  void Expand();
  void Collapse();
  bool Expanded() const;
  bool Selected() const;
  void MakeVisible();

  HTREEITEM Handle() const { return FItem; }

private:
  friend class TTreeView;
  TTreeNode(TTreeView& tree, TTreeNode* parent) : FTree(tree), FParent(parent) {}

  TTreeView& FTree;
  TTreeNode* FParent;
  std::vector<TTreeNode*> FChildren;
  HTREEITEM FItem = nullptr;
  std::string FText;
  std::intptr_t FData = 0;
  TCheckState FCheckState = csUnchecked;
};

class TTreeView : public TWinControl {
public:
  explicit TTreeView(TWinControl* parent);
  ~TTreeView() override;

  // Adds a node as the last child of parent (nullptr: a top-level node).
  TTreeNode* Add(TTreeNode* parent, std::string_view text, std::intptr_t data = 0);
  void Clear();
  // Every node in index order: the order they are shown in, parents before their children.
  std::vector<TTreeNode*> Nodes() const;
  int Count() const { return static_cast<int>(FNodes.size()); }
  const std::vector<TTreeNode*>& TopNodes() const { return FTopNodes; }

  TTreeNode* Selected() const;
  // nullptr clears the selection.
  void SetSelected(TTreeNode* node);
  void ExpandAll();
  void ScrollToTop();
  void BeginUpdate();
  void EndUpdate();

  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool on);
  void SetShowButtons(bool on) { SetStyleBits(TVS_HASBUTTONS, on); }
  void SetShowLines(bool on) { SetStyleBits(TVS_HASLINES | TVS_LINESATROOT, on); }
  // The selection stays visible while another control has the focus.
  void SetHideSelection(bool on) { SetStyleBits(TVS_SHOWSELALWAYS, !on); }
  void SetBorder(bool on) { SetExStyleBits(WS_EX_CLIENTEDGE, on); }

  // The selected node changed (the node is nullptr when none is selected).
  std::function<void(TTreeNode* node)> OnChange;
  // The user toggled the node's check box (by mouse or space key); its new state is set.
  std::function<void(TTreeNode& node)> OnCheckClick;

  void ChangeScale(int multiplier, int divisor) override;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool Notify(NMHDR& header, LRESULT& result) override;
  void FontChanged() override;
  void ColorChanged() override;

private:
  friend class TTreeNode;
  void UpdateItemState(TTreeNode& node);
  void BuildStateImages();
  void ToggleByUser(TTreeNode& node);
  TTreeNode* NodeAt(LPARAM point, UINT& flags) const;
  TTreeNode* NodeOf(HTREEITEM item) const;
  void CollectNodes(const std::vector<TTreeNode*>& level, std::vector<TTreeNode*>& out) const;

  std::vector<std::unique_ptr<TTreeNode>> FNodes;
  std::vector<TTreeNode*> FTopNodes;
  bool FCheckBoxes = false;
  bool FClearing = false;
  int FImageSize = 16;
  UniqueImageList FStateImages;
};

}  // namespace hx::gui
