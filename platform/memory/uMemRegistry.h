#pragma once
// An in-memory registry for tests and the native build. Keys are addressed by full paths that
// begin with the long root name (HKEY_LOCAL_MACHINE\Software\...), looked up ignoring case
// like the real registry, and enumerated in the order they were added. Faults can be injected
// per key and per value so that every error path of a walk can be produced on demand. Safe to
// call from several threads at once.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uRegistryApi.h"

namespace hx {

class TMemRegistry : public IRegistry {
public:
  TMemRegistry();
  ~TMemRegistry() override;

  // --- building the tree
  // Adds the key and every missing level above it.
  void AddKey(std::string_view path);
  // Adds or replaces a value (the key is added when missing). Values keep the order of their
  // first addition.
  void SetValueBytes(std::string_view keyPath, std::string_view name, uint32_t type, std::vector<uint8_t> data);
  void SetStringValue(std::string_view keyPath, std::string_view name, std::string_view text, uint32_t type = kRegSz);
  void SetDwordValue(std::string_view keyPath, std::string_view name, uint32_t value);
  void DeleteKeyTree(std::string_view path);
  void DeleteValue(std::string_view keyPath, std::string_view name);
  void SetLastWriteTime(std::string_view path, int64_t fileTime);

  // --- faults
  // Opening the key (by any route) fails with code.
  void FailOpen(std::string_view path, int32_t code);
  // Opening the key fails with code when write rights are asked for (KEY_SET_VALUE, DELETE,
  // KEY_ALL_ACCESS and the like); reading opens succeed, as on a key that grants only read.
  void FailOpenForWrite(std::string_view path, int32_t code);
  // Opening the key throws std::runtime_error(message) instead of returning a code: a failure
  // that reaches a caller as an exception (memory and the like), for its error guards.
  void ThrowOnOpen(std::string_view path, std::string message);
  // Subkey or value enumeration returns code at the given index (and every later one).
  void FailEnumKeys(std::string_view path, uint32_t atIndex, int32_t code);
  void FailEnumValues(std::string_view path, uint32_t atIndex, int32_t code);
  // Every query of the value returns code (its enumeration still lists it).
  void FailQueryValue(std::string_view keyPath, std::string_view name, int32_t code);
  // The value grows by growBy bytes after each of the next `times` size queries, so that the
  // read which follows meets ERROR_MORE_DATA.
  void GrowValueOnQuery(std::string_view keyPath, std::string_view name, int times, uint32_t growBy = 2);
  // The value is deleted the first time it is queried by name (after the enumeration saw it).
  void VanishValueOnQuery(std::string_view keyPath, std::string_view name);
  // The value reports a size of bytes without holding them (a 70 MB value without 70 MB).
  void SetValueReportedSize(std::string_view keyPath, std::string_view name, uint32_t bytes);

  // --- observation
  bool KeyExists(std::string_view path) const;
  // The data of a value, or false when it does not exist.
  bool GetValue(std::string_view keyPath, std::string_view name, uint32_t& type, std::vector<uint8_t>& data) const;
  // Handles opened and not yet closed (roots excluded).
  std::size_t OpenHandleCount() const;
  // Calls made through the interface, by operation name ("OpenKey", "EnumValue", "QueryValue", ...).
  uint64_t CallCount(std::string_view operation) const;

  // --- IRegistry
  TRegHandle Root(TRegRootKey root) override;
  bool IsRoot(TRegHandle key) const override;
  int32_t OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override;
  int32_t CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override;
  void CloseKey(TRegHandle key) override;
  int32_t EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) override;
  int32_t EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name, uint32_t* type,
                    uint8_t* data, uint32_t* dataBytes) override;
  int32_t QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                     uint32_t* dataBytes) override;
  int32_t QueryLastWriteTime(TRegHandle key, int64_t& fileTime) override;
  int32_t SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                   uint32_t dataBytes) override;

  struct TNode;
  struct TValue;

private:
  // An open handle: the key it names (null once that key was deleted) and the rights granted.
  struct TOpenKey {
    TNode* Node;
    uint32_t Access;
  };

  // Readers ahead of a walk call in from several threads, and a test may change the tree while
  // they do: every call that touches the tree, the handles or the counts holds the lock.
  mutable std::mutex FLock;
  std::unique_ptr<TNode> FRoots[5];
  std::map<TRegHandle, TOpenKey> FOpen;
  TRegHandle FNextHandle = 0x1000;
  std::map<std::string, uint64_t, std::less<>> FCalls;

  TNode* FindNode(std::string_view path) const;
  TNode* EnsureNode(std::string_view path);
  TValue& ExistingValue(std::string_view keyPath, std::string_view name);
  [[nodiscard]] int32_t Resolve(TRegHandle key, uint32_t rights, TNode*& node) const;
  [[nodiscard]] int32_t Walk(TRegHandle parent, std::string_view subPath, uint32_t access, bool create,
                             TRegHandle& key);
  void ForgetHandlesBelow(const TNode& node);
  void Count(const char* operation);
};

}  // namespace hx
