#pragma once
// An open registry key that closes itself: copy deleted, move and Release provided. A
// predefined root is held without being owned.
#include <utility>

#include "platform/uRegistryApi.h"

namespace hx {

class TRegKey {
public:
  TRegKey() = default;
  TRegKey(IRegistry& registry, TRegHandle handle) : FRegistry(&registry), FHandle(handle) {}
  ~TRegKey() { Close(); }
  TRegKey(const TRegKey&) = delete;
  TRegKey& operator=(const TRegKey&) = delete;
  TRegKey(TRegKey&& other) noexcept
      : FRegistry(other.FRegistry), FHandle(std::exchange(other.FHandle, TRegHandle{})) {}
  TRegKey& operator=(TRegKey&& other) noexcept {
    if (this != &other) {
      Close();
      FRegistry = other.FRegistry;
      FHandle = std::exchange(other.FHandle, TRegHandle{});
    }
    return *this;
  }

  static TRegKey RootOf(IRegistry& registry, TRegRootKey root) { return TRegKey(registry, registry.Root(root)); }

  // Opens subPath below parent; on failure the key stays closed and the code is returned.
  [[nodiscard]] static int32_t Open(IRegistry& registry, TRegHandle parent, std::string_view subPath,
                                    uint32_t access, TRegKey& key) {
    TRegHandle h{};
    int32_t code = registry.OpenKey(parent, subPath, access, h);
    if (code == 0) key = TRegKey(registry, h);
    return code;
  }

  TRegHandle Handle() const { return FHandle; }
  IRegistry* Registry() const { return FRegistry; }
  explicit operator bool() const { return FHandle != TRegHandle{}; }
  TRegHandle Release() { return std::exchange(FHandle, TRegHandle{}); }
  void Close() {
    if (FHandle != TRegHandle{} && !FRegistry->IsRoot(FHandle)) FRegistry->CloseKey(FHandle);
    FHandle = TRegHandle{};
  }

private:
  IRegistry* FRegistry = nullptr;
  TRegHandle FHandle{};
};

}  // namespace hx
