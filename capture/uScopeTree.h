#pragma once
// The items a capture can record, as the Take snapshot window's tree shows them: My Computer
// over the Registry with its five roots, Files with the local drives and Applications with its
// three categories. Ticking or unticking one item spreads to everything below it, each parent
// shows whether all, some or none of its children are ticked, and the ticks make the scope.
// Kept apart from the window so that these rules are tested without one.
#include <string>
#include <vector>

#include "model/uModels.h"

namespace hx {

enum TScopeCheck { scUnchecked, scChecked, scPartial };

// What an item stands for: 0 for My Computer and the three groups, 100 + the TRegRoot ordinal
// for a registry root, 200 for a drive, 300 + the TAppCategory ordinal for a category.
inline constexpr int kScopeGroupNumber = 0;
inline constexpr int kScopeRootNumber = 100;
inline constexpr int kScopeDriveNumber = 200;
inline constexpr int kScopeCategoryNumber = 300;

struct TScopeItem {
  std::string Text;
  int Number = kScopeGroupNumber;
  int Parent = -1;  // the parent's index; -1 for My Computer
  TScopeCheck Check = scChecked;
};

class TScopeTree {
public:
  // Every item ticked, in index order (the order shown: parents before their children), with
  // ADrives (roots such as C:\) under Files; the ticks are remembered.
  explicit TScopeTree(const std::vector<std::string>& ADrives = {});

  const std::vector<TScopeItem>& Items() const { return FItems; }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool HasChildren(int AIndex) const;
  TScopeCheck Check(int AIndex) const { return FItems.at(static_cast<std::size_t>(AIndex)).Check; }
  // A tick as the tree control now shows it; nothing spreads until SpreadToggle.
  void SetCheck(int AIndex, TScopeCheck ACheck) { FItems.at(static_cast<std::size_t>(AIndex)).Check = ACheck; }

  // After the user toggled one box: the first item whose tick differs from the remembered one
  // sets itself and everything below it to ticked (when it was not ticked before) or unticked,
  // the parents follow their children, and the result is remembered.
  void SpreadToggle();
  // Ticks every item (a full scan); nothing unticked is kept for later.
  void CheckAll();

  // The texts of the items without children that are not ticked, in index order.
  std::vector<std::string> Unticked() const;
  // Those and, after them, the unticked items the tree does not show now (a removable drive
  // while removable disks are hidden): what the user unticked and expects to find unticked
  // when the item shows again.
  std::vector<std::string> KeptUnticked() const;
  // Unticks every item without children whose text is one of ATexts (ignoring case), then the
  // parents follow and the result is remembered. A text that names no item at all is kept for
  // an item that may show later.
  void ApplyUnticked(const std::vector<std::string>& ATexts);
  // The tree again with other drives under Files, every item ticked but those in KeptUnticked.
  void ChangeDrives(const std::vector<std::string>& ADrives);

  // The ticked roots and categories, and the ticked drives in the tree's order; not a full scan.
  TSnapshotScope SelectedScope() const;

private:
  void Build(const std::vector<std::string>& ADrives);
  int Add(const std::string& AText, int ANumber, int AParent);
  bool NamesItem(const std::string& AText) const;
  bool IsBelow(int AIndex, int AAncestor) const;
  void RecomputeParents();
  void Remember();

  std::vector<TScopeItem> FItems;
  std::vector<TScopeCheck> FLastChecks;
  std::vector<std::string> FUntickedAway;
};

// Everything: the five roots, ADrives (the local drives at the moment of Start, whatever the tree
// shows) and the three categories.
TSnapshotScope FullScanScope(const std::vector<std::string>& ADrives);

}  // namespace hx
