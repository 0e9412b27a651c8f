#include "app/uSnapshotFiles.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/uDateNumber.h"
#include "app/uSnapshotList.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uFileStream.h"
#include "platform/uTempFile.h"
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

uint32_t BigEndian32(const unsigned char* ABytes) {
  return uint32_t{ABytes[0]} << 24 | uint32_t{ABytes[1]} << 16 | uint32_t{ABytes[2]} << 8 | uint32_t{ABytes[3]};
}

// A snapshot cut short (a copy or download that stopped early) still gives its metadata, since
// SQLite reads only the pages it needs, and fails only when it is compared. The database header
// says how many pages the file holds when its change counter matches the "valid for" number.
// The reason when the file is shorter than that, or empty.
std::string CutShortReason(const std::string& APath) {
  unsigned char header[100];
  std::size_t got = 0;
  TFileStream file;
  if (!file.OpenRead(APath)) return {};
  while (got < sizeof header) {
    const std::ptrdiff_t n = file.Read(reinterpret_cast<char*>(header) + got, sizeof header - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof header) return {};
  const uint32_t pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (uint32_t{header[16]} << 8 | header[17]);
  const uint32_t pages = BigEndian32(header + 28);
  if (pages == 0 || BigEndian32(header + 24) != BigEndian32(header + 92)) return {};
  const int64_t expected = int64_t{pages} * pageSize;
  const int64_t size = FileSizeOf(APath);
  if (size < 0 || size >= expected) return {};
  return Format("The file is incomplete: it holds %lld of the %lld bytes it should.", static_cast<long long>(size),
                static_cast<long long>(expected));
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
    if (const std::string reason = CutShortReason(file); !reason.empty()) {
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
