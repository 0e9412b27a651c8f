/*
 * Holds five registry roots as trees of keys and values and serves handle-based open, enumerate,
 * query and write calls with Windows error codes. Set-up and inspection calls name keys by full
 * path and go through FindNode or EnsureNode. The handle calls go through Resolve, which checks
 * the handle and its rights before giving out a node. Walk opens or creates a key and records its
 * handle in FOpen until CloseKey drops it. Open handles point straight at nodes, so deleting a key
 * must detach them first. The private helpers expect the caller to hold FLock.
 */
#include "platform/memory/uMemRegistry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"
#include "platform/uAsciiCase.h"

namespace hx {
namespace {

constexpr int32_t kErrorBadPathname = 161;
constexpr int32_t kErrorKeyDeleted = 1018;

constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyWrite = 0x20006;
// KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_CREATE_LINK, DELETE, WRITE_DAC, WRITE_OWNER.
constexpr uint32_t kWriteRights = 0x0002 | 0x0004 | 0x0020 | 0x10000 | 0x40000 | 0x80000;
constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kMaximumAllowed = 0x02000000;
constexpr uint32_t kWow64Views = 0x0300;
// The highest index there is, so the >= tests in EnumKey and EnumValue do not fire for any index
// below it.
constexpr uint32_t kNoFault = std::numeric_limits<uint32_t>::max();

// The rights a handle opened with this mask holds, generic rights mapped as for a key.
uint32_t GrantedRights(uint32_t access) {
  // Generic, maximum-allowed and view bits are taken out so that Resolve can compare specific
  // rights alone. Both WOW64 views share the one tree. For example, 0x40000000 becomes 0x20006,
  // which holds kKeySetValue but not kKeyQueryValue: such a handle can write values but not read
  // them.
  uint32_t rights = access & ~(kGenericRead | kGenericWrite | kGenericAll | kMaximumAllowed | kWow64Views);
  if (access & kGenericRead) rights |= kKeyRead;
  if (access & kGenericWrite) rights |= kKeyWrite;
  if (access & (kGenericAll | kMaximumAllowed)) rights |= kKeyAllAccess;
  return rights;
}

// The predefined HKEY values, so that a handle seen in a debugger reads as the real one would.
constexpr TRegHandle kRootHandles[5] = {0x80000000, 0x80000001, 0x80000002, 0x80000003, 0x80000005};
// Shares its index with kRootHandles and FRoots, and Root uses the TRegRootKey value as that
// index, so the order must agree in all of them.
constexpr std::string_view kRootNames[5] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                            "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

// The lookup key of a name: equal exactly when the names are equal by the ordinal
// ignore-case rule.
std::u16string Fold(std::string_view name) {
  std::u16string folded = Utf8ToUtf16(name);
  for (char16_t& unit : folded) unit = SimpleUpperCase(unit);
  return folded;
}

// Calls visit with each non-empty level of a path written by a test.
template <typename Visit>
void ForEachLevel(std::string_view path, Visit&& visit) {
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    // Doubled and trailing separators are skipped here, whereas Walk, which serves the handle
    // calls, rejects an empty level.
    if (end > pos) visit(path.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace

struct TMemRegistry::TValue {
  std::string Name;
  // The name's length in UTF-16 units without the terminator, kept for the comparison with
  // nameChars.
  std::size_t NameUnits = 0;
  uint32_t Type = kRegNone;
  std::vector<uint8_t> Data;
  int32_t QueryFault = 0;
  // The number of size queries that will still enlarge the data, by GrowBy bytes each.
  int GrowTimes = 0;
  uint32_t GrowBy = 0;
  bool VanishOnQuery = false;
  bool HasReportedSize = false;
  // Stands in for the length of Data while HasReportedSize is set, and may be larger or smaller
  // than it.
  uint32_t ReportedSize = 0;

  uint32_t Size() const { return HasReportedSize ? ReportedSize : static_cast<uint32_t>(Data.size()); }
};

// Children and Values keep the order of adding, which is the order of enumeration. The two maps
// find the same items by folded name and must change together with the vectors. A root's Folded
// stays empty, because FindNode compares root names itself.
struct TMemRegistry::TNode {
  std::string Name;
  std::u16string Folded;
  std::size_t NameUnits = 0;
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;
  std::unordered_map<std::u16string, TNode*> ChildIndex;
  std::vector<TValue> Values;
  std::unordered_map<std::u16string, std::size_t> ValueIndex;
  int64_t LastWrite = 0;
  int32_t OpenFault = 0;
  int32_t WriteOpenFault = 0;
  // An empty text means that opening does not throw.
  std::string OpenThrow;
  uint32_t EnumKeysFaultAt = kNoFault;
  int32_t EnumKeysFault = 0;
  uint32_t EnumValuesFaultAt = kNoFault;
  int32_t EnumValuesFault = 0;

  TNode* FindChild(std::string_view name) const {
    const auto it = ChildIndex.find(Fold(name));
    return it == ChildIndex.end() ? nullptr : it->second;
  }

  // The caller must have found no such child: emplace keeps an existing index entry, so a second
  // key of that name could not be looked up.
  TNode* AddChild(std::string_view name) {
    auto child = std::make_unique<TNode>();
    child->Name = std::string(name);
    child->Folded = Fold(name);
    child->NameUnits = Utf16Length(name);
    child->Parent = this;
    // Taken before the move empties child.
    TNode* added = child.get();
    ChildIndex.emplace(added->Folded, added);
    Children.push_back(std::move(child));
    return added;
  }

  void RemoveChild(const TNode* child) {
    // The index entry goes first, because child and its Folded text are destroyed by the next
    // statement.
    ChildIndex.erase(child->Folded);
    std::erase_if(Children, [child](const std::unique_ptr<TNode>& c) { return c.get() == child; });
  }

  // The pointer leads into the Values vector and is good only until a value is added or removed.
  TValue* FindValue(std::string_view name) {
    const auto it = ValueIndex.find(Fold(name));
    return it == ValueIndex.end() ? nullptr : &Values[it->second];
  }

  void PutValue(std::string_view name, uint32_t type, std::vector<uint8_t> data) {
    TValue* value = FindValue(name);
    if (!value) {
      // The size before the append is the position the new value will get.
      ValueIndex.emplace(Fold(name), Values.size());
      value = &Values.emplace_back();
      value->Name = std::string(name);
      value->NameUnits = Utf16Length(name);
    }
    // A replaced value keeps its position, the spelling of its name and its query faults; only the
    // reported size is reset.
    value->Type = type;
    value->Data = std::move(data);
    value->HasReportedSize = false;
  }

  void RemoveValue(std::string_view name) {
    const auto it = ValueIndex.find(Fold(name));
    if (it == ValueIndex.end()) return;
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Every value behind the removed one moves down, so the stored positions are made anew: after
    // removing 1 of 0, 1, 2, the former 2 is found at 1.
    ValueIndex.clear();
    for (std::size_t i = 0; i < Values.size(); ++i) ValueIndex.emplace(Fold(Values[i].Name), i);
  }

  // A node counts as within itself, so deleting a key detaches handles on that key as well as on
  // its subkeys.
  bool IsWithin(const TNode& ancestor) const {
    for (const TNode* node = this; node; node = node->Parent) {
      if (node == &ancestor) return true;
    }
    return false;
  }
};

namespace {

// The RegEnumValueW / RegQueryValueExW data rules. Only the size is written on failure.
int32_t CopyData(const TMemRegistry::TValue& value, uint8_t* data, uint32_t* dataBytes) {
  const uint32_t size = value.Size();
  // Callers have already refused data without dataBytes. A 10-byte value read into a 4-byte buffer
  // gives kErrorMoreData with 10 in dataBytes and leaves the buffer untouched.
  if (data) {
    if (*dataBytes < size) {
      *dataBytes = size;
      return kErrorMoreData;
    }
    // The reported size decides how much is written: 4 bytes held and 10 reported give those 4 and
    // then 6 zeros, while 2 reported give only the first 2.
    const std::size_t held = std::min<std::size_t>(value.Data.size(), size);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (held) std::memcpy(data, value.Data.data(), held);
    std::memset(data + held, 0, size - held);
  }
  // With both pointers null the call only tells that the value is there.
  if (dataBytes) *dataBytes = size;
  return kErrorSuccess;
}

}  // namespace

TMemRegistry::TMemRegistry() {
  for (std::size_t i = 0; i < 5; ++i) {
    FRoots[i] = std::make_unique<TNode>();
    FRoots[i]->Name = std::string(kRootNames[i]);
  }
}

TMemRegistry::~TMemRegistry() = default;

TMemRegistry::TNode* TMemRegistry::FindNode(std::string_view path) const {
  const std::size_t split = path.find('\\');
  const std::string_view rootName = path.substr(0, split);
  TNode* node = nullptr;
  for (std::size_t i = 0; i < 5; ++i) {
    if (SameTextAscii(rootName, kRootNames[i])) node = FRoots[i].get();
  }
  if (!node || split == std::string_view::npos) return node;
  ForEachLevel(path.substr(split + 1), [&node](std::string_view level) {
    // Once a level is missing, node stays null and the remaining levels are passed over.
    if (node) node = node->FindChild(level);
  });
  return node;
}

TMemRegistry::TNode* TMemRegistry::EnsureNode(std::string_view path) {
  const std::size_t split = path.find('\\');
  TNode* node = FindNode(path.substr(0, split));
  // Keys are added on demand but roots are not, so a misspelt root name throws.
  if (!node) throw std::invalid_argument("not a registry root: " + std::string(path));
  if (split == std::string_view::npos) return node;
  ForEachLevel(path.substr(split + 1), [&node](std::string_view level) {
    TNode* child = node->FindChild(level);
    node = child ? child : node->AddChild(level);
  });
  return node;
}

// Throws on a missing value instead of adding one. The reference leads into the Values vector, so
// callers use it under the same lock.
TMemRegistry::TValue& TMemRegistry::ExistingValue(std::string_view keyPath, std::string_view name) {
  TNode* node = FindNode(keyPath);
  TValue* value = node ? node->FindValue(name) : nullptr;
  if (!value) throw std::invalid_argument("no such registry value: " + std::string(keyPath) + " " + std::string(name));
  return *value;
}

void TMemRegistry::AddKey(std::string_view path) {
  std::lock_guard lock(FLock);
  EnsureNode(path);
}

void TMemRegistry::SetValueBytes(std::string_view keyPath, std::string_view name, uint32_t type,
                                 std::vector<uint8_t> data) {
  std::lock_guard lock(FLock);
  EnsureNode(keyPath)->PutValue(name, type, std::move(data));
}

void TMemRegistry::SetStringValue(std::string_view keyPath, std::string_view name, std::string_view text,
                                  uint32_t type) {
  // SetValueBytes takes the lock, so none is taken here.
  SetValueBytes(keyPath, name, type, Utf16LeBytesWithNul(text));
}

void TMemRegistry::SetDwordValue(std::string_view keyPath, std::string_view name, uint32_t value) {
  // Little-endian, as a REG_DWORD is stored: 0x12345678 becomes 78 56 34 12.
  SetValueBytes(keyPath, name, kRegDword,
                {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                 static_cast<uint8_t>(value >> 24)});
}

void TMemRegistry::DeleteKeyTree(std::string_view path) {
  std::lock_guard lock(FLock);
  TNode* node = FindNode(path);
  if (!node) return;
  if (!node->Parent) throw std::invalid_argument("a registry root cannot be deleted");
  // Must come before the removal: IsWithin climbs through the Parent pointers of the nodes that
  // are about to be freed.
  ForgetHandlesBelow(*node);
  node->Parent->RemoveChild(node);
}

void TMemRegistry::DeleteValue(std::string_view keyPath, std::string_view name) {
  std::lock_guard lock(FLock);
  if (TNode* node = FindNode(keyPath)) node->RemoveValue(name);
}

void TMemRegistry::SetLastWriteTime(std::string_view path, int64_t fileTime) {
  std::lock_guard lock(FLock);
  EnsureNode(path)->LastWrite = fileTime;
}

// Adds the key if it is missing. The fault strikes only when this key is the one being opened, not
// when a path leads through it to a subkey. A code of 0 clears it.
void TMemRegistry::FailOpen(std::string_view path, int32_t code) {
  std::lock_guard lock(FLock);
  EnsureNode(path)->OpenFault = code;
}

void TMemRegistry::ThrowOnOpen(std::string_view path, std::string message) {
  std::lock_guard lock(FLock);
  EnsureNode(path)->OpenThrow = std::move(message);
}

void TMemRegistry::FailOpenForWrite(std::string_view path, int32_t code) {
  std::lock_guard lock(FLock);
  EnsureNode(path)->WriteOpenFault = code;
}

// The fault holds for atIndex and every index above it: with 2, indexes 0 and 1 are read normally
// and the rest give code.
void TMemRegistry::FailEnumKeys(std::string_view path, uint32_t atIndex, int32_t code) {
  std::lock_guard lock(FLock);
  TNode* node = EnsureNode(path);
  node->EnumKeysFaultAt = atIndex;
  node->EnumKeysFault = code;
}

void TMemRegistry::FailEnumValues(std::string_view path, uint32_t atIndex, int32_t code) {
  std::lock_guard lock(FLock);
  TNode* node = EnsureNode(path);
  node->EnumValuesFaultAt = atIndex;
  node->EnumValuesFault = code;
}

void TMemRegistry::FailQueryValue(std::string_view keyPath, std::string_view name, int32_t code) {
  std::lock_guard lock(FLock);
  ExistingValue(keyPath, name).QueryFault = code;
}

void TMemRegistry::GrowValueOnQuery(std::string_view keyPath, std::string_view name, int times, uint32_t growBy) {
  std::lock_guard lock(FLock);
  TValue& value = ExistingValue(keyPath, name);
  value.GrowTimes = times;
  value.GrowBy = growBy;
}

void TMemRegistry::VanishValueOnQuery(std::string_view keyPath, std::string_view name) {
  std::lock_guard lock(FLock);
  ExistingValue(keyPath, name).VanishOnQuery = true;
}

// Lasts until the value is next written, when PutValue goes back to the real length.
void TMemRegistry::SetValueReportedSize(std::string_view keyPath, std::string_view name, uint32_t bytes) {
  std::lock_guard lock(FLock);
  TValue& value = ExistingValue(keyPath, name);
  value.HasReportedSize = true;
  value.ReportedSize = bytes;
}

bool TMemRegistry::KeyExists(std::string_view path) const {
  std::lock_guard lock(FLock);
  return FindNode(path) != nullptr;
}

bool TMemRegistry::GetValue(std::string_view keyPath, std::string_view name, uint32_t& type,
                            std::vector<uint8_t>& data) const {
  std::lock_guard lock(FLock);
  TNode* node = FindNode(keyPath);
  const TValue* value = node ? node->FindValue(name) : nullptr;
  if (!value) return false;
  type = value->Type;
  // Gives the bytes really held, whatever the reported size or query faults, and is not counted as
  // a call.
  data = value->Data;
  return true;
}

std::size_t TMemRegistry::OpenHandleCount() const {
  std::lock_guard lock(FLock);
  // Roots are never entered in FOpen and so do not count. A handle on a deleted key does until it
  // is closed.
  return FOpen.size();
}

uint64_t TMemRegistry::CallCount(std::string_view operation) const {
  std::lock_guard lock(FLock);
  const auto it = FCalls.find(operation);
  return it == FCalls.end() ? 0 : it->second;
}

// The handle calls count themselves before any check, so failed calls are included.
void TMemRegistry::Count(const char* operation) {
  const auto it = FCalls.find(std::string_view(operation));
  if (it == FCalls.end()) {
    FCalls.emplace(operation, 1);
  } else {
    ++it->second;
  }
}

void TMemRegistry::ForgetHandlesBelow(const TNode& node) {
  for (auto& [handle, open] : FOpen) {
    // The entry stays in FOpen with a null Node, which lets Resolve tell a deleted key from a
    // handle that was never opened or is already closed.
    if (open.Node && open.Node->IsWithin(node)) open.Node = nullptr;
  }
}

// Roots pass without a rights check. For other handles an unknown one is reported first, then a
// deleted key, then missing rights, and all the rights asked for must be held. node is set only on
// success.
int32_t TMemRegistry::Resolve(TRegHandle key, uint32_t rights, TNode*& node) const {
  for (std::size_t i = 0; i < 5; ++i) {
    if (key == kRootHandles[i]) {
      node = FRoots[i].get();
      return kErrorSuccess;
    }
  }
  const auto it = FOpen.find(key);
  if (it == FOpen.end()) return kErrorInvalidHandle;
  if (!it->second.Node) return kErrorKeyDeleted;
  if ((it->second.Access & rights) != rights) return kErrorAccessDenied;
  node = it->second.Node;
  return kErrorSuccess;
}

int32_t TMemRegistry::Walk(TRegHandle parent, std::string_view subPath, uint32_t access, bool create,
                           TRegHandle& key) {
  TNode* node = nullptr;
  // No rights are asked of the parent, so any live handle will do as a starting point.
  if (const int32_t code = Resolve(parent, 0, node)) return code;
  // A relative path may end with one separator but not begin with one or hold an empty level.
  if (!subPath.empty() && subPath.front() == '\\') return kErrorBadPathname;
  if (!subPath.empty() && subPath.back() == '\\') subPath.remove_suffix(1);
  std::size_t pos = 0;
  // An empty subPath skips the loop and opens the parent key itself under a new handle.
  while (pos < subPath.size()) {
    std::size_t end = subPath.find('\\', pos);
    if (end == std::string_view::npos) end = subPath.size();
    const std::string_view level = subPath.substr(pos, end - pos);
    // "A\B\" is accepted because its last separator was removed, but "A\\B" has an empty level and
    // fails.
    if (level.empty()) return kErrorBadPathname;
    TNode* child = node->FindChild(level);
    if (!child) {
      if (!create) return kErrorFileNotFound;
      child = node->AddChild(level);
    }
    node = child;
    pos = end + 1;
  }
  const uint32_t rights = GrantedRights(access);
  // Faults are looked at only for the key the path ends at, and before a handle exists, so a
  // failed open leaves nothing to close.
  if (!node->OpenThrow.empty()) throw std::runtime_error(node->OpenThrow);
  if (node->OpenFault) return node->OpenFault;
  // Any single write right is enough: generic write maps to 0x20006, whose 0x0002 and 0x0004 bits
  // both match.
  if (node->WriteOpenFault && (rights & kWriteRights)) return node->WriteOpenFault;
  // Numbers only go up, so a closed handle does not come back as another key's.
  const TRegHandle handle = FNextHandle++;
  FOpen.emplace(handle, TOpenKey{node, rights});
  key = handle;
  return kErrorSuccess;
}

TRegHandle TMemRegistry::Root(TRegRootKey root) { return kRootHandles[static_cast<std::size_t>(root)]; }

bool TMemRegistry::IsRoot(TRegHandle key) const {
  return std::find(std::begin(kRootHandles), std::end(kRootHandles), key) != std::end(kRootHandles);
}

int32_t TMemRegistry::OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) {
  std::lock_guard lock(FLock);
  Count("OpenKey");
  return Walk(parent, subPath, access, false, key);
}

int32_t TMemRegistry::CreateKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) {
  std::lock_guard lock(FLock);
  Count("CreateKey");
  return Walk(parent, subPath, access, true, key);
}

void TMemRegistry::CloseKey(TRegHandle key) {
  std::lock_guard lock(FLock);
  Count("CloseKey");
  // A root or an unknown handle is not in FOpen, so closing one changes nothing except the call
  // count.
  FOpen.erase(key);
}

int32_t TMemRegistry::EnumKey(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name) {
  std::lock_guard lock(FLock);
  Count("EnumKey");
  TNode* node = nullptr;
  if (const int32_t code = Resolve(key, kKeyEnumerateSubKeys, node)) return code;
  // Tested before the end of the list, so a fault placed at the number of subkeys replaces
  // kErrorNoMoreItems.
  if (index >= node->EnumKeysFaultAt) return node->EnumKeysFault;
  if (index >= node->Children.size()) return kErrorNoMoreItems;
  const TNode& child = *node->Children[index];
  // nameChars counts the terminator.
  if (child.NameUnits >= nameChars) return kErrorMoreData;
  // A name of 5 units therefore needs nameChars of at least 6.
  name = child.Name;
  return kErrorSuccess;
}

int32_t TMemRegistry::EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name,
                                uint32_t* type, uint8_t* data, uint32_t* dataBytes) {
  std::lock_guard lock(FLock);
  Count("EnumValue");
  TNode* node = nullptr;
  if (const int32_t code = Resolve(key, kKeyQueryValue, node)) return code;
  if (data && !dataBytes) return kErrorInvalidParameter;
  if (index >= node->EnumValuesFaultAt) return node->EnumValuesFault;
  if (index >= node->Values.size()) return kErrorNoMoreItems;
  const TValue& value = node->Values[index];
  if (value.NameUnits >= nameChars) return kErrorMoreData;
  // Comes before name and type are written, so when the data buffer is too small the caller gets
  // only the needed size.
  if (const int32_t code = CopyData(value, data, dataBytes)) return code;
  name = value.Name;
  if (type) *type = value.Type;
  return kErrorSuccess;
}

int32_t TMemRegistry::QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                                 uint32_t* dataBytes) {
  std::lock_guard lock(FLock);
  Count("QueryValue");
  TNode* node = nullptr;
  if (const int32_t code = Resolve(key, kKeyQueryValue, node)) return code;
  if (data && !dataBytes) return kErrorInvalidParameter;
  TValue* value = node->FindValue(name);
  if (!value) return kErrorFileNotFound;
  if (value->QueryFault) return value->QueryFault;
  if (value->VanishOnQuery) {
    // Any query sets this off, a size query included. The removal leaves value dangling, so the
    // function must return at once.
    node->RemoveValue(name);
    return kErrorFileNotFound;
  }
  if (const int32_t code = CopyData(*value, data, dataBytes)) return code;
  if (type) *type = value->Type;
  // A size query is what a careful reader makes first; growing now makes its read see the change.
  if (!data && dataBytes && value->GrowTimes > 0) {
    // CopyData has already given out the old size. With 4 bytes held and GrowBy 8, the caller
    // learns 4, and its read into a 4-byte buffer then gets kErrorMoreData and 12.
    --value->GrowTimes;
    value->Data.resize(value->Data.size() + value->GrowBy);
    if (value->HasReportedSize) value->ReportedSize += value->GrowBy;
  }
  return kErrorSuccess;
}

int32_t TMemRegistry::QueryLastWriteTime(TRegHandle key, int64_t& fileTime) {
  std::lock_guard lock(FLock);
  Count("QueryLastWriteTime");
  TNode* node = nullptr;
  if (const int32_t code = Resolve(key, kKeyQueryValue, node)) return code;
  // Only SetLastWriteTime changes this time; writing a value or adding a subkey does not.
  fileTime = node->LastWrite;
  return kErrorSuccess;
}

int32_t TMemRegistry::SetValue(TRegHandle key, std::string_view name, uint32_t type, const uint8_t* data,
                               uint32_t dataBytes) {
  std::lock_guard lock(FLock);
  Count("SetValue");
  TNode* node = nullptr;
  if (const int32_t code = Resolve(key, kKeySetValue, node)) return code;
  // Null data with a size of 0 is accepted and stores an empty value.
  if (!data && dataBytes) return kErrorInvalidParameter;
  node->PutValue(name, type, data ? std::vector<uint8_t>(data, data + dataBytes) : std::vector<uint8_t>());
  return kErrorSuccess;
}

}  // namespace hx
