#pragma once
// One table of names and registry data that have broken a writer, reader or renderer before,
// pushed through the scanner, the comparer, the report and the .reg writer alike. A test that
// meets a new hard input adds it here, so that every other stage meets it too.
#include <cstdint>
#include <string>
#include <vector>

namespace hx::test {

// A text a snapshot may hold as a key, value or file name (UTF-8; a lone surrogate in its
// three-byte WTF-8 form, as the registry gives it).
struct THardName {
  const char* Label;  // names the parameterised test case: letters, digits and "_" only
  std::string Text;
  bool FileName;  // also a legal file name on Windows (no NUL, no backslash, no quote, ...)
};

const std::vector<THardName>& HardNames();

// Registry data that the registry accepts but that is not well-formed for its type.
struct THardValue {
  const char* Label;
  uint32_t Type;
  std::string Bytes;
};

const std::vector<THardValue>& HardValues();

}  // namespace hx::test
