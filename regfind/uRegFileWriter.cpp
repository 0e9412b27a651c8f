/*
 * Turns the ticked registry hits into the text of a backup and a removal .reg file and puts them
 * on disk. WriteRegFiles runs WriteBackup first, which reads the live registry and returns its
 * gaps keyed by hit pointer; WriteRemoval looks those pointers up, so the hit list must not change
 * in between. Both choose and order their hits with SelectHitsForFile. Lines gather in a
 * TRegFileText in memory, with TRegSections deciding when a value needs a new key header, and
 * nothing reaches the disk until PlaceRegFiles receives the finished bytes.
 */
#include "regfind/uRegFileWriter.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uTempFile.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"
#include "platform/uWinErrors.h"
#include "platform/uAsciiCase.h"
#include "model/uVersion.h"

namespace hx {
namespace {

// Counts the characters of a line without the backslash that continues it.
constexpr std::size_t kHexWrapChars = 77;
constexpr uint32_t kValueNameChars = 16384;
constexpr uint32_t kKeyNameChars = 512;

constexpr const char* kBackupTitle = "Backup. Double-click this file to put these entries back.";
constexpr const char* kRemovalTitle = "REMOVAL. Double-click this file to DELETE the entries below.";
constexpr const char* kUnsafeName = "Left out because its name cannot be written safely to a .reg file: ";

// High half first, in lower case: 0xAF gives "af".
std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// The date has a fixed order and leading zeros; only the time separator follows the system's
// setting.
std::string NowText() {
  const TDateTime now = System().LocalNow();
  return Format("%.4d-%.2d-%.2d %.2d", now.Year, now.Month, now.Day, now.Hour) + System().TimeSeparator() +
         Format("%.2d", now.Minute);
}

void WriteHeader(TRegFileText& out, std::string_view title, std::string_view searchText,
                 const std::vector<std::string>& extraComments) {
  WriteRegFileHeader(out, title, {"Search: \"" + std::string(searchText) + "\""}, extraComments);
}

// An empty value name passes, so the default value counts as safe.
bool IsSafeHit(const TRegHit& hit) { return IsRegFileSafeName(hit.KeyPath) && IsRegFileSafeName(hit.ValueName); }

// The names go in raw and may hold line breaks, so callers pass the result through RegCommentText,
// directly or by way of Comment.
std::string HitDescription(const TRegHit& hit) {
  std::string text = "[" + hit.KeyPath + "]";
  if (hit.Kind == hkValue) text += " " + RegValueName(hit.ValueName);
  return text;
}

std::string ErrorText(int32_t code) { return "(error " + std::to_string(code) + ")"; }

std::string ValueLabel(std::string_view name) {
  return name.empty() ? std::string("the default value") : "the value \"" + std::string(name) + "\"";
}

// The values a backup holds, by key path and name with ASCII letters folded: a value of which
// only the letter case of another script differs counts as missing, which only keeps it.
using TWrittenValues = std::set<std::pair<std::u16string, std::u16string>>;

std::pair<std::u16string, std::u16string> ValueId(std::string_view keyPath, std::string_view name) {
  return {AsciiUpperUnits(keyPath), AsciiUpperUnits(name)};
}

// What one key tree's backup lacks: the first gap in words, and how many there were.
class TTreeGaps {
public:
  // Without a set, as in WriteKeyTree, only the gaps are recorded. Both targets are borrowed and
  // must outlive this object.
  explicit TTreeGaps(TRegFileText& out, TWrittenValues* written = nullptr) : FOut(out), FWritten(written) {}

  // Called only once the value's line is in the text, so the set never claims a value that ended
  // up as a comment.
  void Written(std::string_view keyPath, std::string_view name) {
    if (FWritten) FWritten->insert(ValueId(keyPath, name));
  }

  // The gap is also noted in the backup, where it happened.
  void Add(const std::string& gap, const std::string& comment) {
    if (FCount++ == 0) FFirst = gap;
    FOut.Comment(comment);
  }
  // Empty when nothing was missed, which callers take to mean a complete tree. With three gaps the
  // first is followed by "(and 2 more parts could not be backed up)".
  std::string Reason() const {
    if (FCount <= 1) return FFirst;
    return FFirst + Format(" (and %d more parts could not be backed up)", FCount - 1);
  }

private:
  TRegFileText& FOut;
  TWrittenValues* FWritten;
  std::string FFirst;
  int FCount = 0;
};

// Writes the key and then calls itself for each subkey, depth first. The open handle is what gets
// read; the path only labels headers, comments and gaps. A gap never stops the walk, so the text
// holds as much of the tree as could be read.
void WriteTree(TRegFileText& out, IRegistry& registry, TRegHandle key, const std::string& path, TTreeGaps& gaps) {
  // Written even for a key without values, because importing the header is what brings an empty
  // key back.
  out.Line("[" + ToUsersPath(path) + "]");

  // All names are listed before any data is read; the null arguments ask for the name alone.
  std::vector<std::string> valueNames;
  std::string name;
  int32_t ended = kErrorSuccess;
  for (uint32_t index = 0;; ++index) {
    ended = registry.EnumValue(key, index, kValueNameChars, name, nullptr, nullptr, nullptr);
    if (ended != kErrorSuccess) break;
    valueNames.push_back(name);
  }
  // Only "no more items" proves the listing complete. After any other code the names found so far
  // are still written, but the tree counts as incomplete.
  if (ended != kErrorNoMoreItems) {
    const std::string gap = "the values of " + path + " could not all be listed " + ErrorText(ended);
    gaps.Add(gap, "Not backed up: " + gap + ".");
  }
  for (const std::string& valueName : valueNames) {
    if (!IsRegFileSafeName(valueName)) {
      gaps.Add(ValueLabel(valueName) + " of " + path + " has a name that cannot be written safely to a .reg file",
               kUnsafeName + ("[" + path + "] ") + RegValueName(valueName));
      continue;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    const int32_t code = ReadRegValue(registry, key, valueName, type, data);
    // Text whose ending would change on import is a gap even though it was read without error, so
    // the removal file will not delete its key.
    if (code == kErrorSuccess && !ComesBackUnchanged(type, data)) {
      const std::string gap = ValueLabel(valueName) + " of " + path + kChangedOnImport;
      gaps.Add(gap, "Not backed up: " + gap + ".");
    } else if (code == kErrorSuccess) {
      out.Line(RegValueLine(valueName, type, data));
      gaps.Written(path, valueName);
    } else if (code != kErrorFileNotFound) {  // a value deleted since the listing needs no backup
      const std::string gap = ValueLabel(valueName) + " of " + path + " could not be read " + ErrorText(code);
      gaps.Add(gap, "Not backed up: " + gap + ".");
    }
  }
  out.Line();

  // The subkeys too are listed in full before the first is opened, which also allows them to be
  // sorted.
  std::vector<std::string> subkeys;
  for (uint32_t index = 0;; ++index) {
    ended = registry.EnumKey(key, index, kKeyNameChars, name);
    if (ended != kErrorSuccess) break;
    subkeys.push_back(name);
  }
  if (ended != kErrorNoMoreItems) {
    const std::string gap = "the subkeys of " + path + " could not all be listed " + ErrorText(ended);
    gaps.Add(gap, "Not backed up: " + gap + ".");
    // Separates the comment from the header of the first subkey, as the empty line after the
    // values has already been written.
    out.Line();
  }
  // Names that compare equal keep the order in which the registry listed them.
  std::stable_sort(subkeys.begin(), subkeys.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) < 0; });
  for (const std::string& subkeyName : subkeys) {
    const std::string child = path + "\\" + subkeyName;
    // Opening such a name would also reach the wrong key: a NUL ends the name at the call.
    if (!IsRegFileSafeName(subkeyName)) {
      gaps.Add("the subkey " + child + " has a name that cannot be written safely to a .reg file",
               kUnsafeName + ("[" + child + "]"));
      out.Line();
      continue;
    }
    // A registry link can point to a key above itself, and following it would recurse without end.
    // The path's level count stops that, and the cut is reported as a gap.
    if (KeyLevels(child) > kMaxKeyLevels) {
      const std::string gap = "a link key inside it leads back into it (its keys go on past 512 levels)";
      gaps.Add(gap, "Not backed up: " + gap + ".");
      out.Line();
      continue;
    }
    TRegKey subkey;
    const int32_t code = TRegKey::Open(registry, key, subkeyName, kKeyRead, subkey);
    if (code == kErrorSuccess) {
      WriteTree(out, registry, subkey.Handle(), child, gaps);
    } else if (code != kErrorFileNotFound) {  // deleted since the listing
      const std::string gap = "the subkey " + child + " could not be opened " + ErrorText(code);
      gaps.Add(gap, "Not backed up: " + gap + ".");
      out.Line();
    }
  }
}

// The backup of the chosen hits; what it could not hold is recorded per hit, for the removal
// file, which deletes only what the backup holds.
using TBackupGaps = std::unordered_map<const TRegHit*, std::string>;

// Takes every ticked hit, those rated Leave alone included. A hit missing from the returned map
// was backed up in full; one that is in it may still be partly in the file, as when a single
// subkey could not be opened.
TBackupGaps WriteBackup(TRegFileText& out, const TRegHitList& hits, std::string_view searchText) {
  WriteHeader(out, kBackupTitle, searchText, {});
  TBackupGaps gaps;
  TWrittenValues inTrees;
  TRegSections sections(out);
  const std::vector<TRegHit*> chosen = SelectHitsForFile(hits, false);
  for (const TRegHit* hit : chosen) {
    if (!IsSafeHit(*hit)) {
      gaps[hit] = "its name cannot be written safely to a .reg file";
      sections.Note(hit->KeyPath, {kUnsafeName + HitDescription(*hit)});
      continue;
    }
    TRegKey key;
    if (const int32_t code = OpenKeyPathCode(hit->KeyPath, kKeyRead, key); code != kErrorSuccess) {
      gaps[hit] = "its key could not be read " + ErrorText(code);
      // The open section is ended first, so that this comment stands alone. No header is written
      // for the unreadable key, since importing one would create it.
      sections.Close();
      out.Comment("Could not read " + hit->KeyPath + " (it may already be gone).");
      out.Line();
      continue;
    }
    if (hit->Kind == hkKey) {
      // WriteTree writes its own headers and knows nothing of the sections, so none may be open
      // when it starts.
      sections.Close();
      TTreeGaps treeGaps(out, &inTrees);
      WriteTree(out, Registry(), key.Handle(), hit->KeyPath, treeGaps);
      // The partial tree stays in the backup; the reason only keeps the removal file from deleting
      // the key.
      if (const std::string reason = treeGaps.Reason(); !reason.empty()) gaps[hit] = reason;
      continue;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (const int32_t code = ReadRegValue(Registry(), key.Handle(), hit->ValueName, type, data);
        code != kErrorSuccess) {
      gaps[hit] = "it could not be read " + ErrorText(code);
      sections.Note(hit->KeyPath, {"Could not read " + ValueLabel(hit->ValueName) + " of " + hit->KeyPath + " " +
                                   ErrorText(code) + "."});
      continue;
    }
    if (!ComesBackUnchanged(type, data)) {
      gaps[hit] = std::string("it") + kChangedOnImport;
      sections.Note(hit->KeyPath, {"Not backed up: " + ValueLabel(hit->ValueName) + " of " + hit->KeyPath +
                                   kChangedOnImport + "."});
      continue;
    }
    // Entered only after the value has been read and found fit to write, so a failed value leaves
    // no bare header behind.
    sections.Enter(hit->KeyPath);
    out.Line(RegValueLine(hit->ValueName, type, data));
  }
  sections.Close();
  // A value inside a ticked key rated Leave alone is left to that key's tree here, but the
  // removal file, which never deletes that key, deletes the value itself: only what the tree
  // holds may be deleted.
  for (const TRegHit* hit : SelectHitsForFile(hits, true))
    if (hit->Kind == hkValue && std::find(chosen.begin(), chosen.end(), hit) == chosen.end() &&
        inTrees.count(ValueId(hit->KeyPath, hit->ValueName)) == 0)
      gaps[hit] = "the backup of the key it is in does not hold it";
  return gaps;
}

std::string RatingComment(const TRegHit& hit) { return std::string(RatingCaption(hit.Rating)) + ": " + hit.Reason; }

std::string LeftOutComment(const std::string& deletion, const std::string& reason) {
  return "Left out: " + deletion + " because its backup is incomplete: " + reason + ".";
}

// Writes key deletions first, then value deletions grouped under their key headers. Each entry
// carries its rating as a comment, whether it is deleted or left out.
TRegFileResult WriteRemoval(TRegFileText& out, const TRegHitList& hits, std::string_view searchText,
                            const std::string& backupFile, const TBackupGaps& gaps) {
  WriteHeader(out, kRemovalTitle, searchText,
              {"Read it first. To undo, double-click the backup file made with it:", ExtractFileName(backupFile),
               "Entries rated \"Leave alone\" are never included. Protected entries, which",
               "Regedit would refuse to remove, are listed as comments only."});
  const std::vector<TRegHit*> chosen = SelectHitsForFile(hits, true);
  TRegFileResult result;
  // A locked hit reports no gap, so it takes the "Left out" branch for protected entries and does
  // not appear in the result's LeftOut list.
  auto gapOf = [&](const TRegHit* hit) -> const std::string* {
    const auto found = gaps.find(hit);
    return found == gaps.end() || hit->Locked ? nullptr : &found->second;
  };
  // Flattened to one line here, because these texts go to the caller without passing through
  // Comment.
  auto leaveOut = [&](const TRegHit& hit, const std::string& reason) {
    result.LeftOut.push_back({RegCommentText(HitDescription(hit)), RegCommentText(reason)});
  };

  for (const TRegHit* hit : chosen) {
    if (hit->Kind != hkKey) continue;
    // In a .reg file a minus after the opening bracket deletes the key with everything below it,
    // which is why any gap in its tree rules the line out.
    const std::string deletion = "[-" + ToUsersPath(hit->KeyPath) + "]";
    out.Comment(RatingComment(*hit));
    if (hit->Locked) {
      out.Comment("Left out: " + deletion);
    } else if (const std::string* gap = gapOf(hit)) {
      out.Comment(LeftOutComment(deletion, *gap));
      leaveOut(*hit, *gap);
    } else {
      out.Line(deletion);
      ++result.Deletions;
    }
    out.Line();
  }

  TRegSections sections(out);
  for (const TRegHit* hit : chosen) {
    if (hit->Kind != hkValue) continue;
    // An equals sign followed by a minus deletes the one value; for the default value the line is
    // "@=-".
    const std::string deletion = RegValueName(hit->ValueName) + "=-";
    if (const std::string* gap = gapOf(hit)) {
      // Outside its key's section the comment names the key as well.
      const std::string entry =
          sections.IsCurrent(hit->KeyPath) ? deletion : "[" + ToUsersPath(hit->KeyPath) + "] " + deletion;
      // Note rather than Enter, so that a value left out does not open a section for its key.
      sections.Note(hit->KeyPath, {RatingComment(*hit), LeftOutComment(entry, *gap)});
      leaveOut(*hit, *gap);
      continue;
    }
    sections.Enter(hit->KeyPath);
    out.Comment(RatingComment(*hit));
    if (hit->Locked) {
      out.Comment("Left out: " + deletion);
    } else {
      out.Line(deletion);
      ++result.Deletions;
    }
  }
  sections.Close();
  return result;
}

// The text after the last path separator or drive colon starts the name; its last dot the
// extension.
std::string WithoutExtension(std::string_view name) {
  // A dot before the last separator belongs to a folder: in "C:\a.b\file" the dot is at 4 and the
  // separator at 6, so the name comes back whole.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos && separator > dot) return std::string(name);
  return std::string(name.substr(0, dot));
}

// The suffix matches whatever the case of its ASCII letters.
void RemoveSuffix(std::string& text, std::string_view suffix) {
  if (EndsTextAscii(text, suffix)) text.resize(text.size() - suffix.size());
}

}  // namespace

// Leaving out Leave alone entries also changes which values are chosen: a ticked key with that
// rating no longer stands for the values inside it, so those appear in their own right.
std::vector<TRegHit*> SelectHitsForFile(const TRegHitList& AHits, bool ALeaveOutLeaveAlone) {
  auto included = [&](const TRegHit& hit) {
    return hit.Checked && !(ALeaveOutLeaveAlone && hit.Rating == rrLeaveAlone);
  };
  std::vector<const std::string*> selectedKeys;
  for (const auto& hit : AHits)
    if (included(*hit) && hit->Kind == hkKey) selectedKeys.push_back(&hit->KeyPath);

  // With HKCU\Foo selected, HKCU\Foo\Bar is inside it, but HKCU\Foobar is not, because its
  // character at index 8 is "b" and not a backslash. The cheap length and boundary test spares
  // most paths the full comparison.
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
    else if (!insideSelectedKey(hit->KeyPath)) values.push_back({hit.get(), AsciiUpperUnits(hit->KeyPath)});
  }
  // Brings the values of one key together so that they share one header; being stable, the sort
  // keeps their list order within the key.
  std::stable_sort(values.begin(), values.end(),
                   [](const TValueEntry& a, const TValueEntry& b) { return a.Key < b.Key; });
  for (const TValueEntry& entry : values) chosen.push_back(entry.Hit);
  return chosen;
}

// "Foo - remove.reg" loses its extension and then its suffix, leaving "Foo", so choosing either
// file of an earlier pair names the same pair again.
TRegFileNames RegFilePair(std::string_view AChosenName, bool AWantRemoval) {
  std::string base = WithoutExtension(AChosenName);
  RemoveSuffix(base, " - backup");
  RemoveSuffix(base, " - remove");
  TRegFileNames names;
  names.Backup = base + " - backup.reg";
  if (AWantRemoval) names.Removal = base + " - remove.reg";
  return names;
}

TRegFileResult WriteRegFiles(const TRegHitList& AHits, std::string_view ASearchText, const std::string& ABackupFile,
                             const std::string& ARemovalFile) {
  // The backup is made first; the removal file is built from what it actually holds.
  TRegFileText backup;
  const TBackupGaps gaps = WriteBackup(backup, AHits, ASearchText);
  TRegFileResult result;
  std::string removalBytes;
  // Without a removal file the result stays empty, and gaps in the backup show only as comments
  // inside it.
  if (!ARemovalFile.empty()) {
    TRegFileText removal;
    result = WriteRemoval(removal, AHits, ASearchText, ABackupFile, gaps);
    removalBytes = removal.Bytes();
  }
  std::vector<TRegFileBytes> files = {{ABackupFile, backup.Bytes()}};
  if (!ARemovalFile.empty()) files.push_back({ARemovalFile, std::move(removalBytes)});
  PlaceRegFiles(files, true);
  return result;
}

// Works in two phases: first every file is written in full under a temporary name, where a failure
// leaves the targets untouched, then each is moved into place with enough noted to undo the moves.
void PlaceRegFiles(const std::vector<TRegFileBytes>& AFiles, bool AReplace) {
  std::vector<TTempFile> pending;
  pending.reserve(AFiles.size());
  for (const TRegFileBytes& file : AFiles) {
    // A name of its own: a file of the user's under a fixed temporary name would be
    // overwritten and then deleted.
    pending.push_back(TTempFile::Unique(file.Path));
    if (!WriteWholeFile(pending.back().Path(), file.Bytes))
      throw Exception("The file " + file.Path + " could not be written: " + LastFileError());
  }
  // The files go into place together or not at all: a new backup beside an earlier removal
  // file would not put back what that file removes, and the earlier backup would be gone. A
  // file being replaced is first copied aside, to be put back when a later file fails.
  struct TPlaced {
    std::string Target;
    std::string Earlier;  // the copy of the file it replaced; empty when there was none
    bool Done = false;
  };
  std::vector<TPlaced> placed;
  // Undoes the moves, newest first. A target not yet replaced only loses its spare copy, a new
  // file is deleted, and a replaced one gets its copy moved back. If that move fails the copy is
  // kept and the message says where. Always throws.
  auto fail = [&](const std::string& message) {
    std::string kept;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      if (!it->Done) {
        if (!it->Earlier.empty()) DeleteFileAt(it->Earlier);
      } else if (it->Earlier.empty()) {
        DeleteFileAt(it->Target);
      } else if (!MoveFileReplacing(it->Earlier, it->Target)) {
        kept += " The earlier " + it->Target + " is kept as " + it->Earlier + ".";
      }
    }
    throw Exception(message + kept);
  };
  for (TTempFile& file : pending) {
    const std::string& target = file.Target();
    if (DirectoryExists(target)) fail("The file " + target + " could not be written: a folder has that name.");
    // Noted before anything is done to the target, with Done still false, so that fail can tell
    // how far this file got.
    placed.push_back({target, "", false});
    if (FileExists(target)) {
      if (!AReplace) fail("The file " + target + " already exists.");
      // Only the unique name is taken; the temporary object ends with this statement. The copy
      // made under that name therefore has no owner, and must be deleted by fail or by the last
      // loop.
      const std::string earlier = TTempFile::Unique(target).Path();
      if (!CopyFileTo(target, earlier, true))
        fail("The file " + target + " could not be replaced: " + LastFileError());
      placed.back().Earlier = earlier;
    }
    // AReplace is passed on because a file may have appeared since the check above. LastFileError
    // is read before fail starts its own file operations, so it describes this failure.
    if (!file.Keep(AReplace)) fail("The file " + target + " could not be written: " + LastFileError());
    placed.back().Done = true;
  }
  // The copies go only when every file is in place, since until then they are the means of
  // undoing.
  for (const TPlaced& file : placed)
    if (!file.Earlier.empty()) DeleteFileAt(file.Earlier);
}

// C:\a "b" becomes "C:\\a \"b\"". Going byte by byte is fine for UTF-8, as no byte of a multi-byte
// character equals a backslash or a quote.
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

// A value really named @ comes out in quotes, so it cannot be mistaken for the default value.
std::string RegValueName(std::string_view AName) { return AName.empty() ? std::string("@") : RegQuote(AName); }

// With the prefix "a"=hex: (8 characters) and 3 characters a byte, 23 bytes fill the first line to
// 77; a continued line starts at 2 and takes 25. A long prefix can force a break before the first
// byte. No bytes give the prefix alone.
std::string RegHexList(std::string_view APrefix, const uint8_t* ABytes, std::size_t ACount) {
  std::string text(APrefix);
  text.reserve(APrefix.size() + ACount * 3 + ACount / 24 * 5);
  // Measured in UTF-16 units, the form in which the file is written, and not in UTF-8 bytes.
  std::size_t lineChars = Utf16Length(APrefix);
  for (std::size_t i = 0; i < ACount; ++i) {
    std::string piece = HexByte(ABytes[i]);
    // The comma belongs to its byte, so a break always follows a comma and the last byte has none.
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
  // Registry Editor stores a quoted string with its terminating NUL: only data that ends in
  // one can be written that way and come back byte for byte.
  const std::size_t size = AData.size();
  // The final NUL is checked and then dropped, as the import adds it again; data of just one NUL
  // gives an empty string. A string holding a line break or an inner NUL falls through to the hex
  // form, which carries every byte.
  if (AType == kRegSz && size % 2 == 0 && size >= 2 && AData[size - 1] == 0 && AData[size - 2] == 0) {
    const std::size_t bytes = size - 2;
    const std::string text = Utf16BytesToText(AData.data(), 0, static_cast<std::ptrdiff_t>(bytes));
    if (text.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos) return name + "=" + RegQuote(text);
  }
  // The bytes are stored lowest first: 10 00 00 00 gives dword:00000010. A DWORD of any other size
  // goes out as hex, so no byte is lost.
  if (AType == kRegDword && AData.size() == 4) {
    const uint32_t value = static_cast<uint32_t>(AData[0]) | static_cast<uint32_t>(AData[1]) << 8 |
                           static_cast<uint32_t>(AData[2]) << 16 | static_cast<uint32_t>(AData[3]) << 24;
    return name + Format("=dword:%.8x", value);
  }
  if (AType == kRegBinary) return RegHexList(name + "=hex:", AData.data(), AData.size());
  // The type number is itself in hexadecimal, so type 11 is written as hex(b):.
  return RegHexList(name + Format("=hex(%x):", AType), AData.data(), AData.size());
}

// For a text type 41 00 00 00 passes, 41 00 lacks the NUL and an odd length cannot end in a whole
// one; empty data passes. Other types keep their exact bytes and always pass.
bool ComesBackUnchanged(uint32_t AType, const std::vector<uint8_t>& AData) {
  if (AType != kRegSz && AType != kRegExpandSz && AType != kRegMultiSz) return true;
  const std::size_t size = AData.size();
  return size == 0 || (size % 2 == 0 && AData[size - 1] == 0 && AData[size - 2] == 0);
}

void WriteRegFileHeader(TRegFileText& AOut, std::string_view ATitle, const std::vector<std::string>& ABefore,
                        const std::vector<std::string>& AAfter) {
  // Registry Editor recognises the format by this line, so it must come before everything else.
  AOut.Line("Windows Registry Editor Version 5.00");
  AOut.Line();
  AOut.Comment(ATitle);
  for (const std::string& comment : ABefore) AOut.Comment(comment);
  AOut.Comment("Created by Halvexa " + std::string(kHalvexaVersion) + " on " + GetComputerNameText() + ", " + NowText());
  for (const std::string& comment : AAfter) AOut.Comment(comment);
  AOut.Line();
}

// Letter case is ignored for ASCII, so hits that spell one key differently share a section.
bool TRegSections::IsCurrent(std::string_view APath) const { return FOpen && SameTextAscii(FCurrent, APath); }

void TRegSections::Enter(const std::string& APath) {
  if (IsCurrent(APath)) return;
  Close();
  FOut.Line("[" + ToUsersPath(APath) + "]");
  // Kept in the hit's own form, not the ToUsersPath form of the header, because IsCurrent compares
  // it with hit paths.
  FCurrent = APath;
  FOpen = true;
}

// Does nothing when no section is open, so callers may close without asking first.
void TRegSections::Close() {
  if (FOpen) FOut.Line();
  FOpen = false;
  FCurrent.clear();
}

void TRegSections::Note(std::string_view AKeyPath, const std::vector<std::string>& AComments) {
  // Settled before Close, which clears the current path; the same answer decides whether an empty
  // line must follow the comments.
  const bool inside = IsCurrent(AKeyPath);
  if (!inside) Close();
  for (const std::string& comment : AComments) FOut.Comment(comment);
  if (!inside) FOut.Line();
}

bool IsRegFileSafeName(std::string_view AName) {
  // The length is given because the set begins with NUL, where a plain C string would end and
  // leave nothing to search for.
  return AName.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// A CR LF pair becomes two spaces, as each character is replaced by itself.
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

// Splits each unit low byte first, so "A" is stored as 41 00, whatever the byte order of the
// machine.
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

std::string TRegFileText::Text() const { return Utf16ToUtf8(FText); }

// The key must already be open for reading its values and subkeys; APath is only written, never
// opened.
std::string WriteKeyTree(TRegFileText& AOut, TRegHandle AKey, const std::string& APath) {
  TTreeGaps gaps(AOut);
  WriteTree(AOut, Registry(), AKey, APath, gaps);
  return gaps.Reason();
}

}  // namespace hx
