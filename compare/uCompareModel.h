#pragma once
// What the Compare window shows of a comparison, without the window: which rows pass the tree
// node, kind, search and background filters, the groups of the tree, the count, hidden and
// detail texts, and how the two value columns share the grid's width. The window only asks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compare/uCompareRows.h"
#include "model/uModels.h"

namespace hx {

using TDiffCategorySet = TEnumSet<TDiffCategory>;

// The rows' filter that a node of the tree stands for: its categories, and for a group node
// the group key (empty for a category node).
class TCompareNodeFilter {
public:
  TCompareNodeFilter(TDiffCategorySet ACategories, std::string AGroupKey)
      : Categories(ACategories), GroupKey(std::move(AGroupKey)) {}
  TDiffCategorySet Categories;
  std::string GroupKey;
};

// The filter state read from the window's controls at the start of every fill.
struct TCompareFilter {
  bool HideBackground = true;
  bool KindFilterOn = false;
  TDiffKind KindFilter = dkAdded;
  std::string SearchText;              // trimmed
  TDiffCategorySet SelectedCategories;  // empty: all
  std::string SelectedGroupKey;         // empty: all
};

// The drop-down's index (0 "All changes", 1 "Added", 2 "Removed", 3 "Modified") as the filter
// reads it.
void SetKindFilterIndex(TCompareFilter& AFilter, int AIndex);

// A search text matched the way the search box promises: anywhere in the row's texts joined by
// spaces, ignoring case (the simple Unicode upper-case mapping, letter by letter). The row's
// text is folded into a buffer the matcher keeps, so a search over every row allocates nothing
// per row.
class TRowSearch {
public:
  explicit TRowSearch(std::string_view ASearchText);
  bool Empty() const { return FNeedle.empty(); }
  bool Matches(const TCompareRows& ARows, std::size_t AIndex);

private:
  std::string FNeedle;
  std::string FBuffer;
};

// The rows that pass the filters, in row order, and the two counts the labels show.
class TCompareView {
public:
  void Fill(const TCompareRows& ARows, const TCompareFilter& AFilter);
  const std::vector<uint32_t>& Visible() const { return FVisible; }
  std::size_t VisibleCount() const { return FVisible.size(); }
  // Rows not hidden by the switch, and rows with any hide reason.
  int64_t Total() const { return FTotal; }
  int64_t BackgroundCount() const { return FBackground; }
  // The visible position of a row, or -1.
  int IndexOfRow(uint32_t ARow) const;
  std::size_t BytesHeld() const { return FVisible.capacity() * sizeof(uint32_t); }

private:
  std::vector<uint32_t> FVisible;
  int64_t FTotal = 0;
  int64_t FBackground = 0;
};

// A row the hide switch lets through.
inline bool AdmittedBySwitch(const TCompareRows& ARows, std::size_t AIndex, bool AHideBackground) {
  return !AHideBackground || ARows.Hidden(AIndex) == hrNone;
}
// Everything but the switch and the search: tree node and kind.
bool PassesNodeAndKind(const TCompareRows& ARows, std::size_t AIndex, const TCompareFilter& AFilter);

// One node of the tree as it is to be added: its depth (0 or 1), caption and filter.
struct TCompareTreeNode {
  int Level;
  std::string Caption;
  TCompareNodeFilter Filter;
};

// The nodes of the tree in display order. The groups come from the rows the switch lets
// through (search and kind do not shape the tree); the full tree view adds the given drive
// roots and the five registry roots.
std::vector<TCompareTreeNode> BuildCompareTree(const TCompareRows& ARows, bool AHideBackground, bool AFullTree,
                                               const std::vector<std::string>& ADrives);

// "No background changes found." or the count hidden / shown in grey.
std::string HiddenLabelText(int64_t ABackground, bool AHideBackground, std::string_view AThousandSeparator);
// "0 changes", "1 change", "%s changes", "%s of %s changes", with " (limit)" when truncated.
std::string CountLabelText(int64_t AVisible, int64_t ATotal, bool ATruncated, std::string_view AThousandSeparator);
// The information shown once when the comparison stopped at the row limit.
std::string TruncationMessage(int64_t ALimit, std::string_view AThousandSeparator);
// The detail memo for a row.
std::string DetailText(const TCompareRows& ARows, std::size_t AIndex);
// The detail memo without a row: no differences at all, all of them background, or none
// matching the filter.
std::string EmptyDetailText(std::size_t ARowCount, bool AHideBackground, bool ASearchEmpty, bool AKindAll);

inline constexpr const char* kDetailPrompt = "Select a change to see the full old and new values.";

// The widths of the Old and New columns for the visible rows; false when the space is too
// small to change anything. ASpace is the grid's client width less the first three columns
// and the grid lines, AMinimum the scaled minimum width.
bool FitValueColumns(const TCompareRows& ARows, const std::vector<uint32_t>& AVisible, int ASpace, int AMinimum,
                     int& AOldWidth, int& ANewWidth);

}  // namespace hx
