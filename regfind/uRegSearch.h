#pragma once
// Find in Registry's walk: every key whose name holds the word, and every value whose name or
// text data holds it, as raw hits for the rater, the .reg writer and the window. Also the small
// path helpers those three share, since they all speak in full key paths.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"
#include "platform/uDateTime.h"
#include "platform/uRegKey.h"

namespace hx {

class TWorkContext;

enum TRegSearchRoot { rsLocalMachine, rsCurrentUser, rsOtherUsers };
enum TRegHitKind { hkKey, hkValue };
enum TRegRating { rrLeftover, rrHistory, rrCheck, rrInUse, rrLeaveAlone };

using TRegSearchRoots = TEnumSet<TRegSearchRoot>;

// "Likely leftover", "Windows history", "Check first", "Still in use", "Leave alone".
const char* RatingCaption(TRegRating rating);

struct TRegSearchOptions {
  std::string Text;  // already trimmed by the window
  bool InKeys = false;
  bool InValueNames = false;
  bool InData = false;
  bool MatchCase = false;
  bool WholeWord = false;
  TRegSearchRoots Roots;
  bool UseSince = false;
  TDateTime Since;  // local midnight of the chosen day
};

// One result. A zero LastWrite (TDateTime{}) means the key's time could not be read.
class TRegHit {
public:
  TRegHitKind Kind = hkKey;
  std::string KeyPath;    // full path; for a value hit, the key holding the value
  std::string ValueName;  // empty for the default value and for key hits
  uint32_t ValueType = 0;
  std::string DataText;   // rendered data, shortened to 4000 characters plus "..."
  std::string MatchedIn;  // "Key name", "Value name" or "Data" (the rater may change it)
  TDateTime LastWrite;
  TRegRating Rating = rrCheck;
  std::string Reason;
  bool Locked = false;
  bool Checked = false;
};

using TRegHitList = std::vector<std::unique_ptr<TRegHit>>;

// Whether a text holds the searched word, under the options' case and whole-word rules.
struct TMatcher {
  std::string Term;
  bool MatchCase = false;
  bool WholeWord = false;

  void Init(const TRegSearchOptions& Options);
  bool Matches(std::string_view Text) const;
};

inline constexpr std::size_t kRegSearchHitLimit = 20000;
inline constexpr std::size_t kRegHitDataChars = 4000;

class TRegSearcher {
public:
  // AHits stays the caller's: hits are appended to it and never freed here. ACtx may be null.
  TRegSearcher(const TRegSearchOptions& AOptions, TRegHitList& AHits, TWorkContext* ACtx);
  TRegSearcher(const TRegSearcher&) = delete;
  TRegSearcher& operator=(const TRegSearcher&) = delete;

  // Raises EScanCanceled when the context asks to stop; hits found until then stay.
  void Run();
  bool Truncated() const { return FTruncated; }

private:
  TRegSearchOptions FOptions;
  TMatcher FMatcher;
  TRegHitList& FHits;
  TWorkContext* FCtx;
  int64_t FKeys = 0;
  bool FTruncated = false;
  std::string FNameBuf;           // receives value names (offered 16,384 units), reused
  std::vector<uint8_t> FDataBuf;  // from 64 KiB, grown up to 16 MiB, never shrunk
  IRegistry& FRegistry;

  void PollCancel() const;
  void WalkKey(TRegHandle Key, const std::string& Path);
  void ScanValues(TRegHandle Key, const std::string& Path, const TDateTime& KeyTime);
  void WalkOtherUsers();
  bool PassesSince(const TDateTime& Time) const;
  void AddHit(TRegHitKind Kind, const std::string& KeyPath, const std::string& ValueName, uint32_t ValueType,
              const uint8_t* Data, std::size_t DataBytes, const char* MatchedIn, const TDateTime& Time);
};

// Runs one search. Truncated is set even when the search ends by an exception, which passes
// on (cancellation included); the hits appended until then stay in AHits.
void SearchRegistry(const TRegSearchOptions& AOptions, TRegHitList& AHits, TWorkContext* ACtx, bool& Truncated);

// ControlSet001 and the like (CurrentControlSet shows the same data) and every
// WOW6432Node\Classes (a view of the Classes key beside it).
bool IsSkippedKey(std::string_view Path);

// --- Path operations on full key paths (beginning with a long root name).

// The process user's SID as text (S-1-5-21-...); empty when the token cannot be read.
std::string CurrentUserSid();
// Path begins with Prefix (ignoring case, by the user's locale) at a key boundary.
bool StartsWithKey(std::string_view Path, std::string_view Prefix);
// HKEY_CURRENT_USER\Software\Classes... becomes HKEY_USERS\<SID>_Classes..., other
// HKEY_CURRENT_USER paths HKEY_USERS\<SID>...; the rest (and everything without a SID) stays.
std::string ToUsersPath(std::string_view Path);
// Opens HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS or HKEY_CLASSES_ROOT paths; false
// (Key untouched) for any other root or when the key cannot be opened.
[[nodiscard]] bool OpenKeyPath(std::string_view Path, uint32_t Access, TRegKey& Key);
// The same with the Win32 code of the failure (ERROR_FILE_NOT_FOUND for an unknown root).
[[nodiscard]] int32_t OpenKeyPathCode(std::string_view Path, uint32_t Access, TRegKey& Key);
bool KeyPathExists(std::string_view Path);
// Local time of the key's last write; zero when it cannot be read or is zero.
TDateTime KeyLastWrite(TRegHandle Key);
// Type and every data byte of one value (ReadRegValue, retrying while it grows); false
// (outputs untouched) when it cannot be read.
[[nodiscard]] bool ReadValueBytes(TRegHandle Key, std::string_view Name, uint32_t& Type, std::vector<uint8_t>& Data);
// REG_SZ / REG_EXPAND_SZ text without its trailing NULs; empty for anything else.
std::string ReadStringValue(std::string_view Path, std::string_view Name = {});
bool IsTextType(uint32_t Type);
// The registry nests keys at most 512 levels deep: a path that goes deeper runs through a link
// key that leads back into itself, and following it would never end.
inline constexpr int kMaxKeyLevels = 512;
// The levels of a full path below its root (its backslashes).
int KeyLevels(std::string_view Path);
// Text longer than MaxChars UTF-16 units keeps its first MaxChars followed by "...".
std::string ShortenText(std::string_view Text, std::size_t MaxChars);

}  // namespace hx
