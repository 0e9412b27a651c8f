/*
 * Prepares a text for a grid cell by shortening it and, only if it contains NULs, replacing them
 * in a copy.
 */
#include "ui/uUiCellText.h"

#include "model/uUtil.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

constexpr std::size_t kCellTextLimit = 2048;

}  // namespace

// The result points into text or into buffer, so both must outlive it.
std::string_view ShownCellText(std::string_view text, std::string& buffer) {
  const std::string_view shown = Utf8Prefix(text, kCellTextLimit);
  if (shown.find('\0') == std::string_view::npos) return shown;
  buffer = ShowNulCharacters(shown);
  return buffer;
}

}  // namespace hx
