#include "undo/uUndo.h"

#include <map>
#include <optional>
#include <utility>

#include "compare/uCompareRows.h"
#include "compare/uNoiseFilter.h"
#include "model/uErrors.h"
#include "model/uRegistry.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"
#include "regfind/uRegFileWriter.h"
#include "regfind/uRegSearch.h"
#include "undo/uStoredRegData.h"
#include "undo/uUndoPlan.h"
#include "undo/uUndoSnapshot.h"
#include "work/uWorker.h"

namespace hx {
namespace {

constexpr const char* kCancelled = "The undo was cancelled.";
constexpr const char* kUndoTitle =
    "UNDO. Double-click this file to put the registry back as the older snapshot had it.";
constexpr const char* kBackupTitle = "Backup. Double-click this file to put these entries back.";
constexpr uint32_t kValueNameChars = 16384;
constexpr uint32_t kKeyNameChars = 512;
constexpr std::size_t kPollEntries = 256;
constexpr std::size_t kCommentDataChars = 80;

constexpr const char* kGone = "it is no longer in the live registry";
constexpr const char* kChanged = "the live registry has changed it since the newer snapshot";

// The older data in a comment, quoted, and shortened so that a large value keeps to one line a
// reader can take in.
std::string OlderText(std::string_view data) { return RegQuote(ShortenText(data, kCommentDataChars)); }

std::string ErrorText(int32_t code) { return "(error " + std::to_string(code) + ")"; }

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Described(const TSnapshotMeta& meta) {
  const TDateTime& t = meta.CreatedLocal;
  return "\"" + meta.Name + "\" (" +
         Format("%.4d-%.2d-%.2d %.2d:%.2d", t.Year, t.Month, t.Day, t.Hour, t.Minute) + ") " + meta.FilePath;
}

std::string ParentPath(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return std::string(cut == std::string_view::npos ? std::string_view() : path.substr(0, cut));
}

bool IsUnder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path[folder.size()] == '\\' && StartsTextAscii(path, folder);
}

// The live registry, read for the guard and the backup, and the two files' bodies.
class TUndoWriter {
public:
  TUndoWriter(TUndoSnapshot& newer, TUndoSnapshot& older) : FNewer(newer), FOlder(older) {}

  void Add(const TUndoEntry& entry) {
    if (!entry.LeftOut.empty()) return LeaveOut(entry, entry.LeftOut);
    if (const std::string root = FirstPathSegment(entry.KeyPath); !RootOpens(root))
      return LeaveOut(entry, "the root " + root + " cannot be opened here");
    switch (entry.Action) {
      case uaDeleteKey: return DeleteKey(entry);
      case uaCreateKey: return CreateKey(entry);
      case uaDeleteValue: return DeleteValue(entry);
      case uaSetValue: return SetValue(entry);
    }
  }

  void Close() {
    FUndoSections.Close();
    FBackupSections.Close();
  }

  const TRegFileText& Undo() const { return FUndo; }
  const TRegFileText& Backup() const { return FBackup; }
  const TUndoCounts& Counts() const { return FCounts; }

private:
  TUndoSnapshot& FNewer;
  TUndoSnapshot& FOlder;
  TRegFileText FUndo;
  TRegFileText FBackup;
  TRegSections FUndoSections{FUndo};
  TRegSections FBackupSections{FBackup};
  TUndoCounts FCounts;
  std::string FLastBackupDeletion;  // the key the backup deleted last
  std::map<std::string, bool> FRoots;  // by root name: whether it opens here
  // The live key the value entries of one key share.
  std::string FLivePath;
  TRegKey FLiveKey;
  int32_t FLiveCode = kErrorFileNotFound;

  // What the undo file would have held, for the comment.
  static std::string What(const TUndoEntry& entry) {
    switch (entry.Action) {
      case uaDeleteKey: return "[-" + ToUsersPath(entry.KeyPath) + "]";
      case uaCreateKey: return "[" + ToUsersPath(entry.KeyPath) + "]";
      case uaDeleteValue: return RegValueName(entry.ValueName) + "=-";
      case uaSetValue: return RegValueName(entry.ValueName) + " set back to " + OlderText(entry.Older->Data);
    }
    return {};
  }

  void LeaveOut(const TUndoEntry& entry, const std::string& reason) {
    ++FCounts.LeftOut;
    std::string what = What(entry);
    const bool isValue = entry.Action == uaDeleteValue || entry.Action == uaSetValue;
    if (isValue && !FUndoSections.IsCurrent(entry.KeyPath)) what = "[" + ToUsersPath(entry.KeyPath) + "] " + what;
    const std::string comment = "Left out: " + what + " because " + reason + ".";
    if (isValue) {
      FUndoSections.Note(entry.KeyPath, {comment});
    } else {
      FUndoSections.Close();
      FUndo.Comment(comment);
      FUndo.Line();
    }
  }

  bool RootOpens(const std::string& root) {
    const auto found = FRoots.find(UpperAscii(root));
    if (found != FRoots.end()) return found->second;
    return FRoots.emplace(UpperAscii(root), KeyPathExists(root)).first->second;
  }

  // Opens the entry's key for reading unless it is open already.
  int32_t LiveKey(const std::string& path) {
    if (!SameTextAscii(FLivePath, path) || FLivePath.empty()) {
      FLiveKey = TRegKey();
      FLiveCode = OpenKeyPathCode(path, kKeyRead, FLiveKey);
      FLivePath = path;
    }
    return FLiveCode;
  }

  // The first thing the live tree holds that the newer snapshot does not hold as it is (a key
  // or value added, data changed), in words; empty when there is none. What cannot be read is
  // for the backup to find.
  std::string LiveTreeChange(TRegHandle key, const std::string& path) {
    IRegistry& registry = Registry();
    std::string name;
    for (uint32_t index = 0; registry.EnumValue(key, index, kValueNameChars, name, nullptr, nullptr, nullptr) ==
                             kErrorSuccess;
         ++index) {
      uint32_t type = 0;
      std::vector<uint8_t> data;
      if (ReadRegValue(registry, key, name, type, data) != kErrorSuccess) continue;
      const std::optional<TStoredValue> stored = FNewer.Value(path, name);
      const std::string label = (name.empty() ? std::string("the default value") : "the value " + RegQuote(name)) +
                                " of " + path;
      if (!stored) return label + " is new";
      if (stored->Type != type || stored->Data != RenderRegData(type, data)) return label + " holds other data";
    }
    std::vector<std::string> subkeys;
    for (uint32_t index = 0; registry.EnumKey(key, index, kKeyNameChars, name) == kErrorSuccess; ++index)
      subkeys.push_back(name);
    for (const std::string& subkey : subkeys) {
      const std::string child = path + "\\" + subkey;
      if (!FNewer.HasKey(child)) return "the key " + child + " is new";
      TRegKey opened;
      if (TRegKey::Open(registry, key, subkey, kKeyRead, opened) != kErrorSuccess) continue;
      if (std::string change = LiveTreeChange(opened.Handle(), child); !change.empty()) return change;
    }
    return {};
  }

  void DeleteKey(const TUndoEntry& entry) {
    TRegKey key;
    const int32_t code = OpenKeyPathCode(entry.KeyPath, kKeyRead, key);
    if (code == kErrorFileNotFound) return LeaveOut(entry, kGone);
    if (code != kErrorSuccess) return LeaveOut(entry, "the live registry could not be read " + ErrorText(code));
    if (const std::string change = LiveTreeChange(key.Handle(), entry.KeyPath); !change.empty())
      return LeaveOut(entry, std::string(kChanged) + ": " + change);
    TRegFileText tree;
    if (const std::string gap = WriteKeyTree(tree, key.Handle(), entry.KeyPath); !gap.empty())
      return LeaveOut(entry, "its backup is incomplete: " + gap);
    FBackupSections.Close();
    FBackup.Append(tree);
    FUndoSections.Close();
    FUndo.Line(What(entry));
    FUndo.Line();
    ++FCounts.KeysDeleted;
  }

  // The highest key on the path to the entry's key that the live registry lacks: importing the
  // undo file makes it, so the backup deletes it. Empty when a key less than three levels deep
  // is missing (the backup deletes none of those).
  static std::string TopMissingKey(const std::string& path) {
    std::string top = path;
    for (std::string parent = ParentPath(path); !KeyPathExists(parent); parent = ParentPath(parent)) {
      if (KeyDepth(parent) < 3) return {};
      top = parent;
    }
    return top;
  }

  void CreateKey(const TUndoEntry& entry) {
    TRegKey key;
    const int32_t code = OpenKeyPathCode(entry.KeyPath, kKeyRead, key);
    if (code == kErrorSuccess) return LeaveOut(entry, std::string(kChanged) + ": the key is there again");
    if (code != kErrorFileNotFound) return LeaveOut(entry, "the live registry could not be read " + ErrorText(code));
    const std::string top = TopMissingKey(entry.KeyPath);
    if (top.empty()) return LeaveOut(entry, "a key less than three levels deep above it is not in the live registry");

    FUndoSections.Enter(entry.KeyPath);
    ++FCounts.KeysCreated;
    for (const TStoredNamedValue& value : FOlder.Values(entry.KeyPath)) {
      const TStoredRegData data = StoredRegDataBytes(value.Value.Type, value.Value.Data);
      std::string why = data.Doubt;
      if (!IsRegFileSafeName(value.Name)) why = "its name cannot be written safely to a .reg file";
      if (!why.empty()) {
        ++FCounts.LeftOut;
        FUndo.Comment("Left out: " + RegValueName(value.Name) + " set back to " + OlderText(value.Value.Data) +
                      " because " + why + ".");
        continue;
      }
      FUndo.Line(RegValueLine(value.Name, value.Value.Type, data.Bytes));
      ++FCounts.ValuesSet;
    }
    if (!FLastBackupDeletion.empty() && (SameTextAscii(top, FLastBackupDeletion) || IsUnder(top, FLastBackupDeletion)))
      return;
    FBackupSections.Close();
    FBackup.Line("[-" + ToUsersPath(top) + "]");
    FBackup.Line();
    FLastBackupDeletion = top;
  }

  // The live value of a value entry; false (with the entry left out) when it cannot be read.
  bool ReadLive(const TUndoEntry& entry, bool& exists, uint32_t& type, std::vector<uint8_t>& data) {
    const int32_t keyCode = LiveKey(entry.KeyPath);
    if (keyCode == kErrorFileNotFound) {
      LeaveOut(entry, entry.Action == uaDeleteValue ? kGone : "its key is no longer in the live registry");
      return false;
    }
    if (keyCode != kErrorSuccess) {
      LeaveOut(entry, "the live registry could not be read " + ErrorText(keyCode));
      return false;
    }
    const int32_t code = ReadRegValue(Registry(), FLiveKey.Handle(), entry.ValueName, type, data);
    if (code != kErrorSuccess && code != kErrorFileNotFound) {
      LeaveOut(entry, "the live registry could not be read " + ErrorText(code));
      return false;
    }
    exists = code == kErrorSuccess;
    return true;
  }

  // The live value must be what the newer snapshot recorded; its line goes into the backup.
  bool BackUpLiveValue(const TUndoEntry& entry, bool exists, uint32_t type, const std::vector<uint8_t>& data) {
    if (!exists) {
      LeaveOut(entry, entry.Action == uaDeleteValue ? std::string(kGone) : std::string(kChanged) + ": it is gone");
      return false;
    }
    if (entry.Newer->Type != type || entry.Newer->Data != RenderRegData(type, data)) {
      LeaveOut(entry, kChanged);
      return false;
    }
    if (!ComesBackUnchanged(type, data)) {
      LeaveOut(entry, std::string("its backup is incomplete: it") + kChangedOnImport);
      return false;
    }
    FBackupSections.Enter(entry.KeyPath);
    FBackup.Line(RegValueLine(entry.ValueName, type, data));
    return true;
  }

  void DeleteValue(const TUndoEntry& entry) {
    bool exists = false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadLive(entry, exists, type, data) || !BackUpLiveValue(entry, exists, type, data)) return;
    FUndoSections.Enter(entry.KeyPath);
    FUndo.Line(What(entry));
    ++FCounts.ValuesDeleted;
  }

  void SetValue(const TUndoEntry& entry) {
    bool exists = false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadLive(entry, exists, type, data)) return;
    if (entry.Newer) {
      if (!BackUpLiveValue(entry, exists, type, data)) return;
    } else if (exists) {
      return LeaveOut(entry, std::string(kChanged) + ": it is there again");
    } else {
      FBackupSections.Enter(entry.KeyPath);
      FBackup.Line(RegValueName(entry.ValueName) + "=-");
    }
    const TStoredRegData older = StoredRegDataBytes(entry.Older->Type, entry.Older->Data);
    FUndoSections.Enter(entry.KeyPath);
    FUndo.Line(RegValueLine(entry.ValueName, entry.Older->Type, older.Bytes));
    ++FCounts.ValuesSet;
  }
};

void RemoveSuffix(std::string& text, std::string_view suffix) {
  if (EndsTextAscii(text, suffix)) text.resize(text.size() - suffix.size());
}

void Require(const TUndoSource& source) {
  if (source.Truncated)
    throw Exception("The comparison stopped at its row limit, so an undo made from it would miss changes. Compare "
                    "the snapshots without a limit (halvexa-cli undo does) and undo that.");
  if (const std::string problem = UndoPairProblem(*source.Older, *source.Newer); !problem.empty())
    throw Exception(problem);
}

}  // namespace

TUndoFileNames UndoFilePair(std::string_view AChosenName) {
  std::string base(AChosenName);
  RemoveSuffix(base, ".reg");
  RemoveSuffix(base, " - backup");
  RemoveSuffix(base, " - undo");
  return {base + " - backup.reg", base + " - undo.reg"};
}

std::string UndoPairProblem(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer) {
  if (!SameTextAscii(AOlder.ComputerName, ANewer.ComputerName))
    return "The snapshots were taken on different computers (" + AOlder.ComputerName + " and " +
           ANewer.ComputerName + "): the changes between them are no installation to undo.";
  if (const std::string here = GetComputerNameText(); !SameTextAscii(AOlder.ComputerName, here))
    return "The snapshots were taken on " + AOlder.ComputerName + ", not on this computer (" + here +
           "): an undo is made where its registry is.";
  return {};
}

std::string UndoCountsText(const TUndoCounts& ACounts) {
  return Plural(ACounts.KeysDeleted, "key", "keys") + " deleted, " +
         Plural(ACounts.KeysCreated, "key", "keys") + " made again, " +
         Plural(ACounts.ValuesDeleted, "value", "values") + " deleted, " +
         Plural(ACounts.ValuesSet, "value", "values") + " set back; " + std::to_string(ACounts.LeftOut) +
         " left out.";
}

TUndoResult WriteUndoFiles(const TUndoSource& ASource, const TUndoFileNames& AFiles, bool AReplace,
                           TWorkContext* ACtx) {
  Require(ASource);
  if (ACtx) ACtx->SetStatus("Reading the snapshots", -1);
  TUndoSnapshot older(ASource.Older->FilePath);
  TUndoSnapshot newer(ASource.Newer->FilePath);
  const std::vector<TUndoEntry> entries = PlanUndo(*ASource.Rows, ASource.Chosen, older, newer, ACtx);

  TUndoWriter writer(newer, older);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i % kPollEntries == 0 && ACtx) {
      if (ACtx->Cancelled()) throw EScanCanceled(kCancelled);
      ACtx->SetStatus("Reading the live registry", static_cast<int64_t>(i));
    }
    writer.Add(entries[i]);
  }
  writer.Close();

  TUndoResult result;
  result.Listing = writer.Undo().Text();
  result.Counts = writer.Counts();
  if (result.Counts.Changes() == 0) return result;

  if (ACtx) {
    if (ACtx->Cancelled()) throw EScanCanceled(kCancelled);
    ACtx->SetStatus("Writing the .reg files", -1);
    ACtx->SetCanCancel(false);
  }
  TRegFileText undo;
  WriteRegFileHeader(undo, kUndoTitle,
                     {"Older snapshot: " + Described(*ASource.Older), "Newer snapshot: " + Described(*ASource.Newer)},
                     {"Read it first. To return to the newer state, double-click the backup file made with it:",
                      ExtractFileName(AFiles.Backup),
                      "Left out, as comments: roots, keys less than three levels deep, the places Windows keeps",
                      "for itself, what the live registry changed since the newer snapshot, and data the older",
                      "snapshot's text cannot give back exactly."});
  undo.Append(writer.Undo());
  TRegFileText backup;
  WriteRegFileHeader(backup, kBackupTitle, {"Made with the undo file " + ExtractFileName(AFiles.Undo) + "."}, {});
  backup.Append(writer.Backup());
  PlaceRegFiles({{AFiles.Backup, backup.Bytes()}, {AFiles.Undo, undo.Bytes()}}, AReplace);
  result.Written = true;
  return result;
}

TUndoResult UndoComparison(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer, const TNoiseFilter& ANoise,
                           bool AAll, const TUndoFileNames& AFiles, bool AReplace, TWorkContext* ACtx) {
  if (const std::string problem = UndoPairProblem(AOlder, ANewer); !problem.empty()) throw Exception(problem);
  TCompareRows rows;
  bool truncated = false;
  CompareSnapshotsIntoRows(
      AOlder.FilePath, ANewer.FilePath, ANoise, 0, rows, truncated, [ACtx] { return ACtx && ACtx->Cancelled(); },
      [ACtx](const std::string& phase, int64_t count) {
        if (ACtx) ACtx->SetStatus(phase, count);
      });
  TUndoSource source;
  source.Older = &AOlder;
  source.Newer = &ANewer;
  source.Rows = &rows;
  source.Truncated = truncated;
  for (std::size_t i = 0; i < rows.Count(); ++i)
    if (rows.Category(i) == dcRegistry && (AAll || rows.Hidden(i) == hrNone)) source.Chosen.push_back(i);
  return WriteUndoFiles(source, AFiles, AReplace, ACtx);
}

}  // namespace hx
