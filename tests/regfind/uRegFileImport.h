#pragma once
// The .reg files read back as Registry Editor reads them (sections, deletions, quoted names
// with \\ and \" escapes, @, dword:, hex: and hex(n): with continued lines), applied to the fake
// registry, so that a backup and a removal file can be imported natively and the registry
// compared before and after. Lines are split at CR LF only after the whole file is decoded, as
// the editor does: a name that smuggled a line break in would show here as a stray line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/uMemRegistry.h"

namespace hx::test {

// False, with the line it could not read in AError, when the file is not one Registry Editor
// would take; lines before it have been applied.
bool ImportRegFile(const std::string& AFileBytes, TMemRegistry& ARegistry, std::string& AError);

// Every key at and below APath (a full path) as "[relative path]" followed by its values as
// "  name|type|hex bytes", values by name and subkeys by name, so that two trees compare as
// two lists; empty when the key does not exist.
std::vector<std::string> RegistryTree(TMemRegistry& ARegistry, const std::string& APath);

}  // namespace hx::test
