#pragma once
// The settings file's INI format: "[Section]" lines, each followed by "key=value" lines.
// One object is one read-modify-write: it reads the file when created and writes it back in
// full on Save, so keys it did not touch, comments and unknown sections stay as they are.
// Section and key names match ignoring ASCII case, as the Windows profile functions do.
//
// A value is written plainly unless that would not read back the same: a value with control
// characters (CR and LF among them), leading or trailing blanks, or a leading double quote is
// written in double quotes with backslash escapes. Paths and names never need this, so the
// file stays hand-editable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

class TIniFile {
public:
  // A missing file reads as empty. A file that exists but cannot be read also reads as empty,
  // as the platform's profile functions do, but Save then refuses to replace it.
  explicit TIniFile(std::string APath);

  const std::string& Path() const { return FPath; }
  // A file that exists but could not be read, and why, in the system's words.
  bool Unreadable() const { return FUnreadable; }
  const std::string& ReadError() const { return FReadError; }

  // The value, or ADefault when the key is absent.
  std::string ReadString(std::string_view ASection, std::string_view AKey, std::string_view ADefault) const;
  bool HasKey(std::string_view ASection, std::string_view AKey) const;
  void WriteString(std::string_view ASection, std::string_view AKey, std::string_view AValue);

  // Writes the whole file under a temporary name and then replaces the old one, so that a crash
  // leaves either the old or the new file, never half of one. Raises hx::Exception on failure,
  // leaving the existing file as it was; a read-only file is a failure.
  void Save() const;

private:
  std::string FPath;
  bool FUnreadable = false;
  std::string FReadError;
  // The form the file came in, kept when it is written back: a UTF-8 byte order mark, or
  // UTF-16 (little-endian, with its mark), as Notepad saves a file it calls "Unicode" and as
  // the platform's profile functions read it.
  bool FHadBom = false;
  bool FUtf16 = false;
  std::vector<std::string> FLines;

  // Line indexes: the section's header, or npos; the key's line within that section, or npos.
  std::size_t FindSection(std::string_view ASection) const;
  std::size_t FindKey(std::size_t ASectionLine, std::string_view AKey) const;
  std::size_t SectionEnd(std::size_t ASectionLine) const;
};

// The two halves of the value form, exposed for tests.
std::string EncodeIniValue(std::string_view AValue);
std::string DecodeIniValue(std::string_view ARaw);

// Integers as the settings keep them: decimal, or hexadecimal after "0x"; an optional sign;
// anything else (blanks inside, overflow, trailing text) is false.
bool ParseIniInteger(std::string_view AText, int32_t& AValue);

}  // namespace hx
