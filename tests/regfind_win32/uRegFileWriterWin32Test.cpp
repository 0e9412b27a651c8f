// The .reg files against the reader that matters: Wine's own regedit imports them into the
// real (Wine) registry, and the tree is read back with plain Win32 calls.
#include "tests/win32/uWin32Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/uUtil.h"
#include "regfind/uRegFileWriter.h"
#include "tests/support/uHardInputs.h"

namespace hx {
namespace {

using namespace std::string_literals;
using test::Utf8;


struct TValueRef {
  std::string Key;  // relative to the test key, as ReadTree names it
  std::string Name;
};

// The tree without some keys (each with everything below it) and some single values.
std::vector<std::string> Without(const std::vector<std::string>& tree, const std::vector<std::string>& keys,
                                 const std::vector<TValueRef>& values = {}) {
  std::vector<std::string> kept;
  std::string key;
  bool skipping = false;
  for (const std::string& line : tree) {
    if (line.front() == '[') {
      key = line.substr(1, line.size() - 2);
      skipping = false;
      for (const std::string& gone : keys)
        if (key == gone || key.rfind(gone + "\\", 0) == 0) skipping = true;
    }
    bool dropped = skipping;
    for (const TValueRef& value : values)
      if (key == value.Key && line.rfind("  \"" + value.Name + "\"|", 0) == 0) dropped = true;
    if (!dropped) kept.push_back(line);
  }
  return kept;
}

// Wine's regedit, started by its full path so that nothing in the current folder shadows it.
// It exits with 0 even for a file it could not read: the caller reads the registry back.
void ImportWithRegedit(const std::string& file) {
  wchar_t windows[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  const std::wstring exe = std::wstring(windows, length) + L"\\regedit.exe";
  std::wstring commandLine = L"\"" + exe + L"\" /s \"" + test::Wide(file) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started))
      << ::GetLastError();
  UniqueKernelHandle process(started.hProcess);
  UniqueKernelHandle thread(started.hThread);
  ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  ASSERT_TRUE(::GetExitCodeProcess(process.get(), &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

std::string Utf16Bytes(std::wstring_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::string Dword(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

class RegFileWriterWin32Test : public ::testing::Test {
protected:
  test::TTestRegKey FRoot;
  test::TTestFolder FFolder;
  TRegHitList FHits;
  TRegFileNames FFiles = RegFilePair(Utf8(FFolder / L"Test.reg"), true);

  std::string Full(const std::wstring& relative) const {
    return "HKEY_CURRENT_USER\\" + FRoot.Path() + (relative.empty() ? "" : "\\" + Utf8(relative));
  }
  void AddHit(TRegHitKind kind, const std::wstring& key, const std::wstring& valueName, const std::string& reason) {
    auto hit = std::make_unique<TRegHit>();
    hit->Kind = kind;
    hit->KeyPath = Full(key);
    hit->ValueName = Utf8(valueName);
    hit->Rating = rrLeftover;
    hit->Reason = reason;
    hit->Checked = true;
    FHits.push_back(std::move(hit));
  }
  std::vector<std::string> Tree() const { return test::ReadRegistryTree(FRoot.Handle()); }
};

TEST_F(RegFileWriterWin32Test, BackupPutsBackEveryTypeAndRemovalTakesOnlyTheListedEntries) {
  {
    UniqueRegKey app = FRoot.AddSubkey(L"App");
    test::SetRawValue(app.get(), L"", REG_SZ, Utf16Bytes(L"Default text"s + L'\0'));
    test::SetRawValue(app.get(), L"Sz", REG_SZ, Utf16Bytes(L"C:\\Program Files\\App \"quoted\" \u00e9\u2713"s + L'\0'));
    test::SetRawValue(app.get(), L"Lines", REG_SZ, Utf16Bytes(L"one\r\ntwo"s + L'\0'));
    test::SetRawValue(app.get(), L"Expand", REG_EXPAND_SZ, Utf16Bytes(L"%TEMP%\\app"s + L'\0'));
    test::SetRawValue(app.get(), L"Multi", REG_MULTI_SZ, Utf16Bytes(L"a\0bc\0\0"s));
    test::SetRawValue(app.get(), L"Dword", REG_DWORD, Dword(0xFFFFFFFEu));
    test::SetRawValue(app.get(), L"Qword", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x80"s);
    std::string binary;
    for (int i = 0; i < 100; ++i) binary += static_cast<char>(i * 7);
    test::SetRawValue(app.get(), L"Binary", REG_BINARY, binary);
    test::SetRawValue(app.get(), std::wstring(100, L'n'), REG_BINARY, binary.substr(0, 30));
    test::SetRawValue(app.get(), L"None", REG_NONE, "\x00\x01\x02"s);
    test::SetRawValue(app.get(), L"Empty none", REG_NONE, "");
    test::SetRawValue(app.get(), L"Short dword", REG_DWORD, "\x01\x02"s);
    test::SetRawValue(app.get(), L"back\\slash", REG_SZ, Utf16Bytes(L"1"s + L'\0'));
    test::SetRawValue(app.get(), L"quo\"te", REG_SZ, Utf16Bytes(L"2"s + L'\0'));
    test::SetRawValue(app.get(), L"a=b", REG_SZ, Utf16Bytes(L"3"s + L'\0'));
    UniqueRegKey deep = FRoot.AddSubkey(L"App\\Sub B\\Deep");
    test::SetRawValue(deep.get(), L"Level", REG_DWORD, Dword(3));
    UniqueRegKey bracket = FRoot.AddSubkey(L"App\\sub a]x");
    test::SetRawValue(bracket.get(), L"v", REG_SZ, Utf16Bytes(L"4"s + L'\0'));
    UniqueRegKey other = FRoot.AddSubkey(L"Other");
    test::SetRawValue(other.get(), L"Hit", REG_EXPAND_SZ, Utf16Bytes(L"%APPDATA%\\App"s + L'\0'));
    test::SetRawValue(other.get(), L"Keep", REG_SZ, Utf16Bytes(L"kept"s + L'\0'));
    UniqueRegKey sibling = FRoot.AddSubkey(L"Sibling");
    test::SetRawValue(sibling.get(), L"Keep", REG_DWORD, Dword(1));
  }
  AddHit(hkKey, L"App", L"", "Settings key.");
  AddHit(hkValue, L"Other", L"Hit", "Points to a gone folder.");
  const std::vector<std::string> before = Tree();

  EXPECT_EQ(WriteRegFiles(FHits, "App", FFiles.Backup, FFiles.Removal).Deletions, 2);

  ImportWithRegedit(FFiles.Removal);
  EXPECT_EQ(Tree(), Without(before, {"App"}, {{"Other", "Hit"}}));

  ImportWithRegedit(FFiles.Backup);
  EXPECT_EQ(Tree(), before);
}

// A key named "Evil", CR LF and "[-HKEY_CURRENT_USER" with the levels Software, <test key>,
// Sibling below it: written raw, its header would end and the next line delete the sibling.
TEST_F(RegFileWriterWin32Test, NamesWithLineBreaksCannotDeleteAnythingElse) {
  const std::wstring inject = L"\r\n[-HKEY_CURRENT_USER\\" + FRoot.WidePath() + L"\\Sibling";
  {
    UniqueRegKey foo = FRoot.AddSubkey(L"Foo");
    test::SetRawValue(foo.get(), L"Plain", REG_SZ, Utf16Bytes(L"x"s + L'\0'));
    test::SetRawValue(foo.get(), L"v" + inject + L"]", REG_SZ, Utf16Bytes(L"x"s + L'\0'));
    FRoot.AddSubkey(L"Foo\\Evil" + inject);
    FRoot.AddSubkey(L"Other\\Evil" + inject);
    UniqueRegKey other = FRoot.AddSubkey(L"Other");
    test::SetRawValue(other.get(), L"Plain", REG_SZ, Utf16Bytes(L"x"s + L'\0'));
    test::SetRawValue(other.get(), L"v" + inject + L"]", REG_SZ, Utf16Bytes(L"x"s + L'\0'));
    UniqueRegKey sibling = FRoot.AddSubkey(L"Sibling");
    test::SetRawValue(sibling.get(), L"Keep", REG_DWORD, Dword(1));
  }
  const std::string flatInject = Utf8(inject);
  AddHit(hkKey, L"Foo", L"", "Settings key.");
  AddHit(hkKey, L"Other\\Evil" + inject, L"", "Evil key.");
  AddHit(hkValue, L"Other", L"Plain", "Friendly name \"A" + flatInject + "]\".");
  AddHit(hkValue, L"Other", L"v" + inject + L"]", "Evil value.");
  const std::vector<std::string> before = Tree();

  // Foo holds names no .reg line can carry, so it is not deleted: only Other's plain value is.
  const TRegFileResult result = WriteRegFiles(FHits, "Foo" + flatInject + "]", FFiles.Backup, FFiles.Removal);
  EXPECT_EQ(result.Deletions, 1);
  EXPECT_EQ(result.LeftOut.size(), 3u);

  ImportWithRegedit(FFiles.Removal);
  EXPECT_EQ(Tree(), Without(before, {}, {{"Other", "Plain"}}));

  ImportWithRegedit(FFiles.Backup);
  EXPECT_EQ(Tree(), before);
}

// Every hard name as a value name, a subkey name and a value hit's name, and every hard value,
// through Wine's regedit both ways: what the removal file deletes the backup puts back byte for
// byte, and what cannot be written is left out, never deleted.
TEST_F(RegFileWriterWin32Test, HardNamesAndValuesComeBackExactlyOrAreLeftOut) {
  std::vector<std::string> deletedKeys;
  std::vector<TValueRef> deletedValues;
  std::size_t expectedLeftOut = 0;
  for (const test::THardName& hard : test::HardNames()) {
    // RegSetValueExW and RegCreateKeyExW take a name up to its first NUL.
    if (hard.Text.find('\0') != std::string::npos) continue;
    const std::wstring name = test::Wide(hard.Text);
    const std::wstring label = test::Wide(hard.Label);
    {
      UniqueRegKey key = FRoot.AddSubkey(L"Name_" + label);
      test::SetRawValue(key.get(), name, REG_SZ, Utf16Bytes(L"v"s + L'\0'));
      test::SetRawValue(key.get(), L"plain", REG_DWORD, Dword(1));
      if (!name.empty() && name.find(L'\\') == std::wstring::npos && name.size() <= 255) {
        UniqueRegKey sub = FRoot.AddSubkey(L"Name_" + label + L"\\" + name);
        test::SetRawValue(sub.get(), L"in", REG_SZ, Utf16Bytes(L"w"s + L'\0'));
      }
      UniqueRegKey values = FRoot.AddSubkey(L"Value_" + label);
      test::SetRawValue(values.get(), name, REG_SZ, Utf16Bytes(L"x"s + L'\0'));
      test::SetRawValue(values.get(), L"stays", REG_SZ, Utf16Bytes(L"y"s + L'\0'));
    }
    AddHit(hkKey, L"Name_" + label, L"", "Key.");
    AddHit(hkValue, L"Value_" + label, name, "Value.");
    if (IsRegFileSafeName(hard.Text)) {
      deletedKeys.push_back("Name_" + std::string(hard.Label));
      deletedValues.push_back({"Value_" + std::string(hard.Label), hard.Text});
    } else {
      expectedLeftOut += 2;
    }
  }
  // Text without a NUL character at its end would come back with one added, so its entries
  // are left out; the registry may have added the NUL itself when the value was set.
  for (const test::THardValue& hard : test::HardValues()) {
    const std::wstring label = test::Wide(hard.Label);
    {
      UniqueRegKey data = FRoot.AddSubkey(L"Data_" + label);
      test::SetRawValue(data.get(), label, hard.Type, hard.Bytes);
      UniqueRegKey dataHits = FRoot.AddSubkey(L"DataHits");
      test::SetRawValue(dataHits.get(), label, hard.Type, hard.Bytes);
    }
    AddHit(hkKey, L"Data_" + label, L"", "Data key.");
    AddHit(hkValue, L"DataHits", label, "Data.");
  }
  const std::vector<std::string> before = Tree();

  const TRegFileResult result = WriteRegFiles(FHits, "Hard", FFiles.Backup, FFiles.Removal);
  // Only text can be left out for its data; the pair must then agree for key and value hit.
  for (const test::THardValue& hard : test::HardValues()) {
    auto leftOut = [&](const std::string& entry) {
      return std::any_of(result.LeftOut.begin(), result.LeftOut.end(),
                         [&](const TRegLeftOut& left) { return left.Entry == entry; });
    };
    const bool keptKey = leftOut("[" + Full(L"Data_" + test::Wide(hard.Label)) + "]");
    const bool keptValue = leftOut("[" + Full(L"DataHits") + "] " + RegValueName(hard.Label));
    const bool text = hard.Type == REG_SZ || hard.Type == REG_EXPAND_SZ || hard.Type == REG_MULTI_SZ;
    EXPECT_EQ(keptKey, keptValue) << hard.Label;
    EXPECT_TRUE(text || !keptKey) << hard.Label;
    if (keptKey) {
      expectedLeftOut += 2;
    } else {
      deletedKeys.push_back("Data_" + std::string(hard.Label));
      deletedValues.push_back({"DataHits", hard.Label});
    }
  }
  EXPECT_EQ(result.LeftOut.size(), expectedLeftOut);
  EXPECT_EQ(result.Deletions, static_cast<int>(FHits.size() - expectedLeftOut));

  ImportWithRegedit(FFiles.Removal);
  EXPECT_EQ(Tree(), Without(before, deletedKeys, deletedValues));

  ImportWithRegedit(FFiles.Backup);
  EXPECT_EQ(Tree(), before);
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

// A key of one name in the 64-bit view and in the 32-bit one (WOW6432Node), deleted with
// everything below it when the test ends.
class TViewKeys {
public:
  explicit TViewKeys(const std::wstring& name) : FName(name) {
    for (const std::wstring& path : Paths()) {
      HKEY key = nullptr;
      EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                  nullptr, &key, nullptr),
                ERROR_SUCCESS);
      FKeys.emplace_back(key);
    }
  }
  ~TViewKeys() {
    FKeys.clear();
    for (const std::wstring& path : Paths()) ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  std::vector<std::wstring> Paths() const { return {L"Software\\" + FName, L"Software\\WOW6432Node\\" + FName}; }
  HKEY Native() const { return FKeys[0].get(); }
  HKEY Wow() const { return FKeys[1].get(); }

private:
  std::wstring FName;
  std::vector<UniqueRegKey> FKeys;
};

// The 32-bit view is a key of its own to the 64-bit Registry Editor: a hit in it is written,
// deleted and put back there, and the key of the same name in the 64-bit view is not touched.
TEST_F(RegFileWriterWin32Test, EachRegistryViewIsWrittenAndDeletedOnItsOwn) {
  const std::wstring name = L"Halvexa view test " + std::to_wstring(::GetCurrentProcessId());
  TViewKeys keys(name);
  for (HKEY key : {keys.Native(), keys.Wow()}) {
    test::SetRawValue(key, L"Hit", REG_SZ, Utf16Bytes(L"C:\\App"s + L'\0'));
    test::SetRawValue(key, L"Keep", REG_DWORD, Dword(7));
    UniqueRegKey sub;
    HKEY created = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(key, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr), ERROR_SUCCESS);
    sub.reset(created);
    test::SetRawValue(sub.get(), L"", REG_BINARY, "\x01\x02"s);
  }
  auto hit = [&](TRegHitKind kind, const std::wstring& path, const std::wstring& value) {
    auto made = std::make_unique<TRegHit>();
    made->Kind = kind;
    made->KeyPath = "HKEY_LOCAL_MACHINE\\" + Utf8(path);
    made->ValueName = Utf8(value);
    made->Rating = rrLeftover;
    made->Checked = true;
    FHits.push_back(std::move(made));
  };
  hit(hkKey, keys.Paths()[1], L"");
  hit(hkValue, keys.Paths()[0], L"Hit");
  const std::vector<std::string> native = test::ReadRegistryTree(keys.Native());
  const std::vector<std::string> wow = test::ReadRegistryTree(keys.Wow());

  EXPECT_EQ(WriteRegFiles(FHits, "view", FFiles.Backup, FFiles.Removal).Deletions, 2);
  ImportWithRegedit(FFiles.Removal);
  HKEY gone = nullptr;
  EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keys.Paths()[1].c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &gone),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(test::ReadRegistryTree(keys.Native()), Without(native, {}, {{"", "Hit"}}));

  ImportWithRegedit(FFiles.Backup);
  HKEY back = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keys.Paths()[1].c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &back),
            ERROR_SUCCESS);
  UniqueRegKey restored(back);
  EXPECT_EQ(test::ReadRegistryTree(restored.get()), wow);
  EXPECT_EQ(test::ReadRegistryTree(keys.Native()), native);
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

// A link key that leads back to its parent, removed (itself, not what it leads to) at the end.
class TLoopLink {
public:
  TLoopLink(HKEY parent, const std::wstring& parentPath) : FParent(parent) {
    HKEY link = nullptr;
    EXPECT_EQ(::RegCreateKeyExW(parent, L"Loop", 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                                KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr),
              ERROR_SUCCESS);
    UniqueRegKey guard(link);
    const std::wstring target = L"\\Registry\\User\\" + test::Wide(CurrentUserSid()) + L"\\" + parentPath;
    EXPECT_EQ(::RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                               static_cast<DWORD>(target.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  ~TLoopLink() {
    HKEY link = nullptr;
    if (::RegOpenKeyExW(FParent, L"Loop", REG_OPTION_OPEN_LINK, DELETE, &link) != ERROR_SUCCESS) return;
    UniqueRegKey guard(link);
    EXPECT_EQ(::RegDeleteKeyW(link, L""), ERROR_SUCCESS);
  }

private:
  HKEY FParent;
};

// A link key inside a ticked key that leads back to it: writing the backup ends, and the key,
// whose tree the backup cannot hold, is left out of the removal file.
TEST_F(RegFileWriterWin32Test, ALinkBackIntoTheKeyEndsAndLeavesTheKeyOut) {
  UniqueRegKey foo = FRoot.AddSubkey(L"Foo");
  test::SetRawValue(foo.get(), L"v", REG_SZ, Utf16Bytes(L"1"s + L'\0'));
  TLoopLink loop(foo.get(), FRoot.WidePath() + L"\\Foo");
  HKEY through = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(foo.get(), L"Loop\\Loop", 0, KEY_READ, &through), ERROR_SUCCESS);
  ::RegCloseKey(through);
  AddHit(hkKey, L"Foo", L"", "Foo key.");

  const TRegFileResult result = WriteRegFiles(FHits, "Foo", FFiles.Backup, FFiles.Removal);
  EXPECT_EQ(result.Deletions, 0);
  ASSERT_EQ(result.LeftOut.size(), 1u);
  EXPECT_EQ(result.LeftOut[0].Reason, "a link key inside it leads back into it (its keys go on past 512 levels)");

  // The search passes through the loop as far as the registry's depth allows, and ends.
  TRegSearchOptions options;
  options.Text = "HalvexaNoSuchWord";
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = TRegSearchRoots{rsCurrentUser};
  TRegHitList hits;
  bool truncated = false;
  SearchRegistry(options, hits, nullptr, truncated);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace hx
