// The fake registry keeps the Win32 buffer and error rules the walkers are written against.
#include <gtest/gtest.h>

#include "platform/memory/uMemRegistry.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"

namespace hx {
namespace {

class MemRegistry : public testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so keys, faults and open handles do not carry
  // over from one to the next.
  TMemRegistry reg;
  TRegHandle Open(std::string_view path) {
    TRegHandle key = 0;
    // EXPECT rather than ASSERT, because ASSERT can only stand in a function that returns void.
    // The caller owns the returned handle and has to close it.
    EXPECT_EQ(reg.OpenKey(reg.Root(TRegRootKey::CurrentUser), path, kKeyRead, key), kErrorSuccess);
    return key;
  }
};

TEST_F(MemRegistry, EnumerationFollowsAdditionOrderAndEndsWith259) {
  reg.AddKey("HKEY_CURRENT_USER\\T\\b");
  reg.AddKey("HKEY_CURRENT_USER\\T\\A");
  // Added as T and opened as t: key names match without regard to case.
  const TRegHandle key = Open("t");
  std::string name;
  EXPECT_EQ(reg.EnumKey(key, 0, 512, name), kErrorSuccess);
  EXPECT_EQ(name, "b");
  EXPECT_EQ(reg.EnumKey(key, 1, 512, name), kErrorSuccess);
  EXPECT_EQ(name, "A");
  EXPECT_EQ(reg.EnumKey(key, 2, 512, name), kErrorNoMoreItems);
  reg.CloseKey(key);
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST_F(MemRegistry, ValueBuffersFollowRegEnumValueAndRegQueryValueEx) {
  reg.SetStringValue("HKEY_CURRENT_USER\\T", "Name", "abc");  // 8 bytes with the terminator
  const TRegHandle key = Open("T");
  std::string name;
  uint32_t type = 0;
  uint8_t data[16] = {};
  // The count goes in as the buffer's capacity and comes out as the value's size. 4 is too small,
  // so the call fails but still reports the 8 bytes needed; the capacity must be set again before
  // the next call.
  uint32_t bytes = 4;
  EXPECT_EQ(reg.EnumValue(key, 0, 16384, name, &type, data, &bytes), kErrorMoreData);
  EXPECT_EQ(bytes, 8u);
  bytes = sizeof data;
  EXPECT_EQ(reg.EnumValue(key, 0, 16384, name, &type, data, &bytes), kErrorSuccess);
  EXPECT_EQ(name, "Name");
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(bytes, 8u);
  // A name that does not fit (4 units + terminator > 4) gives 234 without a size.
  EXPECT_EQ(reg.EnumValue(key, 0, 4, name, nullptr, nullptr, nullptr), kErrorMoreData);

  // Without a buffer the call only asks for the size, so a capacity of 0 still succeeds.
  bytes = 0;
  EXPECT_EQ(reg.QueryValue(key, "name", &type, nullptr, &bytes), kErrorSuccess);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(reg.QueryValue(key, "missing", &type, nullptr, &bytes), kErrorFileNotFound);
  reg.CloseKey(key);
}

TEST_F(MemRegistry, FaultsArriveWhereTheyWereSet) {
  reg.SetStringValue("HKEY_CURRENT_USER\\T", "Grows", "abc");
  reg.SetStringValue("HKEY_CURRENT_USER\\T", "Goes", "abc");
  reg.AddKey("HKEY_CURRENT_USER\\T\\Locked");
  reg.FailOpen("HKEY_CURRENT_USER\\T\\Locked", kErrorAccessDenied);
  reg.GrowValueOnQuery("HKEY_CURRENT_USER\\T", "Grows", 1);
  reg.VanishValueOnQuery("HKEY_CURRENT_USER\\T", "Goes");
  // Only index 1 fails, with error 6: index 0 still reads, as in a walk that breaks off midway.
  reg.FailEnumValues("HKEY_CURRENT_USER\\T", 1, 6);

  const TRegHandle key = Open("T");
  TRegHandle locked = 0;
  EXPECT_EQ(reg.OpenKey(key, "Locked", kKeyRead, locked), kErrorAccessDenied);
  EXPECT_EQ(locked, 0u);

  uint32_t type = 0, bytes = 0;
  ASSERT_EQ(reg.QueryValue(key, "Grows", &type, nullptr, &bytes), kErrorSuccess);
  std::vector<uint8_t> data(bytes);
  // The size query said 8, but the value has grown by one UTF-16 unit by the time of this read: (3
  // + 1 + 1) units of 2 bytes make the 10 now asked for. A caller has to enlarge its buffer and
  // try again.
  EXPECT_EQ(reg.QueryValue(key, "Grows", &type, data.data(), &bytes), kErrorMoreData);
  EXPECT_EQ(bytes, 10u);

  EXPECT_EQ(reg.QueryValue(key, "Goes", &type, nullptr, &bytes), kErrorFileNotFound);

  std::string name;
  EXPECT_EQ(reg.EnumValue(key, 0, 16384, name, nullptr, nullptr, nullptr), kErrorSuccess);
  EXPECT_EQ(reg.EnumValue(key, 1, 16384, name, nullptr, nullptr, nullptr), 6);
  reg.CloseKey(key);
}

TEST_F(MemRegistry, NamesAreKeptUnitForUnit) {
  // An unpaired surrogate and line-break characters can occur in a registry name, so they must
  // come back exactly, neither replaced nor trimmed.
  const std::string lone = Utf16ToUtf8(u"\xD800" u"x\r\n");
  reg.SetDwordValue("HKEY_CURRENT_USER\\T\\" + lone, "", 7);
  const TRegHandle key = Open("T");
  std::string name;
  ASSERT_EQ(reg.EnumKey(key, 0, 512, name), kErrorSuccess);
  EXPECT_EQ(name, lone);
  reg.CloseKey(key);
  EXPECT_TRUE(reg.KeyExists("hkey_current_user\\t\\" + lone));
}

}  // namespace
}  // namespace hx
