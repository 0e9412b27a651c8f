#pragma once
// A snapshot keeps a registry value as the text it is shown as, not as its bytes. Most texts
// can only have come from one byte sequence, and those bytes can be written back; some could
// have come from two, and writing either back might not be what was there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

struct TStoredRegData {
  std::vector<uint8_t> Bytes;
  std::string Doubt;  // empty when Bytes are the value the text was made from; else why not
};

// The bytes the stored text of a value of this type was made from. A string is given back with
// its terminating NUL (with or without it, a string has one text, and Registry Editor writes
// it with one); a doubt names what the text cannot tell.
TStoredRegData StoredRegDataBytes(uint32_t AType, std::string_view AText);

}  // namespace hx
