#include <windows.h>

#include "platform/uFolderList.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  if (text.empty()) return "Error " + std::to_string(code) + ".";
  return Utf16ToUtf8(text);
}

}  // namespace

bool ListFileNames(std::string_view folder, std::vector<std::string>& names, std::string& error) {
  std::u16string pattern = Utf8ToUtf16(folder);
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/') pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.c_str()), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) {
      names.clear();
      return true;
    }
    error = SystemMessage(code);
    return false;
  }
  std::vector<std::string> found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      found.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(data.cFileName)));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  names = std::move(found);
  return true;
}

}  // namespace hx
