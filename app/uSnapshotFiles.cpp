#include "app/uSnapshotFiles.h"

#include <cstdlib>
#include <memory>

#include "app/uDateNumber.h"
#include "app/uSnapshotList.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uTempFile.h"
#include "snapshot/uSnapshotFileErrors.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {
namespace {

// Copies ASource to ATarget through a temporary file beside the target, so that the target
// appears only complete and an existing one stays until the copy is; throws with the reason.
// The copy is made writable: a read-only source (from a CD, say) would otherwise give a
// temporary file that cannot be discarded and a snapshot that Delete cannot remove.
void CopyThroughTemporary(const std::string& ASource, const std::string& ATarget, bool AReplace) {
  TTempFile temporary = TTempFile::Unique(ATarget);
  if (!CopyFileTo(ASource, temporary.Path(), true))
    throw Exception("The file could not be copied to " + ATarget + ": " + LastFileError());
  if (!MakeWritable(temporary.Path()))
    throw Exception("The copy could not be made writable as " + temporary.Path() + ": " + LastFileError());
  if (!temporary.Keep(AReplace)) {
    const std::string reason = LastFileError();
    throw Exception(AReplace || !FileExists(ATarget) ? "The copy could not be moved into place as " + ATarget + ": " +
                                                           reason
                                                     : ATarget + " already exists.");
  }
}

// Each line ("name: reason") followed by a line break.
std::string Lines(const std::vector<std::string>& ALines) {
  std::string text;
  for (const std::string& line : ALines) text += line + "\r\n";
  return text;
}

std::string BaseNameWithoutExtension(std::string_view APath) {
  std::string name = ExtractFileName(APath);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

bool SameSnapshot(const TSnapshotMeta& A, const TSnapshotMeta& B) {
  return SameTextAscii(A.Name, B.Name) && SameTextAscii(A.ComputerName, B.ComputerName) &&
         std::llabs(DateTimeToMilliseconds(A.CreatedLocal) - DateTimeToMilliseconds(B.CreatedLocal)) < 1000 &&
         A.RegKeyCount == B.RegKeyCount && A.RegValueCount == B.RegValueCount && A.FileCount == B.FileCount &&
         A.FolderCount == B.FolderCount && A.ProgramCount == B.ProgramCount;
}

std::string FolderWithBackslash(std::string_view AFolder) {
  std::string folder = AbsolutePath(AFolder);
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

bool SameFolder(std::string_view A, std::string_view B) {
  // A short 8.3 name, a link or another drive letter for the folder is told by the file system.
  return SameTextAscii(FolderWithBackslash(A), FolderWithBackslash(B)) || IsSameFile(A, B);
}

std::string TDeleteResult::FailureText() const {
  if (Failed == 0) return {};
  std::string text = Format("Deleted %d snapshot(s). %d could not be deleted.", Deleted, Failed);
  if (!Failures.empty()) text += "\r\n\r\n" + Lines(Failures);
  return text;
}

TDeleteResult DeleteSnapshotFiles(const std::vector<std::string>& APaths) {
  TDeleteResult result;
  for (const std::string& path : APaths) {
    if (!FileExists(path)) continue;
    if (DeleteFileAt(path)) {
      ++result.Deleted;
    } else {
      ++result.Failed;
      result.Failures.push_back(ExtractFileName(path) + ": " + LastFileError());
    }
  }
  return result;
}

int CountExistingIn(const std::vector<std::string>& APaths, const std::string& ATarget) {
  int count = 0;
  for (const std::string& path : APaths)
    if (FileExists(ATarget + ExtractFileName(path))) ++count;
  return count;
}

std::string TExportResult::Text() const {
  std::string text = Format("Exported %d snapshot(s).", Exported);
  if (Skipped > 0) text += Format(" Skipped %d that already existed.", Skipped);
  if (!Failures.empty()) {
    text += Format("\r\n\r\n%d could not be exported:\r\n", static_cast<int>(Failures.size()));
    text += Lines(Failures);
  }
  return text;
}

TExportResult ExportSnapshotFiles(const std::vector<std::string>& APaths, const std::string& ATarget, bool AReplace) {
  TExportResult result;
  for (const std::string& path : APaths) {
    const std::string name = ExtractFileName(path);
    const std::string target = ATarget + name;
    if (!AReplace && FileExists(target)) {
      ++result.Skipped;
      continue;
    }
    try {
      CopyThroughTemporary(path, target, true);
      ++result.Exported;
    } catch (const std::exception& e) {
      result.Failures.push_back(name + ": " + e.what());
    }
  }
  return result;
}

std::string ImportTargetPath(const std::string& AFolder, std::string_view ASource) {
  const std::string base = BaseNameWithoutExtension(ASource);
  std::string target = AFolder + base + ".hxsnap";
  for (int n = 2; FileExists(target) || DirectoryExists(target); ++n)
    target = AFolder + Format("%s (%d)%s", base.c_str(), n, ".hxsnap");
  return target;
}

std::string TImportResult::Text() const {
  std::string text = Format("Imported %d snapshot(s).", Imported);
  if (!Duplicates.empty()) text += "\r\n\r\nAlready in your snapshot list, so not imported again:" + Duplicates;
  if (Failed > 0)
    text += Format("\r\n\r\n%d file(s) could not be imported: not a valid snapshot, or could not be copied.", Failed);
  if (!Failures.empty()) text += "\r\n" + Lines(Failures);
  return text;
}

TImportResult ImportSnapshotFiles(const std::vector<std::string>& AFiles, const TSnapshotMetaList& AListed,
                                  const std::string& AFolder) {
  TImportResult result;
  TSnapshotMetaList imported;
  auto known = [&](const TSnapshotMeta& AMeta) {
    for (const TSnapshotMetaList* list : {&AListed, static_cast<const TSnapshotMetaList*>(&imported)})
      for (const auto& other : *list)
        if (SameSnapshot(AMeta, *other)) return true;
    return false;
  };
  // The folder may have been removed since it was listed; the settings' folder is made again
  // whenever it is asked for, and so it is here (a failure shows in each file's copy).
  (void)ForceDirectories(AFolder);
  for (const std::string& chosen : AFiles) {
    // A name typed in its short 8.3 form would otherwise become the imported snapshot's name.
    std::string file = chosen;
    (void)CanonicalPath(chosen, file);
    const std::string name = ExtractFileName(file);
    auto fail = [&](const std::string& AReason) {
      ++result.Failed;
      result.Failures.push_back(name + ": " + AReason);
    };
    std::unique_ptr<TSnapshotMeta> meta;
    try {
      meta = ReadSnapshotMeta(file);
    } catch (const std::exception& e) {
      fail(e.what());
      continue;
    }
    if (!meta) {
      fail("The file could not be read as a snapshot.");
      continue;
    }
    if (const std::string reason = IncompleteSnapshotReason(file); !reason.empty()) {
      fail(reason);
      continue;
    }
    if (known(*meta)) {
      result.Duplicates += "\r\n  " + meta->Name + " (" + ListTimeText(meta->CreatedLocal) + ")";
      continue;
    }
    try {
      CopyThroughTemporary(file, ImportTargetPath(AFolder, file), false);
      ++result.Imported;
      imported.push_back(std::move(meta));
    } catch (const std::exception& e) {
      fail(e.what());
    }
  }
  return result;
}

}  // namespace hx
