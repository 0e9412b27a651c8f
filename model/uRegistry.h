#pragma once
// The key-object layer: one open key at a time below a predefined root, with typed reads.
// Reads open with KEY_READ and never ask for a WOW64 view; the one write in the system
// (Regedit's LastKey) opens with full access and creates what is missing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uRegKey.h"

namespace hx {

// A value grows now and then between the size query and the read (another program writing
// it); the read is repeated that many times before it gives up with ERROR_MORE_DATA.
inline constexpr int kRegValueReadAttempts = 8;
// Larger values are refused (ERROR_NOT_ENOUGH_MEMORY) rather than held in memory.
inline constexpr uint32_t kMaxRegValueBytes = 64u << 20;

// THE way to read one value by name: a size query, then a read into a buffer of that size,
// repeated while the value keeps growing in between. 0 with the type and every data byte, or
// the Win32 code (ERROR_FILE_NOT_FOUND: the value is gone) with the outputs untouched.
[[nodiscard]] int32_t ReadRegValue(IRegistry& ARegistry, TRegHandle AKey, std::string_view AName, uint32_t& AType,
                                   std::vector<uint8_t>& AData);

class TRegistry {
public:
  explicit TRegistry(TRegRootKey root, IRegistry* registry = nullptr);

  // Opens path below the root for reading; false when it cannot be opened.
  bool OpenKeyReadOnly(std::string_view path);
  // Opens path with full access, creating it when canCreate; false when that fails.
  bool OpenKey(std::string_view path, bool canCreate);
  void CloseKey();
  bool HasOpenKey() const { return static_cast<bool>(FKey); }
  TRegHandle CurrentKey() const { return FKey.Handle(); }

  bool ValueExists(std::string_view name);
  // REG_SZ or REG_EXPAND_SZ (unexpanded); a missing value reads as empty text; any other type
  // raises an Exception.
  std::string ReadString(std::string_view name);
  // REG_DWORD only; anything else (missing included) raises an Exception.
  int32_t ReadInteger(std::string_view name);
  // All subkey names in enumeration order.
  std::vector<std::string> GetKeyNames();
  // The same, telling a complete listing from one that an error cut short: false when the
  // enumeration ended with a code other than ERROR_NO_MORE_ITEMS (or no key is open); names
  // then holds what was listed before it.
  [[nodiscard]] bool GetKeyNames(std::vector<std::string>& names);
  void WriteString(std::string_view name, std::string_view value);

private:
  IRegistry& FRegistry;
  TRegRootKey FRoot;
  TRegKey FKey;
};

}  // namespace hx
