#pragma once
// The registry as the engines see it: the Win32 calls they rely on, with UTF-8 names and Win32
// error codes. Implemented over advapi32 (win32/) and as an in-memory tree for tests (memory/).
#include <cstdint>
#include <string>
#include <string_view>

namespace hx {

// Access masks the system opens keys with.
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;

// The registry types by number.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegDwordBigEndian = 5;
inline constexpr uint32_t kRegLink = 6;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegResourceList = 8;
inline constexpr uint32_t kRegFullResourceDescriptor = 9;
inline constexpr uint32_t kRegResourceRequirementsList = 10;
inline constexpr uint32_t kRegQword = 11;

// The predefined keys, in the order the system lists its roots.
enum class TRegRootKey { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// An open key of one registry implementation; 0 is no key.
using TRegHandle = std::uintptr_t;

class IRegistry {
public:
  virtual ~IRegistry() = default;

  // The predefined key; always open, never closed.
  virtual TRegHandle Root(TRegRootKey root) = 0;
  virtual bool IsRoot(TRegHandle key) const = 0;

  // RegOpenKeyExW: subPath may be empty (a new handle to parent) or hold several levels.
  [[nodiscard]] virtual int32_t OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access,
                                        TRegHandle& key) = 0;
  // RegCreateKeyExW: opens the key, creating it and any missing levels.
  [[nodiscard]] virtual int32_t CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access,
                                          TRegHandle& key) = 0;
  virtual void CloseKey(TRegHandle key) = 0;

  // RegEnumKeyExW with a name buffer of nameChars UTF-16 units (terminator included).
  [[nodiscard]] virtual int32_t EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) = 0;

  // RegEnumValueW. type, data and dataBytes may each be null. On entry *dataBytes is the
  // capacity of data; on 0 it is the byte count returned, on ERROR_MORE_DATA for the data the
  // size needed. A name that does not fit nameChars gives ERROR_MORE_DATA with no size.
  [[nodiscard]] virtual int32_t EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name,
                                          uint32_t* type, uint8_t* data, uint32_t* dataBytes) = 0;

  // RegQueryValueExW with the same buffer rules; with data null it reports type and size.
  [[nodiscard]] virtual int32_t QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                                           uint32_t* dataBytes) = 0;

  // RegQueryInfoKeyW, last-write time only.
  [[nodiscard]] virtual int32_t QueryLastWriteTime(TRegHandle key, int64_t& fileTime) = 0;

  // RegSetValueExW.
  [[nodiscard]] virtual int32_t SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                                         uint32_t dataBytes) = 0;
};

}  // namespace hx
