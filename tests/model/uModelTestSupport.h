#pragma once
// Fakes installed as the platform for one test, and byte builders for registry data.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx::test {

struct TFakePlatform {
  TMemRegistry Reg;
  TMemSystemFacts Sys;
  TPlatformOverride Override{&Reg, nullptr, &Sys};
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Little-endian UTF-16 as the registry stores it; no terminator is added.
inline std::vector<uint8_t> Utf16Bytes(std::u16string_view units) {
  std::vector<uint8_t> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

}  // namespace hx::test
