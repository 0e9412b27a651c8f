#include "regfind/uRegSearch.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "work/uWorker.h"
#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"

namespace hx {
namespace {

constexpr uint32_t kKeyNameChars = 512;
constexpr uint32_t kValueNameChars = 16384;
constexpr std::size_t kInitialDataBytes = 65536;
constexpr uint32_t kMaxDataBytes = 16u * 1024 * 1024;
constexpr int64_t kKeysPerStatus = 500;
constexpr uint32_t kValuesPerPoll = 256;

// --- The matcher's view of UTF-8: code points at a byte position.

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char32_t DecodeAt(std::string_view text, std::size_t pos) { return DecodeUtf8At(text, pos).CodePoint; }

bool IsWordChar(char32_t cp) {
  if (cp < 0x80)
    return cp == '_' || (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  return IsLetterOrDigitChar(cp);
}

bool WordCharBefore(std::string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  while (start > 0 && IsContinuation(text[start]) && pos - start < 4) --start;
  return IsWordChar(DecodeAt(text, start));
}

bool StandsAlone(std::string_view candidate, std::size_t pos, std::size_t length) {
  if (pos > 0 && WordCharBefore(candidate, pos)) return false;
  const std::size_t end = pos + length;
  return end >= candidate.size() || !IsWordChar(DecodeAt(candidate, end));
}

// The byte length of Path's first `units` UTF-16 units, or npos when the path is shorter or
// those units end inside a surrogate pair.
std::size_t BytesOfUnits(std::string_view path, std::size_t units) {
  std::size_t pos = 0;
  std::size_t counted = 0;
  while (counted < units && pos < path.size()) {
    const std::size_t bytes = DecodeUtf8At(path, pos).Length;
    counted += bytes == 4 ? 2 : 1;
    pos += bytes;
  }
  if (counted != units || pos > path.size()) return std::string_view::npos;
  return pos;
}

// Where the part of Path that StartsWithKey matched with Prefix ends (in bytes), or npos.
std::size_t KeyPrefixEnd(std::string_view path, std::string_view prefix) {
  const std::size_t end = BytesOfUnits(path, Utf16Length(prefix));
  if (end == std::string_view::npos) return end;
  if (end < path.size() && path[end] != '\\') return std::string_view::npos;
  if (CompareTextLocale(path.substr(0, end), prefix) != 0) return std::string_view::npos;
  return end;
}

// The long root names OpenKeyPath understands.
struct TPathRoot {
  TRegRootKey Root;
  const char* Name;
};
constexpr TPathRoot kPathRoots[] = {
    {TRegRootKey::LocalMachine, "HKEY_LOCAL_MACHINE"},
    {TRegRootKey::CurrentUser, "HKEY_CURRENT_USER"},
    {TRegRootKey::Users, "HKEY_USERS"},
    {TRegRootKey::ClassesRoot, "HKEY_CLASSES_ROOT"},
};

const TPathRoot* FindPathRoot(std::string_view path) {
  for (const TPathRoot& root : kPathRoots) {
    const std::string_view name = root.Name;
    if (StartsTextAscii(path, name) && (path.size() == name.size() || path[name.size()] == '\\')) return &root;
  }
  return nullptr;
}

std::vector<std::string> SubkeyNames(IRegistry& registry, TRegHandle key) {
  std::vector<std::string> names;
  std::string name;
  for (uint32_t index = 0; registry.EnumKey(key, index, kKeyNameChars, name) == kErrorSuccess; ++index)
    names.push_back(name);
  return names;
}

}  // namespace

const char* RatingCaption(TRegRating rating) {
  static constexpr const char* kCaptions[] = {"Likely leftover", "Windows history", "Check first", "Still in use",
                                              "Leave alone"};
  return kCaptions[static_cast<int>(rating)];
}

// --- TMatcher

void TMatcher::Init(const TRegSearchOptions& Options) {
  MatchCase = Options.MatchCase;
  WholeWord = Options.WholeWord;
  Term = MatchCase ? Options.Text : UpperCaseLocale(Options.Text);
}

bool TMatcher::Matches(std::string_view Text) const {
  if (Text.empty() || Term.empty() || Utf16Length(Text) < Utf16Length(Term)) return false;
  std::string upper;
  if (!MatchCase) upper = UpperCaseLocale(Text);
  const std::string_view candidate = MatchCase ? Text : std::string_view(upper);
  for (std::size_t pos = candidate.find(Term); pos != std::string_view::npos; pos = candidate.find(Term, pos + 1)) {
    if (!WholeWord || StandsAlone(candidate, pos, Term.size())) return true;
  }
  return false;
}

// --- TRegSearcher

TRegSearcher::TRegSearcher(const TRegSearchOptions& AOptions, TRegHitList& AHits, TWorkContext* ACtx)
    : FOptions(AOptions), FHits(AHits), FCtx(ACtx), FDataBuf(kInitialDataBytes), FRegistry(Registry()) {
  FMatcher.Init(FOptions);
  FNameBuf.reserve(kValueNameChars);
}

void TRegSearcher::Run() {
  if (FOptions.Roots.Contains(rsLocalMachine))
    WalkKey(FRegistry.Root(TRegRootKey::LocalMachine), "HKEY_LOCAL_MACHINE");
  if (FOptions.Roots.Contains(rsCurrentUser))
    WalkKey(FRegistry.Root(TRegRootKey::CurrentUser), "HKEY_CURRENT_USER");
  if (FOptions.Roots.Contains(rsOtherUsers)) WalkOtherUsers();
}

void TRegSearcher::WalkOtherUsers() {
  const std::string ownSid = CurrentUserSid();
  const TRegHandle users = FRegistry.Root(TRegRootKey::Users);
  for (const std::string& name : SubkeyNames(FRegistry, users)) {
    if (SameTextAscii(name, ".DEFAULT") || EndsTextAscii(name, "_Classes") ||
        (!ownSid.empty() && SameTextAscii(name, ownSid)))
      continue;
    TRegKey hive;
    if (TRegKey::Open(FRegistry, users, name, kKeyRead, hive) != kErrorSuccess) continue;
    WalkKey(hive.Handle(), "HKEY_USERS\\" + name);
  }
}

void TRegSearcher::PollCancel() const {
  if (FCtx && FCtx->Cancelled()) throw EScanCanceled("The search was cancelled.");
}

bool TRegSearcher::PassesSince(const TDateTime& Time) const { return !FOptions.UseSince || Time >= FOptions.Since; }

void TRegSearcher::WalkKey(TRegHandle Key, const std::string& Path) {
  PollCancel();
  if (FTruncated) return;
  ++FKeys;
  if (FCtx && FKeys % kKeysPerStatus == 0)
    FCtx->SetStatus(Format("Searching the registry (%d found). Keys:", static_cast<int>(FHits.size())), FKeys);

  const TDateTime keyTime = KeyLastWrite(Key);
  // Values of a key older than the chosen day can never be reported, so they are not read.
  if ((FOptions.InValueNames || FOptions.InData) && PassesSince(keyTime)) ScanValues(Key, Path, keyTime);

  for (const std::string& name : SubkeyNames(FRegistry, Key)) {
    if (FTruncated) return;
    std::string childPath = Path + '\\' + name;
    if (IsSkippedKey(childPath) || KeyLevels(childPath) > kMaxKeyLevels) continue;
    TRegKey child;
    if (TRegKey::Open(FRegistry, Key, name, kKeyRead, child) != kErrorSuccess) continue;
    if (FOptions.InKeys && FMatcher.Matches(name)) {
      const TDateTime childTime = KeyLastWrite(child.Handle());
      // Everything inside a matching key belongs to its one hit, so it is not entered.
      if (PassesSince(childTime)) {
        AddHit(hkKey, childPath, {}, 0, nullptr, 0, "Key name", childTime);
        continue;
      }
    }
    WalkKey(child.Handle(), childPath);
  }
}

void TRegSearcher::ScanValues(TRegHandle Key, const std::string& Path, const TDateTime& KeyTime) {
  for (uint32_t index = 0;; ++index) {
    if (index % kValuesPerPoll == 0) PollCancel();
    uint32_t type = 0;
    auto dataBytes = static_cast<uint32_t>(FDataBuf.size());
    int32_t code = FRegistry.EnumValue(Key, index, kValueNameChars, FNameBuf, &type, FDataBuf.data(), &dataBytes);
    while (code == kErrorMoreData && dataBytes > FDataBuf.size() && dataBytes <= kMaxDataBytes) {
      FDataBuf.resize(dataBytes);
      code = FRegistry.EnumValue(Key, index, kValueNameChars, FNameBuf, &type, FDataBuf.data(), &dataBytes);
    }
    if (code == kErrorMoreData && dataBytes > kMaxDataBytes) {
      code = FRegistry.EnumValue(Key, index, kValueNameChars, FNameBuf, &type, nullptr, nullptr);
      dataBytes = 0;
    }
    if (code != kErrorSuccess) return;

    const char* matchedIn = nullptr;
    if (FOptions.InValueNames && FMatcher.Matches(FNameBuf)) {
      matchedIn = "Value name";
    } else if (FOptions.InData && IsTextType(type) && dataBytes > 0 &&
               FMatcher.Matches(RenderRegData(type, FDataBuf.data(), dataBytes))) {
      matchedIn = "Data";
    }
    if (matchedIn) AddHit(hkValue, Path, FNameBuf, type, FDataBuf.data(), dataBytes, matchedIn, KeyTime);
  }
}

void TRegSearcher::AddHit(TRegHitKind Kind, const std::string& KeyPath, const std::string& ValueName,
                          uint32_t ValueType, const uint8_t* Data, std::size_t DataBytes, const char* MatchedIn,
                          const TDateTime& Time) {
  if (FHits.size() >= kRegSearchHitLimit) {
    FTruncated = true;
    return;
  }
  auto hit = std::make_unique<TRegHit>();
  hit->Kind = Kind;
  hit->KeyPath = KeyPath;
  hit->ValueName = ValueName;
  hit->ValueType = ValueType;
  if (Kind == hkValue) hit->DataText = ShortenText(RenderRegData(ValueType, Data, DataBytes), kRegHitDataChars);
  hit->MatchedIn = MatchedIn;
  hit->LastWrite = Time;
  hit->Rating = rrCheck;
  hit->Reason = "Not checked (the search was stopped).";
  FHits.push_back(std::move(hit));
}

void SearchRegistry(const TRegSearchOptions& AOptions, TRegHitList& AHits, TWorkContext* ACtx, bool& Truncated) {
  TRegSearcher searcher(AOptions, AHits, ACtx);
  try {
    searcher.Run();
  } catch (...) {
    Truncated = searcher.Truncated();
    throw;
  }
  Truncated = searcher.Truncated();
}

bool IsSkippedKey(std::string_view Path) {
  static constexpr std::string_view kControlSets = "HKEY_LOCAL_MACHINE\\SYSTEM\\CONTROLSET";
  if (StartsTextAscii(Path, kControlSets)) {
    const std::string_view rest = Path.substr(kControlSets.size());
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9' && Utf16Length(rest) == 3) return true;
  }
  return EndsTextAscii(Path, "\\WOW6432NODE\\CLASSES");
}

// --- Path operations

std::string CurrentUserSid() {
  // The real process user never changes, so its SID is read once; a test's stand-in facts
  // are asked every time, so that each test sees the user it set up.
  ISystemFacts& facts = System();
  if (&facts != DefaultPlatform().System) return facts.ProcessUserSid();
  static std::mutex lock;
  static std::string cached;
  std::lock_guard<std::mutex> guard(lock);
  if (cached.empty()) cached = facts.ProcessUserSid();
  return cached;
}

bool StartsWithKey(std::string_view Path, std::string_view Prefix) {
  return KeyPrefixEnd(Path, Prefix) != std::string_view::npos;
}

std::string ToUsersPath(std::string_view Path) {
  const std::string sid = CurrentUserSid();
  if (sid.empty()) return std::string(Path);
  std::size_t end = KeyPrefixEnd(Path, "HKEY_CURRENT_USER\\Software\\Classes");
  if (end != std::string_view::npos) return "HKEY_USERS\\" + sid + "_Classes" + std::string(Path.substr(end));
  end = KeyPrefixEnd(Path, "HKEY_CURRENT_USER");
  if (end != std::string_view::npos) return "HKEY_USERS\\" + sid + std::string(Path.substr(end));
  return std::string(Path);
}

bool OpenKeyPath(std::string_view Path, uint32_t Access, TRegKey& Key) {
  return OpenKeyPathCode(Path, Access, Key) == kErrorSuccess;
}

int32_t OpenKeyPathCode(std::string_view Path, uint32_t Access, TRegKey& Key) {
  const TPathRoot* root = FindPathRoot(Path);
  if (!root) return kErrorFileNotFound;
  const std::size_t nameLength = std::string_view(root->Name).size();
  const std::string_view subPath = Path.size() > nameLength ? Path.substr(nameLength + 1) : std::string_view();
  IRegistry& registry = Registry();
  return TRegKey::Open(registry, registry.Root(root->Root), subPath, Access, Key);
}

bool KeyPathExists(std::string_view Path) {
  TRegKey key;
  return OpenKeyPath(Path, kKeyRead, key);
}

TDateTime KeyLastWrite(TRegHandle Key) {
  int64_t utc = 0;
  if (Registry().QueryLastWriteTime(Key, utc) != kErrorSuccess || utc == 0) return {};
  int64_t local = utc;
  if (!System().FileTimeToLocalFileTime(utc, local)) local = utc;
  TDateTime result;
  if (!SplitFileTime(local, result)) return {};
  return result;
}

bool ReadValueBytes(TRegHandle Key, std::string_view Name, uint32_t& Type, std::vector<uint8_t>& Data) {
  return ReadRegValue(Registry(), Key, Name, Type, Data) == kErrorSuccess;
}

std::string ReadStringValue(std::string_view Path, std::string_view Name) {
  TRegKey key;
  if (!OpenKeyPath(Path, kKeyRead, key)) return {};
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (!ReadValueBytes(key.Handle(), Name, type, data) || (type != kRegSz && type != kRegExpandSz)) return {};
  std::string text = Utf16BytesToText(data.data(), 0, static_cast<std::ptrdiff_t>(data.size()));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

int KeyLevels(std::string_view Path) { return static_cast<int>(std::count(Path.begin(), Path.end(), '\\')); }

bool IsTextType(uint32_t Type) {
  return Type == kRegSz || Type == kRegExpandSz || Type == kRegLink || Type == kRegMultiSz;
}

std::string ShortenText(std::string_view Text, std::size_t MaxChars) {
  // A UTF-8 text never has more UTF-16 units than bytes.
  if (Text.size() <= MaxChars) return std::string(Text);
  const std::u16string units = Utf8ToUtf16(Text);
  if (units.size() <= MaxChars) return std::string(Text);
  return Utf16ToUtf8(std::u16string_view(units).substr(0, MaxChars)) + "...";
}

}  // namespace hx
