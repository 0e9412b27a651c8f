#pragma once
// Path patterns as the ignore list and Find in Registry's rules write them: registry roots in
// their short form, ASCII letters folded to lower case, "*" and "?" as wildcards.
#include <string>
#include <string_view>

namespace hx {

// Whole-text match: "*" is any run of characters (none and "\" included), "?" exactly one
// UTF-16 code unit, anything else only itself, exactly. Callers lower-case both sides first.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// True when "?" cannot step byte by byte through the text: it holds a character of two UTF-16
// code units or an unpaired surrogate. A rule tested against many paths asks this once.
bool NeedsCodeUnits(std::string_view text);
// WildcardMatch with that answer for both sides given.
bool WildcardMatchUnits(std::string_view pattern, std::string_view text, bool needsUnits);

// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS, HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG
// at the start of a path (ignoring case, whole or followed by "\") become HKLM, HKCU, HKU, HKCR
// and HKCC; any other text comes back unchanged.
std::string ShortRootPath(std::string_view path);
// ShortRootPath and lower-casing in one pass, into a buffer the caller reuses.
void ShortRootLowerInto(std::string_view item, std::string& path);

}  // namespace hx
