#pragma once
// What a grid cell shows of a text.
#include <string>
#include <string_view>

namespace hx {

// A cell shows one line of a few hundred pixels: at most the text's first 2,048 bytes (drawing
// tens of thousands of characters would only measure text nobody sees; the cut falls between
// characters, so a multi-byte character is never split), with NULs made visible (a drawn text,
// like a screen reader's, would end at one). buffer holds the text when it had to be changed.
std::string_view ShownCellText(std::string_view text, std::string& buffer);

}  // namespace hx
