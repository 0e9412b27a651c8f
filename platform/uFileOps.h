#pragma once
// File operations on the real file system with no Windows-specific meaning. Paths are UTF-8;
// wide-character Win32 calls on Windows, std::filesystem elsewhere. Nothing here throws: each
// reports success, and a missing file is an ordinary answer.
#include <cstdint>
#include <string>
#include <string_view>

namespace hx {

bool FileExists(std::string_view path);       // a file, not a folder
bool DirectoryExists(std::string_view path);  // a folder
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(std::string_view path);
bool DeleteFileAt(std::string_view path);
// Deletes a file unless a running writer holds it. On Windows that is DeleteFileW itself: a
// file opened without FILE_SHARE_DELETE (as SQLite opens every database) cannot be deleted
// while it is open. Elsewhere an open file can be unlinked, so a lock held on it by another
// process (SQLite's fcntl locks) keeps it; this process's own locks are not seen.
bool DeleteFileNotInUse(std::string_view path);
// Moves a file, or renames a folder within its volume; fails when the target exists.
bool MoveFileTo(std::string_view from, std::string_view to);
// Moves a file, replacing the target.
bool MoveFileReplacing(std::string_view from, std::string_view to);
bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists);
// Clears a file's read-only mark (elsewhere: lets its owner write it), so that a copy of a
// read-only file can be replaced and deleted like any other; true when that is done.
bool MakeWritable(std::string_view path);
// Whether a file carries the read-only mark (elsewhere: its owner may not write it); false for
// a folder or a missing file. Wine replaces such a file where Windows refuses, so a writer that
// must leave it alone asks first.
bool IsReadOnlyFile(std::string_view path);
// Why the last delete, move, copy or MakeWritable of this thread failed, in the system's words
// ("Access denied."), for an error text that names the file. Ask right after the failed call.
std::string LastFileError();
// Removes a folder that holds nothing; false when it is missing, not empty or cannot be removed.
bool RemoveEmptyFolder(std::string_view path);
// The whole content of a file; false (bytes untouched) when it cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::string& bytes);
// Creates or truncates the file and writes the bytes, flushed to the disk before it returns so
// that a rename which follows never publishes a half-written file.
bool WriteWholeFile(std::string_view path, std::string_view bytes);
// Whether the two paths name one existing file however each is spelled (letter case, a short
// name, another drive letter for the same folder, a link): the same file on the same volume.
// False when either is missing or cannot be looked at.
bool IsSameFile(std::string_view a, std::string_view b);
// The size in bytes, or -1 when it cannot be read.
int64_t FileSizeOf(std::string_view path);
// The path made absolute against the current folder, "." and ".." resolved (GetFullPathNameW);
// the text unchanged when that fails.
std::string AbsolutePath(std::string_view path);
// The one long form of an existing file or folder, however it was named: on Windows the final
// path of an open handle (GetFinalPathNameByHandleW: short 8.3 names expanded, links, subst
// and other drive letters onto the same place resolved), without the \\?\ prefix, falling back
// to GetLongPathNameW where the file system cannot tell; elsewhere std::filesystem::canonical.
// No trailing separator except on a root. False (canonical untouched) when the path does not
// exist or cannot be resolved.
bool CanonicalPath(std::string_view path, std::string& canonical);
// Whether the path names one place whatever the current folder and drive are: on Windows a
// drive letter, colon and separator, or two separators (a UNC path); elsewhere a leading "/".
// "C:name" and "\name" depend on the current folder of a drive and are not absolute.
bool IsAbsolutePath(std::string_view path);
// The folder part of a path (without trailing separator) and the name part.
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileName(std::string_view path);

}  // namespace hx
