#include "regfind/uRegFileWriter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

constexpr std::size_t kHexWrapChars = 77;
constexpr uint32_t kValueNameChars = 16384;
constexpr uint32_t kKeyNameChars = 512;

constexpr const char* kBackupTitle = "Backup. Double-click this file to put these entries back.";
constexpr const char* kRemovalTitle = "REMOVAL. Double-click this file to DELETE the entries below.";
constexpr const char* kUnsafeName = "Left out because its name cannot be written safely to a .reg file: ";

// The classic ASCII-only case-insensitive order (a-z folded to A-Z), on UTF-16 units.
std::u16string AsciiUpperKey(std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  for (char16_t& unit : units)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - (u'a' - u'A'));
  return units;
}

std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string NowText() {
  const TDateTime now = System().LocalNow();
  return Format("%.4d-%.2d-%.2d %.2d", now.Year, now.Month, now.Day, now.Hour) + System().TimeSeparator() +
         Format("%.2d", now.Minute);
}

void WriteHeader(TRegFileText& out, std::string_view title, std::string_view searchText,
                 const std::vector<std::string>& extraComments) {
  out.Line("Windows Registry Editor Version 5.00");
  out.Line();
  out.Comment(title);
  out.Comment("Search: \"" + std::string(searchText) + "\"");
  out.Comment("Created by Halvexa 1.1.0 on " + GetComputerNameText() + ", " + NowText());
  for (const std::string& comment : extraComments) out.Comment(comment);
  out.Line();
}

bool IsSafeHit(const TRegHit& hit) { return IsRegFileSafeName(hit.KeyPath) && IsRegFileSafeName(hit.ValueName); }

std::string HitDescription(const TRegHit& hit) {
  std::string text = "[" + hit.KeyPath + "]";
  if (hit.Kind == hkValue) text += " " + RegValueName(hit.ValueName);
  return text;
}

// The key whose header was written last; values of the same key follow it without a new one.
class TSections {
public:
  explicit TSections(TRegFileText& out) : FOut(out) {}

  bool IsCurrent(std::string_view path) const { return FOpen && SameTextAscii(FCurrent, path); }
  void Enter(const std::string& path) {
    if (IsCurrent(path)) return;
    Close();
    FOut.Line("[" + ToUsersPath(path) + "]");
    FCurrent = path;
    FOpen = true;
  }
  void Close() {
    if (FOpen) FOut.Line();
    FOpen = false;
    FCurrent.clear();
  }
  // An entry that must not be written stands as a comment: inside the section of its own key,
  // else on its own, so that no header is written for it.
  void LeaveOut(const TRegHit& hit) {
    if (IsCurrent(hit.KeyPath)) {
      FOut.Comment(kUnsafeName + HitDescription(hit));
      return;
    }
    Close();
    FOut.Comment(kUnsafeName + HitDescription(hit));
    FOut.Line();
  }

private:
  TRegFileText& FOut;
  std::string FCurrent;
  bool FOpen = false;
};

void WriteBackup(TRegFileText& out, const TRegHitList& hits, std::string_view searchText) {
  WriteHeader(out, kBackupTitle, searchText, {});
  TSections sections(out);
  for (const TRegHit* hit : SelectHitsForFile(hits, false)) {
    if (!IsSafeHit(*hit)) {
      sections.LeaveOut(*hit);
      continue;
    }
    TRegKey key;
    if (!OpenKeyPath(hit->KeyPath, kKeyRead, key)) {
      sections.Close();
      out.Comment("Could not read " + hit->KeyPath + " (it may already be gone).");
      out.Line();
      continue;
    }
    if (hit->Kind == hkKey) {
      sections.Close();
      WriteKeyTree(out, key.Handle(), hit->KeyPath);
      continue;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadValueBytes(key.Handle(), hit->ValueName, type, data)) continue;
    sections.Enter(hit->KeyPath);
    out.Line(RegValueLine(hit->ValueName, type, data));
  }
  sections.Close();
}

// The rating comment and the deletion, or the deletion as a comment for a protected entry.
int WriteDeletion(TRegFileText& out, const TRegHit& hit, const std::string& deletion) {
  out.Comment(std::string(RatingCaption(hit.Rating)) + ": " + hit.Reason);
  if (hit.Locked) {
    out.Comment("Left out: " + deletion);
    return 0;
  }
  out.Line(deletion);
  return 1;
}

int WriteRemoval(TRegFileText& out, const TRegHitList& hits, std::string_view searchText,
                 const std::string& backupFile) {
  WriteHeader(out, kRemovalTitle, searchText,
              {"Read it first. To undo, double-click the backup file made with it:", ExtractFileName(backupFile),
               "Entries rated \"Leave alone\" are never included. Protected entries, which",
               "Regedit would refuse to remove, are listed as comments only."});
  const std::vector<TRegHit*> chosen = SelectHitsForFile(hits, true);
  int deletions = 0;
  TSections sections(out);
  for (const TRegHit* hit : chosen) {
    if (hit->Kind != hkKey) continue;
    if (!IsSafeHit(*hit)) {
      sections.LeaveOut(*hit);
      continue;
    }
    deletions += WriteDeletion(out, *hit, "[-" + ToUsersPath(hit->KeyPath) + "]");
    out.Line();
  }
  for (const TRegHit* hit : chosen) {
    if (hit->Kind != hkValue) continue;
    if (!IsSafeHit(*hit)) {
      sections.LeaveOut(*hit);
      continue;
    }
    sections.Enter(hit->KeyPath);
    deletions += WriteDeletion(out, *hit, RegValueName(hit->ValueName) + "=-");
  }
  sections.Close();
  return deletions;
}

// A file written under a temporary name beside its final one and deleted again unless it
// was moved into place, so that no half-written .reg file can ever be imported.
class TPendingFile {
public:
  TPendingFile(std::string finalPath, const std::string& bytes)
      : FFinal(std::move(finalPath)), FTemp(FFinal + ".tmp") {
    if (!WriteWholeFile(FTemp, bytes)) {
      DeleteFileAt(FTemp);
      throw Exception("The file " + FFinal + " could not be written.");
    }
  }
  ~TPendingFile() {
    if (!FPlaced) DeleteFileAt(FTemp);
  }
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  void Place() {
    if (!MoveFileReplacing(FTemp, FFinal)) throw Exception("The file " + FFinal + " could not be written.");
    FPlaced = true;
  }

private:
  std::string FFinal;
  std::string FTemp;
  bool FPlaced = false;
};

// The text after the last path separator or drive colon starts the name; its last dot the
// extension.
std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos && separator > dot) return std::string(name);
  return std::string(name.substr(0, dot));
}

void RemoveSuffix(std::string& text, std::string_view suffix) {
  if (EndsTextAscii(text, suffix)) text.resize(text.size() - suffix.size());
}

}  // namespace

std::vector<TRegHit*> SelectHitsForFile(const TRegHitList& AHits, bool ALeaveOutLeaveAlone) {
  auto included = [&](const TRegHit& hit) {
    return hit.Checked && !(ALeaveOutLeaveAlone && hit.Rating == rrLeaveAlone);
  };
  std::vector<const std::string*> selectedKeys;
  for (const auto& hit : AHits)
    if (included(*hit) && hit->Kind == hkKey) selectedKeys.push_back(&hit->KeyPath);

  auto insideSelectedKey = [&](const std::string& path) {
    for (const std::string* key : selectedKeys) {
      // Only a prefix that ends at a key boundary of the path can start it.
      if (path.size() < key->size() || (path.size() > key->size() && path[key->size()] != '\\')) continue;
      if (StartsWithKey(path, *key)) return true;
    }
    return false;
  };

  std::vector<TRegHit*> chosen;
  struct TValueEntry {
    TRegHit* Hit;
    std::u16string Key;
  };
  std::vector<TValueEntry> values;
  for (const auto& hit : AHits) {
    if (!included(*hit)) continue;
    if (hit->Kind == hkKey) chosen.push_back(hit.get());
    else if (!insideSelectedKey(hit->KeyPath)) values.push_back({hit.get(), AsciiUpperKey(hit->KeyPath)});
  }
  std::stable_sort(values.begin(), values.end(),
                   [](const TValueEntry& a, const TValueEntry& b) { return a.Key < b.Key; });
  for (const TValueEntry& entry : values) chosen.push_back(entry.Hit);
  return chosen;
}

TRegFileNames RegFilePair(std::string_view AChosenName, bool AWantRemoval) {
  std::string base = WithoutExtension(AChosenName);
  RemoveSuffix(base, " - backup");
  RemoveSuffix(base, " - remove");
  TRegFileNames names;
  names.Backup = base + " - backup.reg";
  if (AWantRemoval) names.Removal = base + " - remove.reg";
  return names;
}

int WriteRegFiles(const TRegHitList& AHits, std::string_view ASearchText, const std::string& ABackupFile,
                  const std::string& ARemovalFile) {
  std::string backupBytes;
  {
    TRegFileText backup;
    WriteBackup(backup, AHits, ASearchText);
    backupBytes = backup.Bytes();
  }
  int deletions = 0;
  std::string removalBytes;
  if (!ARemovalFile.empty()) {
    TRegFileText removal;
    deletions = WriteRemoval(removal, AHits, ASearchText, ABackupFile);
    removalBytes = removal.Bytes();
  }
  // Both files are complete on disk before either takes its name.
  TPendingFile backupFile(ABackupFile, backupBytes);
  std::optional<TPendingFile> removalFile;
  if (!ARemovalFile.empty()) removalFile.emplace(ARemovalFile, removalBytes);
  backupFile.Place();
  if (removalFile) removalFile->Place();
  return deletions;
}

std::string RegQuote(std::string_view AText) {
  std::string quoted = "\"";
  quoted.reserve(AText.size() + 2);
  for (char c : AText) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string RegValueName(std::string_view AName) { return AName.empty() ? std::string("@") : RegQuote(AName); }

std::string RegHexList(std::string_view APrefix, const uint8_t* ABytes, std::size_t ACount) {
  std::string text(APrefix);
  text.reserve(APrefix.size() + ACount * 3 + ACount / 24 * 5);
  std::size_t lineChars = Utf16Length(APrefix);
  for (std::size_t i = 0; i < ACount; ++i) {
    std::string piece = HexByte(ABytes[i]);
    if (i + 1 < ACount) piece += ',';
    if (lineChars + piece.size() > kHexWrapChars) {
      text += "\\\r\n  ";
      lineChars = 2;
    }
    text += piece;
    lineChars += piece.size();
  }
  return text;
}

std::string RegValueLine(std::string_view AName, uint32_t AType, const std::vector<uint8_t>& AData) {
  const std::string name = RegValueName(AName);
  if (AType == kRegSz && AData.size() % 2 == 0) {
    std::size_t bytes = AData.size();
    if (bytes >= 2 && AData[bytes - 1] == 0 && AData[bytes - 2] == 0) bytes -= 2;
    const std::string text = Utf16BytesToText(AData.data(), 0, static_cast<std::ptrdiff_t>(bytes));
    if (text.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos) return name + "=" + RegQuote(text);
  }
  if (AType == kRegDword && AData.size() == 4) {
    const uint32_t value = static_cast<uint32_t>(AData[0]) | static_cast<uint32_t>(AData[1]) << 8 |
                           static_cast<uint32_t>(AData[2]) << 16 | static_cast<uint32_t>(AData[3]) << 24;
    return name + Format("=dword:%.8x", value);
  }
  if (AType == kRegBinary) return RegHexList(name + "=hex:", AData.data(), AData.size());
  return RegHexList(name + Format("=hex(%x):", AType), AData.data(), AData.size());
}

bool IsRegFileSafeName(std::string_view AName) {
  return AName.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

std::string RegCommentText(std::string_view AText) {
  std::string text;
  text.reserve(AText.size());
  for (char c : AText) {
    if (c == '\0') continue;
    text += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return text;
}

void TRegFileText::Line(std::string_view AText) {
  FText += Utf8ToUtf16(AText);
  FText += u"\r\n";
}

void TRegFileText::Comment(std::string_view AText) { Line("; " + RegCommentText(AText)); }

std::string TRegFileText::Bytes() const {
  std::string bytes;
  bytes.reserve(2 + FText.size() * 2);
  bytes += "\xFF\xFE";
  for (char16_t unit : FText) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

void WriteKeyTree(TRegFileText& AOut, TRegHandle AKey, const std::string& APath) {
  IRegistry& registry = Registry();
  AOut.Line("[" + ToUsersPath(APath) + "]");

  std::vector<std::string> valueNames;
  for (uint32_t index = 0;; ++index) {
    std::string name;
    if (registry.EnumValue(AKey, index, kValueNameChars, name, nullptr, nullptr, nullptr) != 0) break;
    valueNames.push_back(std::move(name));
  }
  for (const std::string& name : valueNames) {
    if (!IsRegFileSafeName(name)) {
      AOut.Comment(kUnsafeName + ("[" + APath + "] ") + RegValueName(name));
      continue;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (ReadValueBytes(AKey, name, type, data)) AOut.Line(RegValueLine(name, type, data));
  }
  AOut.Line();

  std::vector<std::string> subkeys;
  for (uint32_t index = 0;; ++index) {
    std::string name;
    if (registry.EnumKey(AKey, index, kKeyNameChars, name) != 0) break;
    subkeys.push_back(std::move(name));
  }
  std::stable_sort(subkeys.begin(), subkeys.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) < 0; });
  for (const std::string& name : subkeys) {
    const std::string child = APath + "\\" + name;
    // Opening such a name would also reach the wrong key: a NUL ends the name at the call.
    if (!IsRegFileSafeName(name)) {
      AOut.Comment(kUnsafeName + ("[" + child + "]"));
      AOut.Line();
      continue;
    }
    TRegKey subkey;
    if (TRegKey::Open(registry, AKey, name, kKeyRead, subkey) != 0) continue;
    WriteKeyTree(AOut, subkey.Handle(), child);
  }
}

}  // namespace hx
