/*
 * Implements the registry interface by delegating to another registry, so that a derived test
 * class can replace single calls and leave the rest working. Arguments, out parameters and result
 * codes pass through unchanged, and no state is kept besides the reference to the inner registry.
 */
#pragma once
// A registry that passes every call on to another one. A test derives from it and overrides
// only the call it wants to watch or break.
#include "platform/uRegistryApi.h"

namespace hx::test {

class TForwardingRegistry : public IRegistry {
public:
  // Only a reference is stored, so the inner registry has to outlive this object.
  explicit TForwardingRegistry(IRegistry& inner) : FInner(inner) {}

  // Handles are the inner registry's own, not wrapped. A key opened here can therefore be used or
  // closed directly on the inner registry, and the other way round.
  TRegHandle Root(TRegRootKey root) override { return FInner.Root(root); }
  bool IsRoot(TRegHandle key) const override { return FInner.IsRoot(key); }
  int32_t OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override {
    return FInner.OpenKey(parent, subPath, access, key);
  }
  int32_t CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override {
    return FInner.CreateKey(parent, subPath, access, key);
  }
  void CloseKey(TRegHandle key) override { FInner.CloseKey(key); }
  int32_t EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) override {
    return FInner.EnumKey(key, index, nameChars, name);
  }
  int32_t EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name, uint32_t* type,
                    uint8_t* data, uint32_t* dataBytes) override {
    // The caller's buffer and size pointers go straight to the inner registry, so its rules for
    // null pointers and short buffers apply here too.
    return FInner.EnumValue(key, index, nameChars, name, type, data, dataBytes);
  }
  int32_t QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                     uint32_t* dataBytes) override {
    return FInner.QueryValue(key, name, type, data, dataBytes);
  }
  int32_t QueryLastWriteTime(TRegHandle key, int64_t& fileTime) override {
    return FInner.QueryLastWriteTime(key, fileTime);
  }
  int32_t SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                   uint32_t dataBytes) override {
    return FInner.SetValue(key, name, type, data, dataBytes);
  }

private:
  IRegistry& FInner;
};

}  // namespace hx::test
