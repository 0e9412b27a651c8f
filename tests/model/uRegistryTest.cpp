// The key-object layer on the fake registry: the typed reads and the one write.
#include <gtest/gtest.h>

#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/uRegKey.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// The full name is what the fake registry takes. The key objects open the same key by its path
// below the root, "Software\\Test".
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Test";

class KeyLayer : public testing::Test {
protected:
  // The registry is declared before the key object that points to it, so it is destroyed after it.
  TMemRegistry mem;
  TRegistry reg{TRegRootKey::LocalMachine, &mem};
};

TEST_F(KeyLayer, ReadsStringsOfBothTextTypesUnexpandedAndUpToTheFirstNul) {
  mem.SetStringValue(kKey, "Plain", "C:\\Program Files\\X");
  mem.SetStringValue(kKey, "Expand", "%SystemRoot%\\x.dll", kRegExpandSz);
  const std::u16string withTail = u"abc\0def";
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(withTail.data()),
                             reinterpret_cast<const uint8_t*>(withTail.data()) + withTail.size() * 2);
  mem.SetValueBytes(kKey, "Tail", kRegSz, bytes);
  mem.SetValueBytes(kKey, "Odd", kRegSz, {'a', 0, 'b'});  // three bytes: the odd one is dropped
  ASSERT_TRUE(reg.OpenKeyReadOnly("software\\test"));
  EXPECT_EQ(reg.ReadString("Plain"), "C:\\Program Files\\X");
  EXPECT_EQ(reg.ReadString("expand"), "%SystemRoot%\\x.dll");
  EXPECT_EQ(reg.ReadString("Tail"), "abc");
  EXPECT_EQ(reg.ReadString("Odd"), "a");
  // A missing string reads as empty without an error, so only ValueExists can tell it from a value
  // that is really empty.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_TRUE(reg.ValueExists("PLAIN"));
  EXPECT_FALSE(reg.ValueExists("Missing"));
}

TEST_F(KeyLayer, WrongTypesRaiseWithTheValueName) {
  mem.SetDwordValue(kKey, "Number", 42);
  mem.SetStringValue(kKey, "Text", "42");
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
  EXPECT_EQ(reg.ReadInteger("Number"), 42);
  // The exception is caught by hand because its message is checked too; FAIL covers the case that
  // nothing is thrown.
  try {
    reg.ReadString("Number");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("\"Number\""), std::string::npos) << e.Message();
  }
  EXPECT_THROW(reg.ReadInteger("Text"), Exception);
  // Unlike a string, a missing number raises, since no number could stand for "not there".
  EXPECT_THROW(reg.ReadInteger("Missing"), Exception);
}

TEST_F(KeyLayer, NegativeAndHighDwordsReadAsSigned) {
  // All 32 bits set is the largest unsigned value and reads as -1 when signed.
  mem.SetDwordValue(kKey, "All", 0xFFFFFFFFu);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
  EXPECT_EQ(reg.ReadInteger("All"), -1);
}

TEST_F(KeyLayer, AStringThatGrowsWhileReadIsStillRead) {
  mem.SetStringValue(kKey, "Growing", "abc");
  mem.GrowValueOnQuery(kKey, "Growing", 2);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
  // Only the start is compared, because the growth adds bytes after the text that was stored.
  EXPECT_EQ(reg.ReadString("Growing").substr(0, 3), "abc");
}

// The one reader every value read by name goes through: the scanner, Find in Registry and the
// .reg writer rely on its retries and on outputs left alone when it fails.
TEST(ReadRegValue, RetriesWhileTheValueGrowsAndLeavesOutputsAloneOnFailure) {
  TMemRegistry mem;
  mem.SetValueBytes(kKey, "Grows7", kRegBinary, {1});
  // This value grows on every attempt but the last, which therefore succeeds. The next one grows
  // on all of them and has to fail.
  mem.GrowValueOnQuery(kKey, "Grows7", kRegValueReadAttempts - 1);
  mem.SetValueBytes(kKey, "Grows8", kRegBinary, {1});
  mem.GrowValueOnQuery(kKey, "Grows8", kRegValueReadAttempts);
  mem.SetValueBytes(kKey, "Huge", kRegBinary, {1});
  // Only the reported size is one byte over the limit, so the refusal is tested without storing
  // that much data.
  mem.SetValueReportedSize(kKey, "Huge", kMaxRegValueBytes + 1);
  mem.SetValueBytes(kKey, "Denied", kRegBinary, {1});
  mem.FailQueryValue(kKey, "Denied", 5);
  mem.SetValueBytes(kKey, "Empty", kRegNone, {});
  TRegKey key;
  ASSERT_EQ(TRegKey::Open(mem, mem.Root(TRegRootKey::LocalMachine), "Software\\Test", kKeyRead, key), 0);

  // The outputs start with values that no read here returns, so a later check can tell whether
  // they were touched.
  uint32_t type = 99;
  std::vector<uint8_t> data{9};
  ASSERT_EQ(ReadRegValue(mem, key.Handle(), "Grows7", type, data), 0);
  EXPECT_EQ(type, kRegBinary);
  // The value starts with one byte and each growth adds two, once for every attempt before the
  // last.
  EXPECT_EQ(data.size(), 1u + 2 * (kRegValueReadAttempts - 1));
  // The buffer still holds the bytes of the read before, so an empty value has to clear it and not
  // just leave it alone.
  ASSERT_EQ(ReadRegValue(mem, key.Handle(), "Empty", type, data), 0);
  EXPECT_EQ(type, kRegNone);
  EXPECT_TRUE(data.empty());

  // These are Windows error codes: 234 is more data available, 8 not enough memory, 5 access
  // denied and 2 not found.
  const struct {
    const char* Name;
    int32_t Code;
  } failures[] = {{"Grows8", 234}, {"Huge", 8}, {"Denied", 5}, {"Missing", 2}};
  for (const auto& failure : failures) {
    // Both outputs are set again for each failure, so one that overwrites them can't affect the
    // check of the next.
    type = 99;
    data = {9};
    EXPECT_EQ(ReadRegValue(mem, key.Handle(), failure.Name, type, data), failure.Code) << failure.Name;
    EXPECT_EQ(type, 99u) << failure.Name;
    EXPECT_EQ(data, std::vector<uint8_t>{9}) << failure.Name;
  }
}

TEST_F(KeyLayer, KeyNamesComeInEnumerationOrderAndHandlesAreReleased) {
  for (const char* name : {"Zeta", "alpha", "Beta"}) mem.AddKey(std::string(kKey) + "\\" + name);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
  // The names come back in the order they were added; this layer doesn't sort them.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Zeta", "alpha", "Beta"}));
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Missing"));
  // A failed open also lets go of the key that was open before, so later calls can't go on reading
  // the old one. The handle count shows that it was really closed.
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_EQ(mem.OpenHandleCount(), 0u);
}

TEST_F(KeyLayer, TheWriteCreatesTheKeyAndStoresATerminatedString) {
  TRegistry user(TRegRootKey::CurrentUser, &mem);
  const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
  // Without the create flag a missing key is just reported as false; the next call, with the flag,
  // creates the whole path.
  EXPECT_FALSE(user.OpenKey(path, false));
  ASSERT_TRUE(user.OpenKey(path, true));
  user.WriteString("LastKey", "Computer\\HKEY_LOCAL_MACHINE\\Software\\\xC3\x9F");
  user.CloseKey();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // The value is read from the fake registry itself, so the stored bytes are checked and not what
  // the key object would make of them.
  ASSERT_TRUE(mem.GetValue("HKEY_CURRENT_USER\\" + path, "LastKey", type, data));
  EXPECT_EQ(type, kRegSz);
  const std::u16string expected = u"Computer\\HKEY_LOCAL_MACHINE\\Software\\\u00DF";
  // Each UTF-16 unit takes two bytes, and the one extra unit is the terminator, whose two zero
  // bytes are checked below.
  ASSERT_EQ(data.size(), (expected.size() + 1) * 2);
  EXPECT_EQ(Utf16ToUtf8(reinterpret_cast<const char16_t*>(data.data()), expected.size()), Utf16ToUtf8(expected));
  EXPECT_EQ(data[data.size() - 1], 0);
  EXPECT_EQ(data[data.size() - 2], 0);
}

TEST_F(KeyLayer, AKeyThatRefusesWritesRaisesOnWrite) {
  mem.AddKey("HKEY_CURRENT_USER\\Locked");
  mem.FailOpenForWrite("HKEY_CURRENT_USER\\Locked", 5);
  TRegistry user(TRegRootKey::CurrentUser, &mem);
  // The refused open returns false and doesn't raise. A caller that ignores the result meets the
  // error at the write, which raises and so can't be lost silently.
  EXPECT_FALSE(user.OpenKey("Locked", true));
  EXPECT_THROW(user.WriteString("LastKey", "x"), Exception);
}

}  // namespace
}  // namespace hx
