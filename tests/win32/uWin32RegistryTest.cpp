// The registry interface over the real (Wine) registry: the codes, sizes and orders the
// scanners and the key-object layer rely on. Fixture keys are written with raw Win32 calls,
// so a fault in the code under test cannot hide itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "platform/uPlatform.h"
#include "platform/uRegKey.h"
#include "platform/uWinErrors.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::TTestRegKey;
using test::Wide;

// The longest value name the registry allows, 16383 units, plus the terminator. HardValues holds a
// name of exactly that length.
constexpr uint32_t kNameChars = 16384;

// Goes through push_back so that zero bytes are kept; 0xFF becomes a negative char but the same
// byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// UTF-16 LE bytes of a wide text, without a terminator.
std::string Utf16(std::wstring_view text) {
  // The length is in bytes: three letters give six. Zeros inside the view are kept, so callers add
  // a terminator by making the view one unit longer.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

int64_t SystemNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. The
  // result counts 100 ns ticks, the same scale as last write times.
  return static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// key.
class Win32Registry : public ::testing::Test {
protected:
  IRegistry& FReg = Registry();
  TTestRegKey FKey;

  // The test key (or a path below it) opened through the interface.
  TRegKey Open(const std::string& below = {}, uint32_t access = kKeyRead) {
    TRegKey key;
    std::string path = FKey.Path() + (below.empty() ? "" : "\\" + below);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failure the test goes on with the key as the call left it.
    EXPECT_EQ(TRegKey::Open(FReg, FReg.Root(TRegRootKey::CurrentUser), path, access, key), kErrorSuccess) << path;
    return key;
  }
};

TEST_F(Win32Registry, SubkeysEnumerateByIndexUntilNoMoreItems) {
  // Written out of order and in mixed case to show the sorting. The last path makes two keys, but
  // only gamma is a direct subkey and may be listed.
  for (const wchar_t* name : {L"beta", L"Alpha", L"gamma\\deeper"}) FKey.AddSubkey(name);
  TRegKey key = Open();
  std::vector<std::string> names;
  std::string name;
  uint32_t index = 0;
  int32_t code = kErrorSuccess;
  // The first code other than success ends the loop and is checked afterwards, so an early error
  // cannot pass for the end of the list.
  while ((code = FReg.EnumKey(key.Handle(), index, 512, name)) == kErrorSuccess) {
    names.push_back(name);
    ++index;
  }
  EXPECT_EQ(code, kErrorNoMoreItems);
  // The registry keeps subkeys sorted by name, ignoring case.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // A marker value: calls that fail must leave the caller's name as it was.
  name = "kept";
  EXPECT_EQ(FReg.EnumKey(key.Handle(), 100, 512, name), kErrorNoMoreItems);
  EXPECT_EQ(name, "kept");
  // A name buffer counts the terminator: "Alpha" needs 6 units.
  EXPECT_EQ(FReg.EnumKey(key.Handle(), 0, 5, name), kErrorMoreData);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(FReg.EnumKey(key.Handle(), 0, 6, name), kErrorSuccess);
  EXPECT_EQ(name, "Alpha");
}

// Holds a value both as written and as read back, so the two sides compare field by field.
struct TRawValue {
  std::wstring Name;
  DWORD Type;
  std::string Data;
};

// Every type, odd sizes, the unnamed value and names that only survive an exact conversion.
std::vector<TRawValue> HardValues() {
  // The explicit lengths count the terminator, as 8 for "default", and keep zeros inside a text
  // that a plain literal would end at. The multi-string goes on after its double zero, the odd
  // string has three bytes and so half a unit, and the short dword has two bytes instead of four.
  // The lone surrogates, D800 in a name and DC01 in data, are not valid UTF-16 and come back only
  // if the conversion keeps them.
  return {
      {L"", REG_SZ, Utf16(std::wstring(L"default", 8))},
      {L"expand", REG_EXPAND_SZ, Utf16(std::wstring(L"%SystemRoot%\\x", 15))},
      {L"empty binary", REG_BINARY, ""},
      {L"binary", REG_BINARY, Bytes({0x00, 0xFF, 0x10})},
      {L"dword", REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {L"short dword", REG_DWORD, Bytes({0x01, 0x02})},
      {L"qword", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {L"multi", REG_MULTI_SZ, Utf16(std::wstring(L"a\0\0b\0\0", 6))},
      {L"none", REG_NONE, Bytes({0x7F})},
      {L"unknown type", 0x12345, Bytes({0x42})},
      {L"odd string", REG_SZ, Bytes({'a', 0, 'b'})},
      {L"Stra\u00DFe \u20AC \U0001F600", REG_SZ, Utf16(std::wstring(L"\u00E9", 2))},
      {std::wstring(1, wchar_t(0xD800)) + L"lone", REG_SZ, Utf16(std::wstring{wchar_t(0xDC01), 0})},
      {L"line\r\nbreak \"quoted\" back\\slash", REG_SZ, ""},
      {std::wstring(16383, L'n'), REG_DWORD, Bytes({1, 0, 0, 0})},
  };
}

// Windows lists values in the order they were written and Wine by name: callers may rely on
// each value coming exactly once, in the same order every time, but not on which order.
TEST_F(Win32Registry, ValuesEnumerateOnceEachWithTheirTypesAndExactBytes) {
  const std::vector<TRawValue> values = HardValues();
  for (const TRawValue& v : values) test::SetRawValue(FKey.Handle(), v.Name, v.Type, v.Data);
  TRegKey key = Open();

  auto enumerate = [&] {
    std::vector<TRawValue> listed;
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data(64);
    for (uint32_t index = 0;; ++index) {
      // Carries the capacity in and the used length out, so it is set again for each index. The 64
      // bytes are enough, as the longest data here is the 30 bytes of the expand string.
      uint32_t bytes = static_cast<uint32_t>(data.size());
      const int32_t code = FReg.EnumValue(key.Handle(), index, kNameChars, name, &type, data.data(), &bytes);
      if (code != kErrorSuccess) {
        // The list may end only with this code; any other one fails the test instead of looking
        // like a short list.
        EXPECT_EQ(code, kErrorNoMoreItems);
        return listed;
      }
      // Cut to the reported length, because the buffer still holds bytes of earlier, longer values
      // behind it.
      listed.push_back({Wide(name), type, std::string(data.begin(), data.begin() + bytes)});
    }
  };
  const std::vector<TRawValue> listed = enumerate();
  // Equal counts, together with finding each of the distinct names below, rule out both missing
  // and repeated values.
  ASSERT_EQ(listed.size(), values.size());
  const std::vector<TRawValue> again = enumerate();
  // Compared position by position: a second pass has to give the same order, whatever that order
  // is.
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(again[i].Name, listed[i].Name);

  for (const TRawValue& v : values) {
    // Cut to 40 units so that the 16383-unit name does not flood a failure message.
    SCOPED_TRACE(test::Utf8(v.Name.substr(0, 40)));
    // Looked up by name, since the position in the list is not fixed.
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const TRawValue& l) { return l.Name == v.Name; });
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->Type, v.Type);
    EXPECT_EQ(found->Data, v.Data);

    const std::string name = test::Utf8(v.Name);
    uint32_t type = 0;
    uint32_t size = 0;
    // A null buffer asks for type and size only, and has to succeed rather than report more data.
    ASSERT_EQ(FReg.QueryValue(key.Handle(), name, &type, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(type, v.Type);
    EXPECT_EQ(size, v.Data.size());
    // One byte more than needed, so that data() is not null for the empty values; null would turn
    // the read into another size query. The size passed on is still the exact one, which tests an
    // exact fit.
    std::vector<uint8_t> queried(size + 1);
    ASSERT_EQ(FReg.QueryValue(key.Handle(), name, nullptr, queried.data(), &size), kErrorSuccess);
    EXPECT_EQ(std::string(queried.begin(), queried.begin() + size), v.Data);
  }
  std::string name = "kept";
  // The count itself is the first index past the end. Type, data and size may all be null.
  EXPECT_EQ(FReg.EnumValue(key.Handle(), static_cast<uint32_t>(values.size()), kNameChars, name, nullptr, nullptr,
                           nullptr),
            kErrorNoMoreItems);
  EXPECT_EQ(name, "kept");
}

TEST_F(Win32Registry, TooSmallBuffersReportMoreDataAndTheSizeNeededOnlyForData) {
  const std::string big(300, '\x5A');
  // 300 bytes, well above the 16 and 10 byte buffers offered below.
  test::SetRawValue(FKey.Handle(), L"big", REG_BINARY, big);
  TRegKey key = Open();

  std::string name = "kept";
  uint32_t type = 0;
  std::vector<uint8_t> data(16);
  uint32_t bytes = static_cast<uint32_t>(data.size());
  // The 16 offered bytes are too few, so the size comes back as 300 while the name stays
  // untouched, even though it would have fitted.
  ASSERT_EQ(FReg.EnumValue(key.Handle(), 0, kNameChars, name, &type, data.data(), &bytes), kErrorMoreData);
  EXPECT_EQ(bytes, big.size());
  EXPECT_EQ(name, "kept");

  // Grown to the size reported, the same index reads.
  data.resize(bytes);
  ASSERT_EQ(FReg.EnumValue(key.Handle(), 0, kNameChars, name, &type, data.data(), &bytes), kErrorSuccess);
  EXPECT_EQ(name, "big");
  EXPECT_EQ(type, static_cast<uint32_t>(REG_BINARY));
  EXPECT_EQ(std::string(data.begin(), data.end()), big);

  // A name that does not fit ("big" needs 4 units) says nothing about the data.
  name = "kept";
  bytes = static_cast<uint32_t>(data.size());
  EXPECT_EQ(FReg.EnumValue(key.Handle(), 0, 3, name, &type, data.data(), &bytes), kErrorMoreData);
  EXPECT_EQ(bytes, data.size());
  EXPECT_EQ(name, "kept");

  // Without a data buffer only the size comes back.
  bytes = 0;
  ASSERT_EQ(FReg.EnumValue(key.Handle(), 0, kNameChars, name, &type, nullptr, &bytes), kErrorSuccess);
  EXPECT_EQ(bytes, big.size());

  // QueryValue follows the same rule as EnumValue: 10 goes in, 300 comes out along with the code
  // for more data.
  uint32_t size = 10;
  std::vector<uint8_t> small(10);
  EXPECT_EQ(FReg.QueryValue(key.Handle(), "big", &type, small.data(), &size), kErrorMoreData);
  EXPECT_EQ(size, big.size());

  // Marker values: for a missing value neither size nor type may be written.
  size = 7;
  type = 99;
  EXPECT_EQ(FReg.QueryValue(key.Handle(), "missing", &type, nullptr, &size), kErrorFileNotFound);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(type, 99u);
}

TEST_F(Win32Registry, LastWriteTimeIsTheKeysAndMovesWhenAValueIsWritten) {
  // Taken before the key exists, as the lower bound for its creation time.
  const int64_t before = SystemNow();
  // Stays open for the raw write below, while the time is read through a separate handle.
  UniqueRegKey sub = FKey.AddSubkey(L"timed");
  TRegKey key = Open("timed");
  int64_t created = 0;
  ASSERT_EQ(FReg.QueryLastWriteTime(key.Handle(), created), kErrorSuccess);
  // One second in ticks of 100 ns.
  constexpr int64_t kSecond = 10'000'000;
  // Two seconds of slack on either side allow for the coarse steps of the clocks compared.
  EXPECT_GE(created, before - 2 * kSecond);
  EXPECT_LE(created, SystemNow() + 2 * kSecond);

  ::Sleep(50);
  // The pause before this write spans more than one tick of the system clock, usually about 16 ms,
  // so the new time can be strictly later than the first.
  test::SetRawValue(sub.get(), L"v", REG_DWORD, Bytes({1, 0, 0, 0}));
  int64_t written = 0;
  // Asked through the handle opened before the write, so the time must be read afresh and not
  // remembered from the open.
  ASSERT_EQ(FReg.QueryLastWriteTime(key.Handle(), written), kErrorSuccess);
  EXPECT_GT(written, created);
}

TEST_F(Win32Registry, OpenReportsMissingAndDeniedKeysAndLeavesTheHandleAlone) {
  // A local guard ends before the fixture's FKey, so the subkey has its DACL back by the time the
  // test key is deleted.
  test::TDeniedRegKey denied(FKey, L"denied");
  const TRegHandle root = FReg.Root(TRegRootKey::CurrentUser);
  // A marker that neither refused open may overwrite; it is checked once after both.
  TRegHandle handle = 12345;
  EXPECT_EQ(FReg.OpenKey(root, FKey.Path() + "\\denied", kKeyRead, handle), kErrorAccessDenied);
  EXPECT_EQ(FReg.OpenKey(root, FKey.Path() + "\\missing", kKeyRead, handle), kErrorFileNotFound);
  EXPECT_EQ(handle, 12345u);

  // Its parent still lists it: a walk meets the key and is refused only when it opens it.
  TRegistry reg(TRegRootKey::CurrentUser);
  ASSERT_TRUE(reg.OpenKeyReadOnly(FKey.Path()));
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"denied"}));
  // At this layer a refused open is a false result, not an exception.
  EXPECT_FALSE(reg.OpenKeyReadOnly(FKey.Path() + "\\denied"));
}

TEST_F(Win32Registry, RootsAreSharedAndNeverClosed) {
  const TRegRootKey roots[] = {TRegRootKey::ClassesRoot, TRegRootKey::CurrentUser, TRegRootKey::LocalMachine,
                               TRegRootKey::Users, TRegRootKey::CurrentConfig};
  for (TRegRootKey root : roots) {
    const TRegHandle handle = FReg.Root(root);
    EXPECT_TRUE(FReg.IsRoot(handle));
    // Closing a root must have no effect, which the enumeration that follows on the same handle
    // proves.
    FReg.CloseKey(handle);
    std::string name;
    // Index 0 only has to succeed, so the test relies on each root having at least one subkey but
    // not on its name.
    EXPECT_EQ(FReg.EnumKey(handle, 0, 512, name), kErrorSuccess) << "root " << static_cast<int>(root);
  }
  // An empty path opens the parent itself; for a root that is the root again.
  TRegKey again;
  ASSERT_EQ(TRegKey::Open(FReg, FReg.Root(TRegRootKey::CurrentUser), "", kKeyRead, again), kErrorSuccess);
  // Closing this key must not close the shared root either; the open just below goes through the
  // same root and would fail.
  again.Close();
  TRegKey key = Open();
  EXPECT_FALSE(FReg.IsRoot(key.Handle()));
}

TEST_F(Win32Registry, CreateAndSetValueWriteWhatRawReadsFind) {
  TRegHandle created{};
  // Neither level exists yet, so a single call has to create both.
  ASSERT_EQ(FReg.CreateKey(FReg.Root(TRegRootKey::CurrentUser), FKey.Path() + "\\one\\two", kKeyAllAccess, created),
            kErrorSuccess);
  TRegKey key(FReg, created);
  // "hi" with its terminator in UTF-16 LE: three units, six bytes.
  const uint8_t data[] = {'h', 0, 'i', 0, 0, 0};
  ASSERT_EQ(FReg.SetValue(key.Handle(), "LastKey", kRegSz, data, sizeof data), kErrorSuccess);

  wchar_t read[16] = {};
  DWORD size = sizeof read;
  DWORD type = 0;
  // Read back with a plain Win32 call, so that an error made alike in writing and reading cannot
  // cancel out. RRF_RT_ANY accepts any type, which leaves the type to the check below.
  ASSERT_EQ(::RegGetValueW(FKey.Handle(), L"one\\two", L"LastKey", RRF_RT_ANY, &type, read, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof data);
  EXPECT_EQ(std::wstring(read), L"hi");
}

TEST_F(Win32Registry, KeyObjectLayerReadsTheRealRegistry) {
  // Four letters and the terminator make 5 units. ReadString has to drop the terminator and give
  // the accented letter as the two UTF-8 bytes C3 A9.
  test::SetRawValue(FKey.Handle(), L"text", REG_SZ, Utf16(std::wstring(L"caf\u00E9", 5)));
  // The variable must come back as written, not replaced by the folder it stands for.
  test::SetRawValue(FKey.Handle(), L"expand", REG_EXPAND_SZ, Utf16(std::wstring(L"%TEMP%\\a", 9)));
  // Little-endian bytes 49 10 00 00 are 0x1049, which is 4169.
  test::SetRawValue(FKey.Handle(), L"number", REG_DWORD, Bytes({0x49, 0x10, 0, 0}));
  FKey.AddSubkey(L"b");
  FKey.AddSubkey(L"A");

  TRegistry reg(TRegRootKey::CurrentUser);
  ASSERT_TRUE(reg.OpenKeyReadOnly(FKey.Path()));
  EXPECT_TRUE(reg.ValueExists("text"));
  EXPECT_FALSE(reg.ValueExists("missing"));
  EXPECT_EQ(reg.ReadString("text"), "caf\xC3\xA9");
  EXPECT_EQ(reg.ReadString("expand"), "%TEMP%\\a");
  // A missing value reads as empty text, while a value of the wrong type throws, as the two checks
  // further down show.
  EXPECT_EQ(reg.ReadString("missing"), "");
  EXPECT_EQ(reg.ReadInteger("number"), 4169);
  EXPECT_THROW(reg.ReadString("number"), Exception);
  EXPECT_THROW(reg.ReadInteger("text"), Exception);
  // Sorted without regard to case, although b was created first.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"A", "b"}));

  TRegistry writer(TRegRootKey::CurrentUser);
  // The second argument allows creation: neither Applets nor Regedit exists below the test key
  // yet.
  ASSERT_TRUE(writer.OpenKey(FKey.Path() + "\\Applets\\Regedit", true));
  writer.WriteString("LastKey", "HKEY_CURRENT_USER\\Software");
  // The path counts from the root again, although reg already has the test key open, and the
  // second object must see what the first one wrote.
  ASSERT_TRUE(reg.OpenKeyReadOnly(FKey.Path() + "\\Applets\\Regedit"));
  EXPECT_EQ(reg.ReadString("LastKey"), "HKEY_CURRENT_USER\\Software");
}

}  // namespace
}  // namespace hx
