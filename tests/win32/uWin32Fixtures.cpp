/*
 * Sets up throwaway registry keys, folders, files, links and processes for tests, and takes keys
 * and folders down again in destructors. Setup steps report a failure by throwing
 * std::runtime_error, mostly with the name of the failed call and its code, while teardown ignores
 * what it cannot remove. Most file helpers pass their path through Prefixed just before the Win32
 * call, so callers hold plain absolute paths. Where Wine cannot do a job itself, the path is
 * turned into its Unix form, a Unix tool is started, and the file system is polled until the
 * effect shows.
 */
#include "tests/win32/uWin32Fixtures.h"

#include <algorithm>
#include <cwchar>
#include <atomic>
#include <initializer_list>
#include <map>
#include <random>
#include <stdexcept>

#include "model/uUtil.h"
#include "platform/uUnicode.h"

namespace hx::test {
namespace {

// Wine gives a new process the number of one that has ended, and a folder a killed or busy run
// could not remove stays: the process number and a counter alone can name a folder that is
// already there, so a random part goes with them.
std::wstring UniqueName() {
  // The random part is drawn once per process, so only the counter tells apart the names made
  // within one run; being atomic, it also does so across threads.
  static std::atomic<int> counter{0};
  // Each draw gives 32 bits: the first is shifted to the upper half by the multiplication, the
  // second fills the lower half.
  static const unsigned long long run = std::random_device{}() * 0x100000000ULL + std::random_device{}();
  // 16 hex digits for 64 bits, plus the terminator.
  wchar_t random[17];
  std::swprintf(random, 17, L"%016llx", run);
  return L"HalvexaWin32Test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + random + L"-" +
         std::to_wstring(++counter);
}

// Call it directly on the result of a Win32 call: the last error lasts only until another call on
// the thread replaces it. Registry functions return their code instead, so they are tested
// separately.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed with " + std::to_string(::GetLastError()));
}

// Wine's path conversion, looked up at run time: Windows has no such export.
std::string UnixPathOf(const std::wstring& path) {
  using TUnixFileName = char*(CDECL*)(const wchar_t*);
  // Looked up once and kept. The step through void (*)() keeps the compiler from warning about a
  // cast between unlike function types.
  static const auto unixFileName = reinterpret_cast<TUnixFileName>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) throw std::runtime_error("wine_get_unix_file_name is missing");
  char* converted = unixFileName(path.c_str());
  if (converted == nullptr) throw std::runtime_error("no Unix path for " + Utf8(path));
  // Copied before the release below, because the buffer comes from the process heap and has to go
  // back through HeapFree.
  std::string result = converted;
  ::HeapFree(::GetProcessHeap(), 0, converted);
  return result;
}

// Wine starts a Unix program named by its DOS path like any other, but gives back no process
// handle to wait on, so the caller says how to tell that the tool has done its work.
template <typename Done>
void RunUnixTool(const std::wstring& tool, std::initializer_list<std::string> arguments, Done done) {
  // Gives, for example, Z:\bin\rm "-f" "/tmp/x". Arguments are quoted but not escaped, so they
  // must not contain a quote or end in a backslash.
  std::wstring commandLine = L"Z:\\bin\\" + tool;
  for (const std::string& argument : arguments) commandLine += L" \"" + Wide(argument) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  Check(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &started),
        "CreateProcessW");
  // Owned from here on, so that the handles are closed when the wait below throws as well.
  UniqueKernelHandle process(started.hProcess);
  UniqueKernelHandle thread(started.hThread);
  // The condition is asked before the first sleep, so finished work costs no delay. After 1000
  // sleeps of 10 ms without success the wait gives up.
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= 10000) throw std::runtime_error("Unix tool " + Utf8(tool) + " did not do its work");
    ::Sleep(10);
  }
}

// For a link these are the attributes of the link itself, not of its target, which is how callers
// see the reparse point bit.
DWORD AttributesAt(const std::wstring& path) { return ::GetFileAttributesW(Prefixed(path).c_str()); }

// A null dacl and an empty one are opposites here: the DACL is marked present, so null lets
// everyone in and an ACL without entries lets nobody in.
void SetKeyDacl(HKEY key, PACL dacl) {
  SECURITY_DESCRIPTOR descriptor;
  Check(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION), "InitializeSecurityDescriptor");
  Check(::SetSecurityDescriptorDacl(&descriptor, TRUE, dacl, FALSE), "SetSecurityDescriptorDacl");
  LSTATUS code = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
  if (code != ERROR_SUCCESS) throw std::runtime_error("RegSetKeySecurity failed with " + std::to_string(code));
}

// A folder link cannot be removed through Wine (RemoveDirectoryW and DeleteFileW both leave
// it). Called from destructors: what cannot be removed stays behind.
void RemoveFolderLink(const std::wstring& path) noexcept {
  // On a link this removes the link and leaves the target's content alone. Only under Wine is
  // there a second way to try.
  if (::RemoveDirectoryW(Prefixed(path).c_str()) || !RunningUnderWine()) return;
  // Nothing may escape a noexcept function, or the process would terminate, and both the path
  // conversion and the tool can throw.
  try {
    RunUnixTool(L"rm", {"-f", UnixPathOf(path)}, [&] { return AttributesAt(path) == INVALID_FILE_ATTRIBUTES; });
  } catch (const std::exception&) {
  }
}

// Works depth first, because RemoveDirectoryW takes only an empty folder. A path that does not
// exist falls through without effect.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  UniqueFindHandle find(::FindFirstFileW(Prefixed(path + L"\\*").c_str(), &found));
  if (find) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      // The reset below is needed because DeleteFileW refuses a read-only file. The branches after
      // it still test the attributes from the listing, so the folder and link bits are not lost.
      std::wstring child = path + L"\\" + name;
      ::SetFileAttributesW(Prefixed(child).c_str(), FILE_ATTRIBUTE_NORMAL);
      // Only real folders are entered. Following a link would delete the content of its target,
      // which may lie outside the test folder.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveTree(child);
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveFolderLink(child);
      else
        ::DeleteFileW(Prefixed(child).c_str());
    } while (::FindNextFileW(find.get(), &found));
  }
  // An open search handle would keep the folder from being removed, so it is closed first.
  find.reset();
  ::RemoveDirectoryW(Prefixed(path).c_str());
}

}  // namespace

// FPath is converted from FWidePath, so FWidePath must stay declared before it in the class.
TTestRegKey::TTestRegKey() : FWidePath(L"Software\\" + UniqueName()), FPath(Utf8(FWidePath)) {
  // This call also succeeds on a key that already exists, so it is the unique name that makes the
  // key fresh.
  LSTATUS code = ::RegCreateKeyExW(HKEY_CURRENT_USER, FWidePath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, FKey.put(), nullptr);
  if (code != ERROR_SUCCESS) throw std::runtime_error("RegCreateKeyExW failed with " + std::to_string(code));
}

TTestRegKey::~TTestRegKey() {
  // Closed before the deletion, since a deleted key lingers while a handle to it is open.
  FKey.reset();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, FWidePath.c_str());
}

// Missing levels in between are created too, and a key that already exists is simply opened.
UniqueRegKey TTestRegKey::AddSubkey(const std::wstring& subPath) const {
  UniqueRegKey key;
  LSTATUS code = ::RegCreateKeyExW(FKey.get(), subPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                   nullptr, key.put(), nullptr);
  if (code != ERROR_SUCCESS) throw std::runtime_error("RegCreateKeyExW failed with " + std::to_string(code));
  return key;
}

// Stores the bytes as given: no terminator is added and the length is not matched to the type, so
// a test can write a two-byte REG_DWORD.
void SetRawValue(HKEY key, const std::wstring& name, DWORD type, std::string_view bytes) {
  LSTATUS code = ::RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size()));
  if (code != ERROR_SUCCESS) throw std::runtime_error("RegSetValueExW failed with " + std::to_string(code));
}

// The parent's handle is borrowed, not owned, so the guard must end before the test key does;
// declaring it after the key ensures that.
TDeniedRegKey::TDeniedRegKey(const TTestRegKey& parent, const std::wstring& name)
    : FParent(parent.Handle()), FName(name) {
  // Access is checked when a key is opened, so this handle can still set the DACL that shuts out
  // later ones.
  UniqueRegKey key = parent.AddSubkey(name);
  ACL empty;
  Check(::InitializeAcl(&empty, sizeof empty, ACL_REVISION), "InitializeAcl");
  SetKeyDacl(key.get(), &empty);
}

TDeniedRegKey::~TDeniedRegKey() {
  // The owner may always change the DACL; a null DACL then grants everything.
  UniqueRegKey key;
  // WRITE_DAC alone is requested, because asking for a read right as well would be refused by the
  // empty DACL.
  if (::RegOpenKeyExW(FParent, FName.c_str(), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) return;
  try {
    SetKeyDacl(key.get(), nullptr);
  } catch (const std::exception&) {
  }
}

TTestFolder::TTestFolder() {
  wchar_t temp[MAX_PATH + 1];
  // On success the length leaves out the terminator; a result above MAX_PATH would be the size
  // needed instead.
  DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  Check(length > 0 && length <= MAX_PATH, "GetTempPathW");
  FPath.assign(temp, length);
  if (FPath.back() == L'\\') FPath.pop_back();
  FPath += L"\\" + UniqueName();
  MakeFolder(FPath);
}

TTestFolder::~TTestFolder() { RemoveTree(FPath); }

// Creates the last level only, and throws when the folder is already there or its parent is
// missing.
void MakeFolder(const std::wstring& path) { Check(::CreateDirectoryW(Prefixed(path).c_str(), nullptr), "CreateDirectoryW"); }

void MakeFile(const std::wstring& path, std::string_view content, DWORD attributes) {
  // The attributes take effect for later opens, so even a read-only file can be filled through
  // this handle.
  UniqueKernelHandle file(::CreateFileW(Prefixed(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes,
                                        nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  DWORD written = 0;
  Check(::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            written == content.size(),
        "WriteFile");
}

void MakeSizedFile(const std::wstring& path, int64_t size) {
  UniqueKernelHandle file(::CreateFileW(Prefixed(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  LARGE_INTEGER end;
  end.QuadPart = size;
  // Moving the pointer past the end does not change the file; SetEndOfFile then fixes the size at
  // that point.
  Check(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get()), "SetEndOfFile");
}

void SetLastWrite(const std::wstring& path, int64_t fileTime) {
  // The backup flag is what allows a folder to be opened, so times can be set on folders as well
  // as files.
  UniqueKernelHandle file(::CreateFileW(Prefixed(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  // Splits the 64 bits into halves: 0x01D0000000000005 becomes low 5 and high 0x01D00000.
  FILETIME time{static_cast<DWORD>(static_cast<uint64_t>(fileTime) & 0xFFFFFFFFu),
                static_cast<DWORD>(static_cast<uint64_t>(fileTime) >> 32)};
  Check(::SetFileTime(file.get(), nullptr, nullptr, &time), "SetFileTime");
}

std::string ReadWholeFile(const std::wstring& path) {
  UniqueKernelHandle file(::CreateFileW(Prefixed(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  // Any failure to open gives this text, not only a missing file.
  if (!file) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  return content;
}

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(Prefixed(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring MakeDeepFolder(const std::wstring& base, std::size_t minLength) {
  std::wstring path = base;
  // Levels 0 to 9 add 40 characters each: a base of 30 with minLength 260 grows to 230 after five
  // levels and stops at 270 after six. A base that is already longer comes back unchanged.
  for (int level = 0; path.size() <= minLength; ++level) {
    path += L"\\level" + std::to_wstring(level) + L"-" + std::wstring(32, L'x');
    MakeFolder(path);
  }
  return path;
}

bool RunningUnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring ShortNameOf(const std::wstring& path) {
  std::wstring shortName(32768, L'\0');
  const DWORD n = ::GetShortPathNameW(path.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
  // A result as large as the buffer or larger is the size needed, not a length, so it counts as
  // failure like 0.
  if (n == 0 || n >= shortName.size()) return {};
  shortName.resize(n);
  return shortName;
}

std::wstring ThroughTheLinuxRoot(const std::wstring& path) {
  if (!RunningUnderWine()) return {};
  // For /root/x this gives Z:/root/x, and the loop below turns it into Z:\root\x.
  std::wstring aliased = L"Z:" + Wide(UnixPathOf(path));
  for (wchar_t& c : aliased) c = c == L'/' ? L'\\' : c;
  return aliased;
}

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  // Serves both as the signal that ln is done and as the final check on either platform.
  auto isLink = [&] {
    DWORD attributes = AttributesAt(link);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  };
  if (RunningUnderWine()) {
    // ln takes the target first, the reverse of this function's parameters. Failure here throws;
    // false is returned only on the Windows branch.
    RunUnixTool(L"ln", {"-s", UnixPathOf(target), UnixPathOf(link)}, isLink);
  } else if (!::CreateSymbolicLinkW(Prefixed(link).c_str(), Prefixed(target).c_str(),
                                    SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return false;
  }
  Check(isLink(), "making a folder link");
  return true;
}

// The prefix switches off path normalisation, so the path must be absolute, use backslashes, hold
// no . or .. parts and not carry the prefix yet.
std::wstring Prefixed(const std::wstring& path) { return L"\\\\?\\" + path; }

std::string Utf8(std::wstring_view text) {
  // wchar_t is 16 bits on Windows, so units are copied one to one and surrogate pairs stay intact.
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

std::wstring Wide(std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::vector<std::string> ReadRegistryTree(HKEY key, const std::wstring& path) {
  std::vector<std::string> lines{"[" + Utf8(path) + "]"};
  // Sorted by name here, because the order of enumeration differs between Windows and Wine.
  std::map<std::wstring, std::string> values;
  std::vector<wchar_t> name(16384);
  // Any code but success ends the loop below, so a listing is complete only if each value fits
  // into this 1 MiB.
  std::vector<BYTE> data(1 << 20);
  for (DWORD index = 0;; ++index) {
    // Both sizes are overwritten by the call and must be set to the full capacity again each
    // round.
    DWORD nameChars = static_cast<DWORD>(name.size());
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(data.size());
    if (::RegEnumValueW(key, index, name.data(), &nameChars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS)
      break;
    std::string text = "|" + std::to_string(type) + "|";
    // A REG_DWORD v holding 1 ends up as "v"|4|01000000, in stored byte order.
    for (DWORD i = 0; i < bytes; ++i) text += Format("%.2x", data[i]);
    values[std::wstring(name.data(), nameChars)] = text;
  }
  for (const auto& [valueName, text] : values) lines.push_back("  \"" + Utf8(valueName) + "\"" + text);
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0;; ++index) {
    DWORD nameChars = static_cast<DWORD>(name.size());
    if (::RegEnumKeyExW(key, index, name.data(), &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.emplace_back(name.data(), nameChars);
  }
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::wstring& subkey : subkeys) {
    UniqueRegKey child;
    // A key that cannot be opened is left out of the list without a sign.
    if (::RegOpenKeyExW(key, subkey.c_str(), 0, KEY_READ, child.put()) != ERROR_SUCCESS) continue;
    // The empty starting path is not joined, so names read [a] and [a\b] without a leading
    // backslash.
    const std::vector<std::string> below = ReadRegistryTree(child.get(), path.empty() ? subkey : path + L"\\" + subkey);
    lines.insert(lines.end(), below.begin(), below.end());
  }
  return lines;
}

// The caller gets both handles in the result and has to close them.
PROCESS_INFORMATION StartTestProcess(const std::wstring& exe, std::wstring commandLine, BOOL inheritHandles,
                                     DWORD flags, void* environment, const wchar_t* folder, STARTUPINFOW& startup) {
  PROCESS_INFORMATION started{};
  for (int attempt = 0;; ++attempt) {
    std::wstring line = commandLine;  // CreateProcessW may write into it
    if (::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, inheritHandles, flags, environment, folder,
                         &startup, &started))
      return started;
    const DWORD code = ::GetLastError();
    // Only the first attempt may be repeated, so there are at most two starts, and a second
    // failure throws whatever its code.
    if (code != ERROR_INTERNAL_ERROR || attempt > 0)
      throw std::runtime_error("cannot start " + Utf8(exe) + ": error " + std::to_string(code));
  }
}

}  // namespace hx::test
