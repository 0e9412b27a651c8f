/*
 * Reads the UTF-16 text of a registry export into an in-memory registry, and prints a registry
 * subtree as sorted text lines that can be compared. Import first turns the bytes into joined
 * UTF-8 lines, then walks them once, carrying the current key from each bracketed line to the
 * value lines below it. Printing is independent of import: it opens a path under one of four root
 * names and recurses through the subkeys. The two halves share only the registry object the caller
 * passes in.
 */
#include "tests/regfind/uRegFileImport.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uRegKey.h"
#include "platform/uUnicode.h"

namespace hx::test {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// A quoted text at pos (which holds the opening quote), unescaped; pos ends after the closing one.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& text) {
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] == '"') {
      ++pos;
      return true;
    }
    if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
    text += line[pos];
  }
  return false;
}

// Takes comma-separated pairs of lowercase hex digits, so "01,ff" gives the bytes 1 and 255. Empty
// text succeeds with no bytes.
bool ReadHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 2 > text.size()) return false;
    const std::string pair(text.substr(pos, 2));
    if (pair.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    pos += 2;
    if (pos == text.size()) break;
    if (text[pos] != ',') return false;
    ++pos;
    // A comma must be followed by another pair, so "01," is refused.
    if (pos == text.size()) return false;
  }
  return true;
}

// The prefix selects both the type and the byte layout. On failure, type and bytes may already
// have been changed, so use them only when this returns true.
bool ReadData(std::string_view data, uint32_t& type, std::vector<uint8_t>& bytes) {
  if (!data.empty() && data[0] == '"') {
    std::size_t pos = 0;
    std::string text;
    // Anything after the closing quote makes the data invalid.
    if (!ReadQuoted(data, pos, text) || pos != data.size()) return false;
    std::u16string units = Utf8ToUtf16(text);
    // The terminator is stored as part of the data: "A" becomes the four bytes 41 00 00 00.
    units.push_back(u'\0');
    bytes.clear();
    for (char16_t unit : units) {
      bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    type = kRegSz;
    return true;
  }
  if (data.rfind("dword:", 0) == 0) {
    const std::string digits(data.substr(6));
    if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    const auto value = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    // Lowest byte first: dword:00000102 becomes 02 01 00 00.
    bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
             static_cast<uint8_t>(value >> 24)};
    type = kRegDword;
    return true;
  }
  if (data.rfind("hex:", 0) == 0) {
    type = kRegBinary;
    return ReadHexBytes(data.substr(4), bytes);
  }
  if (data.rfind("hex(", 0) == 0) {
    const std::size_t close = data.find("):");
    // The type number starts at offset 4, so a close at 4 means empty parentheses.
    if (close == std::string_view::npos || close == 4) return false;
    const std::string number(data.substr(4, close - 4));
    if (number.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    type = static_cast<uint32_t>(std::stoul(number, nullptr, 16));
    return ReadHexBytes(data.substr(close + 2), bytes);
  }
  return false;
}

std::vector<std::string> Lines(const std::string& fileBytes) {
  std::u16string units;
  // Starts at 2 to step over the byte order mark, which the caller checks. Units are read low byte
  // first, and an odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < fileBytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<uint8_t>(fileBytes[i]) | static_cast<uint8_t>(fileBytes[i + 1]) << 8);
  const std::string text = Utf16ToUtf8(units);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  // A hex list goes on after "\" on the next line, past its leading spaces.
  std::vector<std::string> joined;
  for (std::string& line : lines) {
    // Tests the joined line rather than the previous raw one, so a list may run over many lines.
    if (!joined.empty() && joined.back().size() >= 2 && joined.back().compare(joined.back().size() - 2, 2, ",\\") == 0) {
      joined.back().pop_back();
      // Only the backslash was removed, so the kept comma separates the pairs: "hex:01,\" and "
      // 02" become "hex:01,02". The min turns npos into the line's length when the line has only
      // spaces.
      joined.back() += line.substr(std::min(line.find_first_not_of(' '), line.size()));
    } else {
      joined.push_back(std::move(line));
    }
  }
  return joined;
}

struct TRootName {
  TRegRootKey Root;
  std::string_view Name;
};
constexpr TRootName kRoots[] = {{TRegRootKey::CurrentUser, "HKEY_CURRENT_USER"},
                                {TRegRootKey::LocalMachine, "HKEY_LOCAL_MACHINE"},
                                {TRegRootKey::Users, "HKEY_USERS"},
                                {TRegRootKey::ClassesRoot, "HKEY_CLASSES_ROOT"}};

bool OpenPath(TMemRegistry& registry, const std::string& path, TRegKey& key) {
  for (const TRootName& root : kRoots) {
    if (path.rfind(root.Name, 0) != 0) continue;
    std::string_view rest = std::string_view(path).substr(root.Name.size());
    // The root name must end at a backslash or at the end of the path, otherwise a longer name
    // that merely starts with it would match.
    if (!rest.empty() && rest[0] != '\\') continue;
    if (!rest.empty()) rest.remove_prefix(1);
    return TRegKey::Open(registry, registry.Root(root.Root), rest, kKeyRead, key) == 0;
  }
  return false;
}

// Appends the key's own line, then its values, then its subkeys depth first. Paths are relative to
// the starting key, which prints as [], so trees under different paths can be compared.
void AddTree(TMemRegistry& registry, TRegHandle key, const std::string& relative, std::vector<std::string>& lines) {
  lines.push_back("[" + relative + "]");
  // The map orders values by name, so the output doesn't depend on enumeration order.
  std::map<std::string, std::string> values;
  std::string name;
  for (uint32_t index = 0; registry.EnumValue(key, index, 16384, name, nullptr, nullptr, nullptr) == 0; ++index) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    std::string text = "unreadable";
    if (ReadRegValue(registry, key, name, type, data) == 0) {
      // The type is printed in decimal and the data as hex without separators: hex(2):41,00 prints
      // as 2|4100.
      text = std::to_string(type) + "|";
      for (uint8_t byte : data) text += Format("%.2x", byte);
    }
    values[name] = text;
  }
  for (const auto& [valueName, text] : values) lines.push_back("  \"" + valueName + "\"|" + text);
  std::vector<std::string> subkeys;
  // Names are collected before any recursion because name and the index belong to this one
  // enumeration.
  for (uint32_t index = 0; registry.EnumKey(key, index, 512, name) == 0; ++index) subkeys.push_back(name);
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::string& subkey : subkeys) {
    TRegKey child;
    if (TRegKey::Open(registry, key, subkey, kKeyRead, child) != 0) continue;
    AddTree(registry, child.Handle(), relative.empty() ? subkey : relative + "\\" + subkey, lines);
  }
}

}  // namespace

// Applies each line as it is read, so changes made before a failing line remain in the registry.
bool ImportRegFile(const std::string& AFileBytes, TMemRegistry& ARegistry, std::string& AError) {
  const std::vector<std::string> lines = Lines(AFileBytes);
  if (AFileBytes.rfind("\xFF\xFE", 0) != 0 || lines.empty() || lines[0] != kHeader) {
    AError = "no header";
    return false;
  }
  std::string current;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Set before parsing, so every failing return below leaves the offending line, after joining,
    // as the error.
    AError = line;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos || close + 1 != line.size()) return false;
      if (line.size() > 1 && line[1] == '-') {
        ARegistry.DeleteKeyTree(line.substr(2, close - 2));
        // With no current key, a value line after a deletion fails until another key line appears.
        current.clear();
      } else {
        current = line.substr(1, close - 1);
        ARegistry.AddKey(current);
      }
      continue;
    }
    if (current.empty()) return false;
    std::string name;
    std::size_t pos = 0;
    // The @ form leaves name empty, which addresses the key's default value.
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] != '"' || !ReadQuoted(line, pos, name)) {
      return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    const std::string_view data = std::string_view(line).substr(pos + 1);
    if (data == "-") {
      ARegistry.DeleteValue(current, name);
      continue;
    }
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    if (!ReadData(data, type, bytes)) return false;
    ARegistry.SetValueBytes(current, name, type, std::move(bytes));
  }
  AError.clear();
  return true;
}

// A path that can't be opened gives no lines, while an empty key still gives its [] line.
std::vector<std::string> RegistryTree(TMemRegistry& ARegistry, const std::string& APath) {
  std::vector<std::string> lines;
  TRegKey key;
  if (OpenPath(ARegistry, APath, key)) AddTree(ARegistry, key.Handle(), "", lines);
  return lines;
}

}  // namespace hx::test
