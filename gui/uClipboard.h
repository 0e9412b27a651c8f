#pragma once
// Plain text on the clipboard.
#include <string>
#include <string_view>

namespace hx::gui {

// Throws an hx::Exception when the clipboard cannot be opened or written.
void SetClipboardText(std::string_view text);
// Empty when the clipboard holds no text.
std::string ClipboardText();

}  // namespace hx::gui
