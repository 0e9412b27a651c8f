#pragma once
// How one difference is put into words: the texts of a TDiffRow's group, item, type and values
// for files, registry keys and values, and programs, services and drivers.
#include <cstdint>
#include <string>
#include <string_view>

namespace hx {

// C:\ for a path on a drive, else the first path segment; upper case either way.
std::string DriveGroup(std::string_view APath);
// "Folder | time | Attr 0x.." or "size | time | Attr 0x..".
std::string FileDetail(bool AIsDir, int64_t ASize, int64_t AMTime, int64_t AAttrs);
// key path + "\" + value name, "(Default)" standing for the unnamed value.
std::string ValueItem(std::string_view AKeyPath, std::string_view AName);
// The Program form names version, publisher, location and uninstall command; every other kind
// image, start and type.
std::string ObjectDetail(std::string_view AKind, std::string_view AName, std::string_view AD1, std::string_view AD2,
                         std::string_view AD3, std::string_view AD4);

}  // namespace hx
