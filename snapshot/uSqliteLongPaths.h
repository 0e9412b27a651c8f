#pragma once
// Makes SQLite's default file layer accept full paths of any length the operating system takes.

namespace hx {

// Idempotent and thread-safe; every connection runs it before it opens a file.
void UseLongPathFileLayer();

}  // namespace hx
