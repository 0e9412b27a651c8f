#pragma once
// Plain-words explanations of why a snapshot file or its folder could not be opened or made,
// each naming the path, for the cases SQLite only calls "unable to open database file".
#include <exception>
#include <string>
#include <string_view>

#include "model/uErrors.h"

namespace hx {

// A failure whose message already names the file it is about, so callers need not add it.
class ESnapshotFileError : public Exception {
public:
  ESnapshotFileError(std::string path, const std::string& message) : Exception(message), FPath(std::move(path)) {}
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};

// Why the snapshot file at path is incomplete (a copy or download that stopped early), or empty
// when it is not. Such a file still gives its metadata, since SQLite reads only the pages it
// needs, and would fail only when it is compared.
std::string IncompleteSnapshotReason(const std::string& path);

// The error's message, preceded by "path: " unless the error names the file already.
std::string MessageNamingFile(const std::string& path, const std::exception& error);

// Why the file at path could not be opened (writing: created) by SQLite. systemCode is the
// operating system's error if known; detail is the database engine's message, used when no
// plainer cause can be found.
std::string ExplainOpenFailure(const std::string& path, bool writing, int systemCode, std::string_view detail);
// Why the folder could not be created.
std::string ExplainFolderFailure(const std::string& folder);

}  // namespace hx
