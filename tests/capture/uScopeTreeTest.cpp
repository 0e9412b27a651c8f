// The Take snapshot window's tree of items without the window: how one toggled box spreads,
// what stays unticked when the drives change, and the scope the ticks make.
#include "capture/uScopeTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

// My Computer, Registry, five roots, Files, two drives, Applications, three categories.
const std::vector<std::string> kDrives = {"C:\\", "E:\\"};

// One character per item in index order: x ticked, - unticked, ~ partial.
std::string Ticks(const TScopeTree& ATree) {
  std::string text;
  for (const TScopeItem& item : ATree.Items()) text += item.Check == scChecked ? 'x' : item.Check == scPartial ? '~' : '-';
  return text;
}

int IndexOf(const TScopeTree& ATree, const std::string& AText) {
  for (int i = 0; i < ATree.Count(); ++i)
    if (ATree.Items()[static_cast<std::size_t>(i)].Text == AText) return i;
  ADD_FAILURE() << "no item " << AText;
  return 0;
}

// What the tree control does on a click on a box or the space key, then the window's rule.
void Toggle(TScopeTree& ATree, const std::string& AText) {
  const int index = IndexOf(ATree, AText);
  ATree.SetCheck(index, ATree.Check(index) == scChecked ? scUnchecked : scChecked);
  ATree.SpreadToggle();
}

TEST(ScopeTree, ItemsInTheOrderShownWithTheirNumbers) {
  const TScopeTree tree(kDrives);
  std::vector<std::string> texts;
  std::vector<int> numbers;
  for (const TScopeItem& item : tree.Items()) {
    texts.push_back(item.Text);
    numbers.push_back(item.Number);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"My Computer", "Registry", "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                             "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG", "Files", "C:\\",
                                             "E:\\", "Applications", "Programs", "Services", "Drivers"}));
  EXPECT_EQ(numbers, (std::vector<int>{0, 0, 100, 101, 102, 103, 104, 0, 200, 200, 0, 300, 301, 302}));
  EXPECT_EQ(tree.Items()[2].Parent, 1);
  EXPECT_EQ(tree.Items()[8].Parent, 7);
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxxx");
}

struct TToggleCase {
  const char* Name;
  std::vector<std::string> Toggles;
  const char* Expected;  // My Computer, Registry, CR CU LM U CC, Files, C: E:, Applications, Pr Se Dr
};

TEST(ScopeTree, AToggledBoxSpreadsDownAndParentsFollowTheirChildren) {
  const std::vector<TToggleCase> cases = {
      {"a root unticked makes its group and My Computer partial", {"HKEY_CLASSES_ROOT"}, "~~-xxxxxxxxxxx"},
      {"and ticked again makes both ticked", {"HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT"}, "xxxxxxxxxxxxxx"},
      {"a group unticked unticks its children", {"Registry"}, "~------xxxxxxx"},
      {"a partial group becomes ticked with all its children", {"HKEY_USERS", "Registry"}, "xxxxxxxxxxxxxx"},
      {"the last ticked child unticked leaves the group unticked",
       {"Programs", "Services", "Drivers"}, "~xxxxxxxxx----"},
      {"My Computer unticked unticks everything", {"My Computer"}, "--------------"},
      {"one leaf ticked under an unticked root", {"My Computer", "E:\\"}, "~------~-x----"},
      {"a partial My Computer ticked ticks everything", {"C:\\", "Drivers", "My Computer"}, "xxxxxxxxxxxxxx"},
  };
  for (const TToggleCase& c : cases) {
    TScopeTree tree(kDrives);
    for (const std::string& text : c.Toggles) Toggle(tree, text);
    EXPECT_EQ(Ticks(tree), c.Expected) << c.Name;
  }
}

TEST(ScopeTree, NothingChangesWithoutAToggleAndAGroupWithoutDrivesIsALeaf) {
  TScopeTree tree(kDrives);
  tree.SpreadToggle();
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxxx");
  // No local drive at all: Files has nothing below it and counts as an item of its own.
  TScopeTree noDrives(std::vector<std::string>{});
  Toggle(noDrives, "Files");
  EXPECT_EQ(noDrives.Unticked(), (std::vector<std::string>{"Files"}));
  EXPECT_TRUE(noDrives.SelectedScope().Drives.empty());
}

TEST(ScopeTree, UntickedTextsAreAppliedIgnoringCaseAndParentsFollow) {
  TScopeTree tree(kDrives);
  Toggle(tree, "HKEY_CURRENT_CONFIG");
  Toggle(tree, "Services");
  EXPECT_EQ(tree.Unticked(), (std::vector<std::string>{"HKEY_CURRENT_CONFIG", "Services"}));

  TScopeTree fresh(kDrives);
  // As saved: joined with "|" and split again, empty pieces kept; a group's text is no leaf.
  fresh.ApplyUnticked({"hkey_current_config", "", "SERVICES", "Registry"});
  EXPECT_EQ(Ticks(fresh), "~~xxxx-xxx~x-x");
  EXPECT_EQ(fresh.Unticked(), tree.Unticked());
  // The applied state is remembered: the next toggle is judged against it.
  Toggle(fresh, "Programs");
  EXPECT_EQ(Ticks(fresh), "~~xxxx-xxx~--x");
}

TEST(ScopeTree, UntickedItemsSurviveTheDrivesChanging) {
  TScopeTree tree(kDrives);
  Toggle(tree, "E:\\");
  Toggle(tree, "HKEY_USERS");
  // Removable disks hidden: E:\ is gone from the tree but kept as unticked.
  tree.ChangeDrives({"C:\\"});
  EXPECT_EQ(Ticks(tree), "~~xxx-xxxxxxx");
  EXPECT_EQ(tree.Unticked(), (std::vector<std::string>{"HKEY_USERS"}));
  EXPECT_EQ(tree.KeptUnticked(), (std::vector<std::string>{"HKEY_USERS", "E:\\"}));
  // Shown again, it comes back unticked.
  tree.ChangeDrives(kDrives);
  EXPECT_EQ(Ticks(tree), "~~xxx-x~x-xxxx");
  EXPECT_EQ(tree.KeptUnticked(), (std::vector<std::string>{"HKEY_USERS", "E:\\"}));

  // A saved list that names a drive not shown at the start keeps it for when it shows.
  TScopeTree saved({"C:\\"});
  saved.ApplyUnticked({"e:\\"});
  EXPECT_EQ(Ticks(saved), "xxxxxxxxxxxxx");
  saved.ChangeDrives(kDrives);
  EXPECT_EQ(Ticks(saved), "~xxxxxx~x-xxxx");
  // Ticked again by the user, it stays ticked through the next change.
  Toggle(saved, "E:\\");
  saved.ChangeDrives({"C:\\"});
  saved.ChangeDrives(kDrives);
  EXPECT_EQ(Ticks(saved), "xxxxxxxxxxxxxx");
  EXPECT_TRUE(saved.KeptUnticked().empty());
}

TEST(ScopeTree, CheckAllTicksEverythingAndForgetsHiddenItems) {
  TScopeTree tree({"C:\\"});
  tree.ApplyUnticked({"E:\\", "Drivers"});
  tree.CheckAll();
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxx");
  EXPECT_TRUE(tree.KeptUnticked().empty());
  // Remembered: a toggle after it spreads from the ticked state.
  Toggle(tree, "Applications");
  EXPECT_EQ(Ticks(tree), "~xxxxxxxx----");
}

TEST(ScopeTree, TheScopeTheTicksMake) {
  TScopeTree tree(kDrives);
  Toggle(tree, "HKEY_CLASSES_ROOT");
  Toggle(tree, "HKEY_USERS");
  Toggle(tree, "C:\\");
  Toggle(tree, "Services");
  const TSnapshotScope scope = tree.SelectedScope();
  EXPECT_EQ(scope.RegistryRoots, (TRegRoots{rkHKCU, rkHKLM, rkHKCC}));
  EXPECT_EQ(scope.Drives, (std::vector<std::string>{"E:\\"}));
  EXPECT_EQ(scope.AppCategories, (TAppCategories{acPrograms, acDrivers}));
  EXPECT_FALSE(scope.FullScan);
  EXPECT_TRUE(scope.HasAnything());

  // Registry unticked: no roots at all; everything unticked: nothing to record.
  TScopeTree registryOff(kDrives);
  Toggle(registryOff, "Registry");
  EXPECT_TRUE(registryOff.SelectedScope().RegistryRoots.Empty());
  EXPECT_EQ(registryOff.SelectedScope().Drives, kDrives);
  Toggle(registryOff, "Files");
  Toggle(registryOff, "Applications");
  EXPECT_FALSE(registryOff.SelectedScope().HasAnything());

  const TSnapshotScope full = FullScanScope({"D:\\"});
  EXPECT_EQ(full.RegistryRoots, kFullRegRoots);
  EXPECT_EQ(full.Drives, (std::vector<std::string>{"D:\\"}));
  EXPECT_EQ(full.AppCategories, kFullAppCategories);
  EXPECT_TRUE(full.FullScan);
}

}  // namespace
}  // namespace hx
