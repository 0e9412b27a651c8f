/*
 * Turns the raw facts of a difference into the texts of a TDiffRow. Each public row builder picks
 * the group, item and type, and formats the old and new details with the same helpers, so both
 * sides of a modified row read alike. One-sided rows go through OneSidedRow, which decides the
 * column the detail belongs in. The functions share no state and can be called in any order.
 */
#include "compare/uDiffRows.h"

#include <charconv>

#include "model/uModels.h"
#include "model/uUtil.h"

namespace hx {

namespace {

const char* FileKindText(bool AIsDir) { return AIsDir ? "Folder" : "File"; }

// An unchanged type is named once; a changed one shows both names, older first, joined by " -> ".
std::string TypeChange(uint32_t AOldType, uint32_t ANewType) {
  if (AOldType == ANewType) return RegTypeName(ANewType);
  return RegTypeName(AOldType) + " -> " + RegTypeName(ANewType);
}

// The detail of an added row goes into the new value, that of any other kind into the old value,
// and the opposite side stays empty. AGroup serves as both group key and group label.
std::unique_ptr<TDiffRow> OneSidedRow(TDiffCategory ACategory, TDiffKind AKind, const std::string& AGroup,
                                      std::string AItem, std::string AType, std::string ADetail) {
  std::string oldValue, newValue;
  (AKind == dkAdded ? newValue : oldValue) = std::move(ADetail);
  return std::make_unique<TDiffRow>(ACategory, AKind, AGroup, AGroup, std::move(AItem), std::move(AType),
                                    std::move(oldValue), std::move(newValue));
}

std::string ObjectDetailOf(const char* AKind, const TObjectFacts& AFacts) {
  return ObjectDetail(AKind, AFacts.Name, AFacts.D1, AFacts.D2, AFacts.D3, AFacts.D4);
}

// The cast to unsigned writes a negative value as its 64-bit pattern, so -1 gives sixteen F digits
// and 32 gives "20". Sixteen digits are the most possible, so the buffer of 20 always suffices.
// to_chars writes lower-case digits, hence the conversion.
void AppendHex(std::string& AText, int64_t AValue) {
  char buffer[20];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(AValue), 16).ptr;
  for (const char* p = buffer; p != end; ++p)
    AText += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
}

}  // namespace

// "c:\Windows" gives "C:\", so paths on one drive share a group whatever the case of its letter.
// The length test comes first because the next two read indexes 1 and 2; a bare "c:" falls through
// to its first segment.
std::string DriveGroup(std::string_view APath) {
  if (APath.size() > 2 && APath[1] == ':' && APath[2] == '\\') return UpperAscii(APath.substr(0, 3));
  return UpperAscii(FirstPathSegment(APath));
}

// A folder shows the word "Folder" in place of a size, so ASize is ignored for it.
std::string FileDetail(bool AIsDir, int64_t ASize, int64_t AMTime, int64_t AAttrs) {
  std::string text = AIsDir ? std::string("Folder") : FormatByteSize(ASize);
  text += " | ";
  text += FileTimeToText(AMTime);
  text += " | Attr 0x";
  AppendHex(text, AAttrs);
  return text;
}

// A registry key's default value has an empty name; without the substitute its item would end in a
// bare backslash.
std::string ValueItem(std::string_view AKeyPath, std::string_view AName) {
  std::string item(AKeyPath);
  item += '\\';
  if (AName.empty())
    item += "(Default)";
  else
    item += AName;
  return item;
}

std::string ObjectDetail(std::string_view AKind, std::string_view AName, std::string_view AD1, std::string_view AD2,
                         std::string_view AD3, std::string_view AD4) {
  std::string text = "Name: ";
  text += AName;
  // The same four fields carry different meanings by kind: for programs AD1 is the version, for
  // everything else the image. AD4 is shown for programs only.
  if (SameTextAscii(AKind, ObjectKindName(acPrograms))) {
    text += " | Version: ";
    text += AD1;
    text += " | Publisher: ";
    text += AD2;
    text += " | Location: ";
    text += AD3;
    text += " | Uninstall: ";
    text += AD4;
  } else {
    text += " | Image: ";
    text += AD1;
    text += " | Start: ";
    text += AD2;
    text += " | Type: ";
    text += AD3;
  }
  return text;
}

std::unique_ptr<TDiffRow> OneSidedFileRow(TDiffKind AKind, std::string_view APath, const TFileFacts& AFacts) {
  return OneSidedRow(dcFiles, AKind, DriveGroup(APath), std::string(APath), FileKindText(AFacts.IsDir),
                     FileDetail(AFacts.IsDir, AFacts.Size, AFacts.MTime, AFacts.Attrs));
}

// Path and type come from the newer side. If a file became a folder, the type column says "Folder"
// and the old detail still shows the file's size.
std::unique_ptr<TDiffRow> ModifiedFileRow(std::string_view ANewPath, const TFileFacts& AOld, const TFileFacts& ANew) {
  std::string group = DriveGroup(ANewPath);
  return std::make_unique<TDiffRow>(dcFiles, dkModified, group, group, std::string(ANewPath), FileKindText(ANew.IsDir),
                                    FileDetail(AOld.IsDir, AOld.Size, AOld.MTime, AOld.Attrs),
                                    FileDetail(ANew.IsDir, ANew.Size, ANew.MTime, ANew.Attrs));
}

// A key has no data of its own, so both value columns stay empty.
std::unique_ptr<TDiffRow> KeyRow(TDiffKind AKind, std::string_view APath) {
  return OneSidedRow(dcRegistry, AKind, FirstPathSegment(APath), std::string(APath), "Key", "");
}

std::unique_ptr<TDiffRow> OneSidedValueRow(TDiffKind AKind, std::string_view AKeyPath, std::string_view AName,
                                           uint32_t AType, std::string_view AData) {
  return OneSidedRow(dcRegistry, AKind, FirstPathSegment(AKeyPath), ValueItem(AKeyPath, AName), RegTypeName(AType),
                     UnsignedNumberDisplay(AType, AData));
}

// Each side's data is formatted with its own type, since the type may have changed along with the
// data.
std::unique_ptr<TDiffRow> ModifiedValueRow(std::string_view AKeyPath, std::string_view AName, uint32_t AOldType,
                                           uint32_t ANewType, std::string_view AOldData, std::string_view ANewData) {
  const std::string root = FirstPathSegment(AKeyPath);
  return std::make_unique<TDiffRow>(dcRegistry, dkModified, root, root, ValueItem(AKeyPath, AName),
                                    TypeChange(AOldType, ANewType), UnsignedNumberDisplay(AOldType, AOldData),
                                    UnsignedNumberDisplay(ANewType, ANewData));
}

std::unique_ptr<TDiffRow> OneSidedObjectRow(TDiffCategory ACategory, TDiffKind AKind, const char* AObjectKind,
                                            const TObjectFacts& AFacts) {
  return OneSidedRow(ACategory, AKind, AObjectKind, std::string(AFacts.Name), AObjectKind,
                     ObjectDetailOf(AObjectKind, AFacts));
}

// The item is the newer name; an older name that differs still shows after "Name: " in the old
// value.
std::unique_ptr<TDiffRow> ModifiedObjectRow(TDiffCategory ACategory, const char* AObjectKind, const TObjectFacts& AOld,
                                            const TObjectFacts& ANew) {
  return std::make_unique<TDiffRow>(ACategory, dkModified, AObjectKind, AObjectKind, std::string(ANew.Name),
                                    AObjectKind, ObjectDetailOf(AObjectKind, AOld), ObjectDetailOf(AObjectKind, ANew));
}

}  // namespace hx
