#pragma once
// Text from files that carry no byte-order mark is taken to be in the system's default 8-bit
// code page: the ANSI code page on Windows. Systems without one (the native build) write
// UTF-8, so there the bytes already are the core's text.
#include <string>
#include <string_view>

namespace hx {

std::string DefaultCodePageToUtf8(std::string_view bytes);

}  // namespace hx
