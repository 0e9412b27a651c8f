#pragma once
// Deleting, exporting and importing snapshot files for the main window, apart from any window:
// each file counts on its own, one bad file never stops the rest, and the outcome is one text
// for one message. No copy ever leaves a half-written file under a final name, and an export
// that replaces a file keeps the old one until the new copy is complete.
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"

namespace hx {

// The same capture, however its file is named: equal names and computers (A to Z ignoring
// case), creation times less than a second apart and equal registry, file and program counts.
bool SameSnapshot(const TSnapshotMeta& A, const TSnapshotMeta& B);

// The folder made absolute, with a trailing backslash.
std::string FolderWithBackslash(std::string_view AFolder);
// Whether two folders are one, however typed (letter case, a trailing backslash, relative, a
// short name).
bool SameFolder(std::string_view A, std::string_view B);

struct TDeleteResult {
  int Deleted = 0;
  int Failed = 0;
  // "name: reason" per file that could not be deleted.
  std::vector<std::string> Failures;
  // "Deleted %d snapshot(s). %d could not be deleted." and the reasons; empty when nothing failed.
  std::string FailureText() const;
};
// Deletes each file that still exists; a file already gone counts as neither.
TDeleteResult DeleteSnapshotFiles(const std::vector<std::string>& APaths);

// How many of the files have a namesake in the folder (given with its trailing backslash).
int CountExistingIn(const std::vector<std::string>& APaths, const std::string& ATarget);

struct TExportResult {
  int Exported = 0;
  int Skipped = 0;
  // "name: reason" per file that could not be copied.
  std::vector<std::string> Failures;
  std::string Text() const;
};
// Copies each file into ATarget (with its trailing backslash) under its own name; an existing
// namesake is replaced when AReplace is set and skipped otherwise.
TExportResult ExportSnapshotFiles(const std::vector<std::string>& APaths, const std::string& ATarget, bool AReplace);

// Where an import of ASource goes in AFolder (with its trailing backslash): its base name with
// ".hxsnap", or "base (2).hxsnap", "base (3).hxsnap" ... when that exists.
std::string ImportTargetPath(const std::string& AFolder, std::string_view ASource);

struct TImportResult {
  int Imported = 0;
  int Failed = 0;
  // "name: reason" per file that could not be read or copied.
  std::vector<std::string> Failures;
  // One "\r\n  name (yyyy-mm-dd hh:nn)" per snapshot already in the list.
  std::string Duplicates;
  std::string Text() const;
};
// Copies each readable snapshot that is not already listed (nor imported earlier in the same
// call) into AFolder (with its trailing backslash, made again when missing), never over an
// existing file.
TImportResult ImportSnapshotFiles(const std::vector<std::string>& AFiles, const TSnapshotMetaList& AListed,
                                  const std::string& AFolder);

}  // namespace hx
