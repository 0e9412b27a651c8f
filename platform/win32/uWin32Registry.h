/*
 * Declares a registry implementation without any state of its own, so one object can serve every
 * caller. Results are Win32 status codes, with 0 for success, and the out parameters are
 * meaningful only after checking them.
 */
#pragma once
// The registry interface over advapi32's wide Reg* functions.
#include "platform/uRegistryApi.h"

namespace hx {

class TWin32Registry : public IRegistry {
public:
  TRegHandle Root(TRegRootKey root) override;
  bool IsRoot(TRegHandle key) const override;
  int32_t OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override;
  int32_t CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override;
  // Accepts the null handle and the predefined roots and does nothing for them, so callers need
  // not tell them apart.
  void CloseKey(TRegHandle key) override;
  int32_t EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) override;
  int32_t EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name, uint32_t* type,
                    uint8_t* data, uint32_t* dataBytes) override;
  int32_t QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                     uint32_t* dataBytes) override;
  int32_t QueryLastWriteTime(TRegHandle key, int64_t& fileTime) override;
  int32_t SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                   uint32_t dataBytes) override;
};

}  // namespace hx
