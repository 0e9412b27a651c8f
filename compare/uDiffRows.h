#pragma once
// How one difference is put into words: the texts of a TDiffRow's group, item, type and values
// for files, registry keys and values, and programs, services and drivers, and the rows made of
// them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/uModels.h"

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

// What a snapshot holds of one file-system entry besides its path.
struct TFileFacts {
  bool IsDir = false;
  int64_t Size = 0;
  int64_t MTime = 0;
  int64_t Attrs = 0;
};

// What a snapshot holds of one program, service or driver besides its kind and key.
struct TObjectFacts {
  std::string_view Name, D1, D2, D3, D4;
};

// An added row shows the newer side's detail as its new value, a removed row the older side's
// as its old value; a modified row shows the newer side's path or name.
std::unique_ptr<TDiffRow> OneSidedFileRow(TDiffKind AKind, std::string_view APath, const TFileFacts& AFacts);
std::unique_ptr<TDiffRow> ModifiedFileRow(std::string_view ANewPath, const TFileFacts& AOld, const TFileFacts& ANew);
std::unique_ptr<TDiffRow> KeyRow(TDiffKind AKind, std::string_view APath);
std::unique_ptr<TDiffRow> OneSidedValueRow(TDiffKind AKind, std::string_view AKeyPath, std::string_view AName,
                                           uint32_t AType, std::string_view AData);
std::unique_ptr<TDiffRow> ModifiedValueRow(std::string_view AKeyPath, std::string_view AName, uint32_t AOldType,
                                           uint32_t ANewType, std::string_view AOldData, std::string_view ANewData);
std::unique_ptr<TDiffRow> OneSidedObjectRow(TDiffCategory ACategory, TDiffKind AKind, const char* AObjectKind,
                                            const TObjectFacts& AFacts);
std::unique_ptr<TDiffRow> ModifiedObjectRow(TDiffCategory ACategory, const char* AObjectKind, const TObjectFacts& AOld,
                                            const TObjectFacts& ANew);

}  // namespace hx
