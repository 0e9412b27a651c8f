#include "uRegFindFixture.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <algorithm>
#include <map>

#include "model/uUtil.h"

namespace hx::test {
namespace {

const std::wstring kSoftware = L"Software\\";

std::wstring Parent(const std::wstring& APath) {
  const std::size_t cut = APath.rfind(L'\\');
  return cut == std::wstring::npos ? std::wstring() : APath.substr(0, cut);
}

// The key gets the access list ASddl describes; its owner (the test) may always change it again.
void SetKeySddl(const std::wstring& APath, const wchar_t* ASddl) {
  UniqueRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, APath.c_str(), 0, WRITE_DAC, key.put()), ERROR_SUCCESS);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(ASddl, SDDL_REVISION_1, &descriptor, nullptr));
  EXPECT_EQ(::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
  ::LocalFree(descriptor);
}

// A null DACL grants everything again, so that the key can be deleted. Called from destructors.
void OpenUp(const std::wstring& APath) noexcept {
  UniqueRegKey key;
  SECURITY_DESCRIPTOR open;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, APath.c_str(), 0, WRITE_DAC, key.put()) == ERROR_SUCCESS &&
      ::InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION) &&
      ::SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE))
    ::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &open);
}

void SetText(HKEY AKey, const std::wstring& AName, const std::wstring& AText) {
  SetRawValue(AKey, AName, REG_SZ,
              std::string_view(reinterpret_cast<const char*>(AText.c_str()), (AText.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

TPlantedHits::TPlantedHits() {
  // Letters only, so that no rule about paths or numbers sees anything in the word.
  std::string suffix;
  for (DWORD n = ::GetCurrentProcessId() * 7919u + ::GetTickCount(); suffix.size() < 6; n /= 26)
    suffix += static_cast<char>('a' + n % 26);
  FWord = "Quixplent" + suffix;
  FWide = Wide(FWord);

  UniqueRegKey leftover = Plant(kSoftware + FWide);
  SetText(leftover.get(), L"InstallDir", L"C:\\Program Files\\" + FWide + L"\\" + FWide + L".exe");
  UniqueRegKey history =
      Plant(kSoftware + L"Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\" + FWide);
  SetText(history.get(), L"Order", L"1");
  UniqueRegKey leaveAlone = Plant(kSoftware + L"Policies\\" + FWide);
  SetText(leaveAlone.get(), L"Enabled", L"yes");

  const std::wstring tool = FFolder / (FWide + L"Tool.exe");
  MakeFile(tool, "MZ");
  SetText(FValues.Handle(), FWide + L"Editor", tool);
  SetText(FValues.Handle(), FWide + L"Uninstall", L"C:\\Program Files\\" + FWide + L"\\uninstall.exe");
  SetText(FValues.Handle(), FWide + L"Mode", L"fast");
  SetText(FValues.Handle(), FWide + L"Long", Wide(LongData()));
  FProtected = FValues.WidePath() + L"\\" + FWide + L"Locked";
  FValues.AddSubkey(FWide + L"Locked");
  SetKeySddl(FProtected, L"D:(A;;KR;;;WD)");
}

TPlantedHits::~TPlantedHits() {
  OpenUp(FProtected);
  for (auto made = FMade.rbegin(); made != FMade.rend(); ++made) ::RegDeleteTreeW(HKEY_CURRENT_USER, made->c_str());
}

UniqueRegKey TPlantedHits::Plant(const std::wstring& ASubPath) {
  // The topmost level that is missing is the one to delete at the end.
  std::wstring topmostNew;
  for (std::wstring path = ASubPath; !path.empty(); path = Parent(path)) {
    UniqueRegKey probe;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, probe.put()) == ERROR_SUCCESS) break;
    topmostNew = path;
  }
  if (!topmostNew.empty()) FMade.push_back(topmostNew);
  UniqueRegKey key;
  const LSTATUS code = ::RegCreateKeyExW(HKEY_CURRENT_USER, ASubPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  EXPECT_EQ(code, ERROR_SUCCESS) << Utf8(ASubPath);
  return key;
}

std::string TPlantedHits::LeftoverKey() const { return "HKEY_CURRENT_USER\\Software\\" + FWord; }
std::string TPlantedHits::HistoryKey() const {
  return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\" + FWord;
}
std::string TPlantedHits::LeaveAloneKey() const { return "HKEY_CURRENT_USER\\Software\\Policies\\" + FWord; }
std::string TPlantedHits::ValuesKey() const { return "HKEY_CURRENT_USER\\" + FValues.Path(); }
std::string TPlantedHits::ProtectedKey() const { return ValuesKey() + "\\" + FWord + "Locked"; }
std::string TPlantedHits::InUseValue() const { return FWord + "Editor"; }
std::string TPlantedHits::GoneValue() const { return FWord + "Uninstall"; }
std::string TPlantedHits::ModeValue() const { return FWord + "Mode"; }
std::string TPlantedHits::LongValue() const { return FWord + "Long"; }
std::string TPlantedHits::LongData() const {
  std::string data = FWord + " ";
  while (data.size() < 300) data += "settings ";
  data.resize(300);
  return data + "!";
}

std::wstring TPlantedHits::Relative(const std::string& AFullPath) const {
  const std::string root = "HKEY_CURRENT_USER\\";
  return Wide(AFullPath.substr(AFullPath.rfind(root, 0) == 0 ? root.size() : 0));
}

TSealedKey::TSealedKey(std::wstring APath) : FPath(std::move(APath)) {
  UniqueRegKey key;
  EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  key.reset();
  SetKeySddl(FPath, L"D:");
}

TSealedKey::~TSealedKey() {
  OpenUp(FPath);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
}

std::vector<std::string> ReadTree(const std::wstring& APath) {
  UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, APath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return {};
  return ReadRegistryTree(key.get());
}

void ImportWithRegedit(const std::string& AFile) {
  wchar_t windows[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  const std::wstring exe = std::wstring(windows, length) + L"\\regedit.exe";
  std::wstring commandLine = L"\"" + exe + L"\" /s \"" + Wide(AFile) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started))
      << ::GetLastError();
  UniqueKernelHandle process(started.hProcess);
  UniqueKernelHandle thread(started.hThread);
  ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
}

}  // namespace hx::test
