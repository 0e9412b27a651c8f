/*
 * Keeps the capture items as one flat list in which each item stores its parent's index, and
 * beside it a second list with the ticks as they last settled. A toggle is found by comparing the
 * two: the caller writes the new tick, the first difference is spread downwards, the parents are
 * recomputed and the result becomes the new reference. The walks rely on depth-first order, in
 * which everything below an item follows it without a gap. The ticks end up either as a scope to
 * capture or as a list of unticked texts that survives a rebuild.
 */
#include "capture/uScopeTree.h"

#include "platform/uAsciiCase.h"

namespace hx {

namespace {

bool ContainsText(const std::vector<std::string>& ATexts, const std::string& AText) {
  for (const std::string& text : ATexts)
    if (SameTextAscii(text, AText)) return true;
  return false;
}

}  // namespace

TScopeTree::TScopeTree(const std::vector<std::string>& ADrives) { Build(ADrives); }

void TScopeTree::Build(const std::vector<std::string>& ADrives) {
  FItems.clear();
  const int root = Add("My Computer", kScopeGroupNumber, -1);
  const int registry = Add("Registry", kScopeGroupNumber, root);
  // The ordinal is packed into the number: a root with ordinal 2 gets 102, and SelectedScope
  // subtracts the 100 again.
  for (TRegRoot r : kAllRegRoots) Add(RegRootLongName(r), kScopeRootNumber + static_cast<int>(r), registry);
  const int files = Add("Files", kScopeGroupNumber, root);
  for (const std::string& drive : ADrives) Add(drive, kScopeDriveNumber, files);
  const int apps = Add("Applications", kScopeGroupNumber, root);
  for (TAppCategory c : kAllAppCategories) Add(AppCategoryName(c), kScopeCategoryNumber + static_cast<int>(c), apps);
  Remember();
}

// The parent must already be in the list, and a group's children must all be added before the next
// group; HasChildren and the loops over IsBelow stop at the first item that is not below.
int TScopeTree::Add(const std::string& AText, int ANumber, int AParent) {
  FItems.push_back({AText, ANumber, AParent, scChecked});
  return Count() - 1;
}

bool TScopeTree::HasChildren(int AIndex) const {
  // Children follow their parent directly in index order.
  return AIndex + 1 < Count() && FItems[static_cast<std::size_t>(AIndex + 1)].Parent == AIndex;
}

// Climbs the parent links until they end at -1, so an item is not below itself.
bool TScopeTree::IsBelow(int AIndex, int AAncestor) const {
  for (int p = FItems[static_cast<std::size_t>(AIndex)].Parent; p >= 0; p = FItems[static_cast<std::size_t>(p)].Parent)
    if (p == AAncestor) return true;
  return false;
}

void TScopeTree::SpreadToggle() {
  for (int i = 0; i < Count(); ++i) {
    const TScopeCheck before = FLastChecks[static_cast<std::size_t>(i)];
    if (FItems[static_cast<std::size_t>(i)].Check == before) continue;
    // The new tick comes from the remembered one, not from what the control made of the click: a
    // partial parent becomes ticked, and only a ticked item becomes unticked.
    const TScopeCheck now = before == scChecked ? scUnchecked : scChecked;
    FItems[static_cast<std::size_t>(i)].Check = now;
    for (int j = i + 1; j < Count() && IsBelow(j, i); ++j) FItems[static_cast<std::size_t>(j)].Check = now;
    break;
  }
  RecomputeParents();
  Remember();
}

void TScopeTree::RecomputeParents() {
  // From the last item to the first: children are settled before their parent looks at them.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!HasChildren(i)) continue;
    bool someTicked = false;
    bool someNotChecked = false;
    for (int j = i + 1; j < Count() && IsBelow(j, i); ++j) {
      // Deeper items are passed over because their state is already summed up in the direct child.
      if (FItems[static_cast<std::size_t>(j)].Parent != i) continue;
      const TScopeCheck child = FItems[static_cast<std::size_t>(j)].Check;
      // A partial child sets both flags. With one of the five roots unticked, Registry is partial,
      // and so is My Computer even when the other groups are ticked.
      if (child != scUnchecked) someTicked = true;
      if (child != scChecked) someNotChecked = true;
    }
    FItems[static_cast<std::size_t>(i)].Check = someTicked && someNotChecked ? scPartial
                                                : someTicked                 ? scChecked
                                                                             : scUnchecked;
  }
}

// Has to run after every change of the ticks or of the list, since SpreadToggle reads FLastChecks
// with the indexes of FItems.
void TScopeTree::Remember() {
  FLastChecks.clear();
  for (const TScopeItem& item : FItems) FLastChecks.push_back(item.Check);
}

void TScopeTree::CheckAll() {
  for (TScopeItem& item : FItems) item.Check = scChecked;
  FUntickedAway.clear();
  Remember();
}

bool TScopeTree::NamesItem(const std::string& AText) const {
  for (const TScopeItem& item : FItems)
    if (SameTextAscii(item.Text, AText)) return true;
  return false;
}

std::vector<std::string> TScopeTree::Unticked() const {
  std::vector<std::string> texts;
  for (int i = 0; i < Count(); ++i)
    if (!HasChildren(i) && FItems[static_cast<std::size_t>(i)].Check != scChecked)
      texts.push_back(FItems[static_cast<std::size_t>(i)].Text);
  return texts;
}

std::vector<std::string> TScopeTree::KeptUnticked() const {
  std::vector<std::string> texts = Unticked();
  texts.insert(texts.end(), FUntickedAway.begin(), FUntickedAway.end());
  return texts;
}

// Only takes ticks away; an item whose text is not given keeps the tick it has.
void TScopeTree::ApplyUnticked(const std::vector<std::string>& ATexts) {
  for (int i = 0; i < Count(); ++i) {
    TScopeItem& item = FItems[static_cast<std::size_t>(i)];
    if (!HasChildren(i) && ContainsText(ATexts, item.Text)) item.Check = scUnchecked;
  }
  for (const std::string& text : ATexts)
    if (!text.empty() && !NamesItem(text) && !ContainsText(FUntickedAway, text)) FUntickedAway.push_back(text);
  RecomputeParents();
  Remember();
}

void TScopeTree::ChangeDrives(const std::vector<std::string>& ADrives) {
  const std::vector<std::string> kept = KeptUnticked();
  Build(ADrives);
  FUntickedAway.clear();
  ApplyUnticked(kept);
}

TSnapshotScope TScopeTree::SelectedScope() const {
  TSnapshotScope scope;
  for (const TScopeItem& item : FItems) {
    // A partial group is skipped without loss: groups carry number 0 and match no branch below, so
    // only their ticked children add to the scope.
    if (item.Check != scChecked) continue;
    if (item.Number >= kScopeRootNumber && item.Number < kScopeRootNumber + 5)
      scope.RegistryRoots.Include(static_cast<TRegRoot>(item.Number - kScopeRootNumber));
    else if (item.Number == kScopeDriveNumber)
      scope.Drives.push_back(item.Text);
    else if (item.Number >= kScopeCategoryNumber && item.Number < kScopeCategoryNumber + 3)
      scope.AppCategories.Include(static_cast<TAppCategory>(item.Number - kScopeCategoryNumber));
  }
  scope.FullScan = false;
  return scope;
}

TSnapshotScope FullScanScope(const std::vector<std::string>& ADrives) {
  TSnapshotScope scope;
  scope.RegistryRoots = kFullRegRoots;
  scope.Drives = ADrives;
  scope.AppCategories = kFullAppCategories;
  scope.FullScan = true;
  return scope;
}

}  // namespace hx
