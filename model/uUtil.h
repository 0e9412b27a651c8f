#pragma once
// Value and text formatting shared by storage and display: registry data as snapshots store
// it, sizes, file times, type names, file names, the machine's facts, local drives and paths.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uDateTime.h"

#include "platform/uAsciiCase.h"  // SameTextAscii and the rest of the ASCII case rule

namespace hx {

class TSnapshotMeta;

std::string FormatByteSize(int64_t size);
std::string FileTimeToText(int64_t fileTime);
// The stored created_local text read by position (any separators); nothing when it is shorter
// than 19 characters, a field is not a number or the date or time does not exist. A date is
// never made up: it decides which snapshot of a pair is the older one.
std::optional<TDateTime> ParseCreatedLocal(std::string_view text);
std::string SanitizeFileName(std::string_view name);
std::string RegTypeName(uint32_t type);
std::string EscapeControlChars(std::string_view text);
// The text with every NUL shown as the symbol for null (U+2400): the system's text boxes and
// drawing end a text at its first NUL, and a name from the registry may hold one.
std::string ShowNulCharacters(std::string_view text);
std::string Utf16BytesToText(const uint8_t* bytes, std::size_t offset, std::ptrdiff_t count);
std::string RenderRegData(uint32_t type, const uint8_t* bytes, std::size_t count);
inline std::string RenderRegData(uint32_t type, const std::vector<uint8_t>& bytes) {
  return RenderRegData(type, bytes.data(), bytes.size());
}
std::string UnsignedNumberDisplay(uint32_t type, std::string_view text);
std::string GetComputerNameText();
void FillSystemInfo(TSnapshotMeta& meta);
std::vector<std::string> ListLocalDrives(bool includeRemovable);
bool IsSameOrUnderPath(std::string_view path, std::string_view folder);
std::string FirstPathSegment(std::string_view path);
std::string GetProcessUserName();
std::string GetSessionUserName();

// "yyyy-mm-dd hh:nn:ss" with the user's time separator (summary text) and the stored
// created_local form "yyyy-mm-ddThh:nn:ss" with the same separator.
std::string FormatDateTimeText(const TDateTime& value);
std::string FormatCreatedLocal(const TDateTime& value);
// A whole number with the thousands separator given (the user's, read by the caller once).
std::string FormatCount(int64_t value, std::string_view thousandSeparator);
// printf-style "%.Nf" with the user's decimal separator.
std::string FormatFixed(double value, int decimals);
// printf into a std::string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string TrimControl(std::string_view text);  // removes codes 0..32 from both ends
// The same without a copy: a view into text (the file scanner asks this for every entry).
std::string_view TrimControlView(std::string_view text);

// A string list in ordinal order after case folding; sorting, Find and duplicate detection
// all use that comparison.
class TOrdinalTextList {
public:
  enum TDuplicates { dupAccept, dupIgnore };

  explicit TOrdinalTextList(bool sorted = true, TDuplicates duplicates = dupIgnore);

  static int Compare(std::string_view a, std::string_view b);

  // Sorted: inserted at its place (an equal entry is kept and its index returned when
  // duplicates are ignored). Unsorted: appended.
  int Add(std::string text);
  // Adds many at once: appended, then (sorted) one stable sort and merge, so that the result
  // equals adding them one by one in the given order (the first of equal entries wins when
  // duplicates are ignored) without the cost of an insertion per name.
  void AddStrings(std::vector<std::string> texts);
  // Sorted lists search by halving; unsorted ones in order. True with the index when found;
  // otherwise false with the insertion index (sorted) or Count.
  bool Find(std::string_view text, int& index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& operator[](int index) const { return FItems[static_cast<std::size_t>(index)].Text; }
  void Clear() { FItems.clear(); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  struct TItem {
    std::string Text;
    std::u16string Key;  // the comparison form, computed once
  };

private:
  bool FSorted;
  TDuplicates FDuplicates;
  std::vector<TItem> FItems;
};

}  // namespace hx
