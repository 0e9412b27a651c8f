#include "compare/uDiffRows.h"

#include <charconv>

#include "model/uModels.h"
#include "model/uUtil.h"

namespace hx {

namespace {

void AppendHex(std::string& AText, int64_t AValue) {
  char buffer[20];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(AValue), 16).ptr;
  for (const char* p = buffer; p != end; ++p)
    AText += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
}

}  // namespace

std::string DriveGroup(std::string_view APath) {
  if (APath.size() > 2 && APath[1] == ':' && APath[2] == '\\') return UpperAscii(APath.substr(0, 3));
  return UpperAscii(FirstPathSegment(APath));
}

std::string FileDetail(bool AIsDir, int64_t ASize, int64_t AMTime, int64_t AAttrs) {
  std::string text = AIsDir ? std::string("Folder") : FormatByteSize(ASize);
  text += " | ";
  text += FileTimeToText(AMTime);
  text += " | Attr 0x";
  AppendHex(text, AAttrs);
  return text;
}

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

}  // namespace hx
