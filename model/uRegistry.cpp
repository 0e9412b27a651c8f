/*
 * Reads and writes registry values through an IRegistry, with one key open at a time below a fixed
 * root. The typed readers fetch raw bytes through ReadRegValue and check the type code before
 * decoding them. A key has to be opened first: without one, ReadString gives empty text and
 * GetKeyNames reports false, while ReadInteger and WriteString throw.
 */
#include "model/uRegistry.h"

#include <cstring>
#include <utility>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"

namespace hx {

namespace {

constexpr uint32_t kKeyNameChars = 512;

[[noreturn]] void RaiseTypeError(std::string_view name) {
  throw Exception(Format("Invalid data type for the registry value \"%.*s\".", static_cast<int>(name.size()),
                         name.data()));
}

[[noreturn]] void RaiseReadError(std::string_view name) {
  throw Exception(Format("The registry value \"%.*s\" could not be read.", static_cast<int>(name.size()),
                         name.data()));
}

// The text up to its first NUL unit: the terminator, and whatever a writer left behind it.
std::string StringFromBytes(const std::vector<uint8_t>& data, uint32_t bytes) {
  // Fewer than two bytes hold no whole UTF-16 unit. An odd last byte is dropped by the division
  // below: 5 bytes give 2 units.
  if (bytes < 2) return {};
  std::u16string units(bytes / 2, u'\0');
  std::memcpy(units.data(), data.data(), units.size() * 2);
  const std::size_t end = units.find(u'\0');
  if (end != std::u16string::npos) units.resize(end);
  return Utf16ToUtf8(units);
}

}  // namespace

int32_t ReadRegValue(IRegistry& ARegistry, TRegHandle AKey, std::string_view AName, uint32_t& AType,
                     std::vector<uint8_t>& AData) {
  for (int attempt = 0; attempt < kRegValueReadAttempts; ++attempt) {
    uint32_t type = 0;
    uint32_t size = 0;
    // With a null buffer the call reports only the size, so kErrorMoreData is as good an answer
    // here as success.
    int32_t code = ARegistry.QueryValue(AKey, AName, &type, nullptr, &size);
    if (code != kErrorSuccess && code != kErrorMoreData) return code;
    // Checked on every attempt and before allocating, so a value that grows past the limit between
    // attempts is refused too.
    if (size > kMaxRegValueBytes) return kErrorNotEnoughMemory;
    std::vector<uint8_t> bytes(size);
    if (size > 0) {
      code = ARegistry.QueryValue(AKey, AName, &type, bytes.data(), &size);
      // The value outgrew the buffer after its size was taken; start over with a fresh size query.
      if (code == kErrorMoreData) continue;
      if (code != kErrorSuccess) return code;
      // The value may also have shrunk in between, so keep only the bytes the second call
      // reported.
      bytes.resize(size);
    }
    AType = type;
    AData = std::move(bytes);
    return kErrorSuccess;
  }
  return kErrorMoreData;
}

// FRegistry is a reference, so a registry passed in must outlive this object; null selects the
// shared Registry().
TRegistry::TRegistry(TRegRootKey root, IRegistry* registry)
    : FRegistry(registry != nullptr ? *registry : Registry()), FRoot(root) {}

bool TRegistry::OpenKeyReadOnly(std::string_view path) {
  // The old key goes first, so after a failed open no later read can land in the previous key.
  CloseKey();
  return TRegKey::Open(FRegistry, FRegistry.Root(FRoot), path, kKeyRead, FKey) == kErrorSuccess;
}

bool TRegistry::OpenKey(std::string_view path, bool canCreate) {
  CloseKey();
  if (!canCreate) return TRegKey::Open(FRegistry, FRegistry.Root(FRoot), path, kKeyAllAccess, FKey) == kErrorSuccess;
  TRegHandle handle{};
  if (FRegistry.CreateKey(FRegistry.Root(FRoot), path, kKeyAllAccess, handle) != kErrorSuccess) return false;
  FKey = TRegKey(FRegistry, handle);
  return true;
}

void TRegistry::CloseKey() { FKey.Close(); }

bool TRegistry::ValueExists(std::string_view name) {
  if (!FKey) return false;
  uint32_t type = 0;
  uint32_t bytes = 0;
  // Any failure code, not just a missing value, counts as absent.
  return FRegistry.QueryValue(FKey.Handle(), name, &type, nullptr, &bytes) == kErrorSuccess;
}

std::string TRegistry::ReadString(std::string_view name) {
  if (!FKey) return {};
  uint32_t type = 0;
  std::vector<uint8_t> data;
  const int32_t code = ReadRegValue(FRegistry, FKey.Handle(), name, type, data);
  if (code == kErrorFileNotFound) return {};
  if (code != kErrorSuccess) RaiseReadError(name);
  if (type != kRegSz && type != kRegExpandSz) RaiseTypeError(name);
  return StringFromBytes(data, static_cast<uint32_t>(data.size()));
}

int32_t TRegistry::ReadInteger(std::string_view name) {
  if (!FKey) RaiseReadError(name);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  const int32_t code = ReadRegValue(FRegistry, FKey.Handle(), name, type, data);
  if (code != kErrorSuccess) RaiseReadError(name);
  if (type != kRegDword) RaiseTypeError(name);
  if (data.size() > 4) RaiseReadError(name);
  // Short data is padded with zero bytes at the high end: 01 02 becomes 0x00000201, which is 513.
  // The result is signed, so FF FF FF FF reads as -1.
  data.resize(4);
  return static_cast<int32_t>(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                              uint32_t(data[3]) << 24);
}

std::vector<std::string> TRegistry::GetKeyNames() {
  std::vector<std::string> names;
  static_cast<void>(GetKeyNames(names));
  return names;
}

bool TRegistry::GetKeyNames(std::vector<std::string>& names) {
  names.clear();
  if (!FKey) return false;
  std::string name;
  for (uint32_t index = 0;; ++index) {
    const int32_t code = FRegistry.EnumKey(FKey.Handle(), index, kKeyNameChars, name);
    // This is the loop's only exit; running out of subkeys is the normal end.
    if (code != kErrorSuccess) return code == kErrorNoMoreItems;
    names.push_back(name);
  }
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  std::u16string units = Utf8ToUtf16(value);
  units.push_back(u'\0');
  // The size is in bytes and includes the terminator: "abc" is 4 units, so 8 bytes.
  const auto bytes = static_cast<uint32_t>(units.size() * sizeof(char16_t));
  if (!FKey || FRegistry.SetValue(FKey.Handle(), name, kRegSz, reinterpret_cast<const uint8_t*>(units.data()),
                                  bytes) != kErrorSuccess)
    throw Exception(Format("The registry value \"%.*s\" could not be written.", static_cast<int>(name.size()),
                           name.data()));
}

}  // namespace hx
