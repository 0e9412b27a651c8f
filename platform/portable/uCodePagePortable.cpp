/*
 * Copies the bytes unchanged, taking the default code page as UTF-8.
 */
#include "platform/uCodePage.h"

namespace hx {

std::string DefaultCodePageToUtf8(std::string_view bytes) { return std::string(bytes); }

}  // namespace hx
