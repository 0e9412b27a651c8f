#pragma once
// The user's ignore list file: one pattern per line, lines starting with "#" are comments.
// It is read in whatever encoding its byte-order mark names and always written back as UTF-8
// with a byte-order mark, so that Notepad and other editors agree on what it holds.
#include <string>
#include <string_view>
#include <vector>

namespace hx {

// The explanatory text a new list starts with; every line ends with CR LF.
std::string IgnoreListHeader();

// The file's bytes as text: UTF-8 or UTF-16 (either byte order) after a byte-order mark,
// otherwise the system's default 8-bit code page.
std::string DecodeListText(std::string_view bytes);

// The pattern lines of a list in file order: neither blank nor comments. Lines end at CR LF,
// LF or CR; the text after a pattern on its line belongs to the pattern.
std::vector<std::string> ListPatternLines(std::string_view text);

// The decoded text of the list at the path; false when there is no such file. An existing
// file that cannot be read raises.
bool ReadListText(const std::string& path, std::string& text);

// Replaces the list with the text, written under a temporary name first so that a failed write
// never leaves half a list behind. Raises on failure.
void WriteListText(const std::string& path, std::string_view text);

}  // namespace hx
