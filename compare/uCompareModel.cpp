/*
 * Filters comparison rows, builds the tree whose nodes supply part of that filter, and words the
 * labels and detail texts. A fill walks the rows once: the background switch decides first, then
 * tree node and kind, then the text search, and the indexes of the rows that pass are kept in
 * ascending order. The tree is built from the same switch test, so its groups match what a fill
 * can admit. Group keys are compared without regard to ASCII case both when groups are merged and
 * when rows are filtered, and the two must stay in step.
 */
#include "compare/uCompareModel.h"

#include <algorithm>

#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

// Appends the text upper-cased by the simple mapping. Ill-formed bytes and surrogates pass
// unchanged, so the folded text of anything holds the folded needle exactly where the
// original holds the needle.
void AppendFolded(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII bytes skip the decoder, being complete characters on their own.
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out += UpperAsciiChar(c);
      ++pos;
      continue;
    }
    const TUtf8Char ch = DecodeUtf8At(text, pos);
    // The mapping takes a single UTF-16 unit, so code points from 0x10000 up are copied as they
    // stand, as are ill-formed bytes.
    if (ch.WellFormed && ch.CodePoint < 0x10000 && (ch.CodePoint < 0xD800 || ch.CodePoint > 0xDFFF))
      AppendUtf8(SimpleUpperCase(static_cast<char16_t>(ch.CodePoint)), out);
    else
      out.append(text.substr(pos, ch.Length));
    pos += ch.Length;
  }
}

// Orders by lower-cased bytes taken as unsigned, so UTF-8 bytes from 0x80 up sort after ASCII
// whatever the signedness of char. Texts that differ only in ASCII case count as equal, which puts
// them side by side for the duplicate removal in SortUniqueAscii.
bool LessTextAscii(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        return static_cast<unsigned char>(LowerAsciiChar(x)) <
                                               static_cast<unsigned char>(LowerAsciiChar(y));
                                      });
}

void SortUniqueAscii(std::vector<std::string>& texts) {
  // Stable, so among spellings that differ only in case the one added first survives: "Abc"
  // followed by "ABC" leaves "Abc".
  std::stable_sort(texts.begin(), texts.end(), LessTextAscii);
  texts.erase(std::unique(texts.begin(), texts.end(),
                          [](const std::string& a, const std::string& b) { return SameTextAscii(a, b); }),
              texts.end());
}

}  // namespace

void SetKindFilterIndex(TCompareFilter& AFilter, int AIndex) {
  // Index 0 or below switches the filter off; KindFilter is then set to dkModified but
  // PassesNodeAndKind does not read it. Any index above 2 selects dkModified.
  AFilter.KindFilterOn = AIndex > 0;
  AFilter.KindFilter = AIndex == 1 ? dkAdded : AIndex == 2 ? dkRemoved : dkModified;
}

TRowSearch::TRowSearch(std::string_view ASearchText) { AppendFolded(ASearchText, FNeedle); }

bool TRowSearch::Matches(const TCompareRows& ARows, std::size_t AIndex) {
  // An empty search accepts the row before any text is folded.
  if (FNeedle.empty()) return true;
  FBuffer.clear();
  AppendFolded(DiffCategoryName(ARows.Category(AIndex)), FBuffer);
  for (std::string_view text : {ARows.GroupLabel(AIndex), ARows.Item(AIndex), ARows.DetailType(AIndex),
                                std::string_view(DiffKindName(ARows.Kind(AIndex))), ARows.OldValue(AIndex),
                                ARows.NewValue(AIndex)}) {
    // The space lets a search run across neighbouring texts: with item "Run" and type "REG_SZ",
    // "run reg_sz" matches. An empty text still adds its space, so its neighbours end up two
    // spaces apart.
    FBuffer += ' ';
    AppendFolded(text, FBuffer);
  }
  return FBuffer.find(FNeedle) != std::string::npos;
}

bool PassesNodeAndKind(const TCompareRows& ARows, std::size_t AIndex, const TCompareFilter& AFilter) {
  if (!AFilter.SelectedCategories.Empty() && !AFilter.SelectedCategories.Contains(ARows.Category(AIndex)))
    return false;
  // Ignores case because the tree merges keys that differ only in case into one node, which has to
  // select the rows of each spelling.
  if (!AFilter.SelectedGroupKey.empty() && !SameTextAscii(AFilter.SelectedGroupKey, ARows.GroupKey(AIndex)))
    return false;
  return !AFilter.KindFilterOn || ARows.Kind(AIndex) == AFilter.KindFilter;
}

void TCompareView::Fill(const TCompareRows& ARows, const TCompareFilter& AFilter) {
  FVisible.clear();
  // Room for every row is reserved up front, so the loop never reallocates, and a later fill of no
  // more rows reuses the block.
  if (FVisible.capacity() < ARows.Count()) FVisible.reserve(ARows.Count());
  FTotal = 0;
  FBackground = 0;
  TRowSearch search(AFilter.SearchText);
  for (std::size_t i = 0; i < ARows.Count(); ++i) {
    // Counted ahead of the switch, so the background count stays the same whether such rows are
    // hidden or shown. With 10 rows, 4 of them background, and the switch on, FBackground is 4 and
    // FTotal is 6.
    if (ARows.Hidden(i) != hrNone) ++FBackground;
    if (!AdmittedBySwitch(ARows, i, AFilter.HideBackground)) continue;
    ++FTotal;
    // The search comes last because it folds all the row's texts, while node and kind are short
    // comparisons.
    if (PassesNodeAndKind(ARows, i, AFilter) && search.Matches(ARows, i))
      FVisible.push_back(static_cast<uint32_t>(i));
  }
}

int TCompareView::IndexOfRow(uint32_t ARow) const {
  // The binary search relies on Fill having pushed the row numbers in ascending order.
  const auto found = std::lower_bound(FVisible.begin(), FVisible.end(), ARow);
  return found != FVisible.end() && *found == ARow ? static_cast<int>(found - FVisible.begin()) : -1;
}

std::vector<TCompareTreeNode> BuildCompareTree(const TCompareRows& ARows, bool AHideBackground, bool AFullTree,
                                               const std::vector<std::string>& ADrives) {
  // Group keys repeat over thousands of rows: note each pooled text once.
  std::vector<uint8_t> seen(ARows.PoolCount(), 0);  // bit 1 files, bit 2 registry
  // Indexed by the category's value, so each TDiffCategory value has to stay below 5.
  bool present[5] = {};
  for (std::size_t i = 0; i < ARows.Count(); ++i) {
    if (!AdmittedBySwitch(ARows, i, AHideBackground)) continue;
    const TDiffCategory category = ARows.Category(i);
    present[category] = true;
    // The marks are bits, so one pooled text can serve as a group key for both files and registry.
    if (category == dcFiles) seen[ARows.GroupKeyId(i)] |= 1;
    if (category == dcRegistry) seen[ARows.GroupKeyId(i)] |= 2;
  }
  std::vector<std::string> files, registry;
  for (uint32_t id = 0; id < seen.size(); ++id) {
    if (seen[id] & 1) files.emplace_back(ARows.PoolText(id));
    if (seen[id] & 2) registry.emplace_back(ARows.PoolText(id));
  }
  // Added after the rows' own groups and before sorting, so a root that already occurs among the
  // rows merges into one node and keeps the rows' spelling.
  if (AFullTree) {
    files.insert(files.end(), ADrives.begin(), ADrives.end());
    for (TRegRoot root : kAllRegRoots) registry.push_back(RegRootLongName(root));
  }
  SortUniqueAscii(files);
  SortUniqueAscii(registry);

  std::vector<TCompareTreeNode> nodes;
  const auto addCategory = [&](const char* caption, TDiffCategory category, const std::vector<std::string>& groups) {
    // Outside the full tree, a category without groups gets no node at all, not even its caption.
    if (groups.empty() && !AFullTree) return;
    nodes.push_back({0, caption, TCompareNodeFilter({category}, {})});
    for (const std::string& group : groups) nodes.push_back({1, group, TCompareNodeFilter({category}, group)});
  };
  addCategory("Files", dcFiles, files);
  addCategory("Registry", dcRegistry, registry);
  const bool anyApps = present[dcPrograms] || present[dcServices] || present[dcDrivers];
  if (anyApps || AFullTree) {
    // The parent's filter covers all three categories, while each child narrows it to one. Their
    // group keys stay empty, which PassesNodeAndKind takes as no restriction by group.
    nodes.push_back({0, "Applications", TCompareNodeFilter({dcPrograms, dcServices, dcDrivers}, {})});
    const struct {
      const char* Caption;
      TDiffCategory Category;
    } children[] = {{"Programs", dcPrograms}, {"Services", dcServices}, {"Drivers", dcDrivers}};
    for (const auto& child : children)
      if (present[child.Category] || AFullTree)
        nodes.push_back({1, child.Caption, TCompareNodeFilter({child.Category}, {})});
  }
  return nodes;
}

std::string HiddenLabelText(int64_t ABackground, bool AHideBackground, std::string_view AThousandSeparator) {
  if (ABackground == 0) return "No background changes found.";
  return FormatCount(ABackground, AThousandSeparator) +
         (AHideBackground ? " background changes hidden." : " background changes shown in grey.");
}

// The total is tested first, so zero never reads "0 of 0". With a comma as separator, 3 visible of
// 1200 gives "3 of 1,200 changes"; the singular appears only when the total is 1 and that row is
// visible.
std::string CountLabelText(int64_t AVisible, int64_t ATotal, bool ATruncated, std::string_view AThousandSeparator) {
  std::string text;
  if (ATotal == 0)
    text = "0 changes";
  else if (AVisible == ATotal && ATotal == 1)
    text = "1 change";
  else if (AVisible == ATotal)
    text = FormatCount(ATotal, AThousandSeparator) + " changes";
  else
    text = FormatCount(AVisible, AThousandSeparator) + " of " + FormatCount(ATotal, AThousandSeparator) + " changes";
  if (ATruncated) text += " (limit)";
  return text;
}

std::string TruncationMessage(int64_t ALimit, std::string_view AThousandSeparator) {
  const std::string limit = FormatCount(ALimit, AThousandSeparator);
  return "These snapshots differ in more than " + limit + " items, so only the first " + limit +
         " are shown here.\r\n\r\nUse Export Report on the main window to save the complete list as an HTML report.";
}

std::string DetailText(const TCompareRows& ARows, std::size_t AIndex) {
  std::string text;
  if (ARows.Hidden(AIndex) != hrNone) {
    text += "Background change: ";
    text += ARows.HideNote(AIndex);
    text += "\r\n\r\n";
  }
  text += "Category: ";
  text += DiffCategoryName(ARows.Category(AIndex));
  text += "\r\nChange: ";
  text += DiffKindName(ARows.Kind(AIndex));
  text += "\r\nGroup: ";
  text += ARows.GroupLabel(AIndex);
  text += "\r\nItem: ";
  text += ARows.Item(AIndex);
  text += "\r\nType: ";
  text += ARows.DetailType(AIndex);
  // An empty value drops its whole section, heading included, so a row with only a new value shows
  // no "Old:".
  if (!ARows.OldValue(AIndex).empty()) {
    text += "\r\n\r\nOld:\r\n";
    text += ARows.OldValue(AIndex);
  }
  if (!ARows.NewValue(AIndex).empty()) {
    text += "\r\n\r\nNew:\r\n";
    text += ARows.NewValue(AIndex);
  }
  return text;
}

std::string EmptyDetailText(std::size_t ARowCount, bool AHideBackground, bool ASearchEmpty, bool AKindAll) {
  // Tested first, since with no rows at all the later messages would wrongly suggest that a filter
  // is hiding something.
  if (ARowCount == 0) return "No differences were found between these snapshots.";
  if (AHideBackground && ASearchEmpty && AKindAll)
    return "Every difference between these snapshots is a background change. Clear \"Hide background changes\" to "
           "see them.";
  return "No changes match the current filter.";
}

bool FitValueColumns(const TCompareRows& ARows, const std::vector<uint32_t>& AVisible, int ASpace, int AMinimum,
                     int& AOldWidth, int& ANewWidth) {
  // Only visible rows count, so the widths follow the current filter. The scan stops once both
  // kinds of value have been seen.
  bool hasOld = false, hasNew = false;
  for (uint32_t row : AVisible) {
    hasOld = hasOld || !ARows.OldValue(row).empty();
    hasNew = hasNew || !ARows.NewValue(row).empty();
    if (hasOld && hasNew) break;
  }
  // On false both widths are left untouched. With a minimum of 80, a space of 159 is refused and
  // 160 is accepted.
  if (ASpace < 2 * AMinimum) return false;
  // A column with no values shrinks to the minimum and the other takes the rest: a space of 500
  // and a minimum of 80 give Old 420 and New 80.
  if (hasOld && !hasNew) {
    ANewWidth = AMinimum;
    AOldWidth = ASpace - AMinimum;
  } else if (hasNew && !hasOld) {
    AOldWidth = AMinimum;
    ANewWidth = ASpace - AMinimum;
  } else {
    // Reached when both columns have values or neither has. The odd pixel goes to New, so 501
    // splits into 250 and 251 and the sum still fills the space.
    AOldWidth = ASpace / 2;
    ANewWidth = ASpace - AOldWidth;
  }
  return true;
}

}  // namespace hx
