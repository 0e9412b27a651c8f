/*
 * Fills a small snapshot with fixed rows and inspects the resulting files from outside the
 * snapshot code. BuildSampleSnapshot drives a builder from Open to Finish and closes it with the
 * facts from SampleMeta, so a test knows every value it should read back. The handle count and the
 * SQLite shell depend on Linux-style paths; on Windows they return -1 and false, which callers
 * have to tell apart from a real result.
 */
#include "uSnapshotTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "platform/uFileOps.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace hx::test {

TSnapshotMeta SampleMeta(const std::string& name) {
  TSnapshotMeta meta;
  meta.Name = name;
  meta.ComputerName = "WORKSTATION";
  meta.OsCaption = "Windows 11 Pro";
  meta.OsVersion = "23H2";
  meta.OsBuild = "22631.4169";
  meta.Architecture = "x64";
  meta.CreatedLocal = TDateTime{2026, 3, 4, 9, 8, 7, 0};
  meta.ScopeDescription = "Registry;HKLM;Files;C:\\;Applications;Programs";
  meta.ElapsedMs = 1234;
  return meta;
}

void BuildSampleSnapshot(const std::string& path, const std::string& name) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(path, name, &scope);
  builder.Open();
  int64_t root = 0, sub = 0;
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE", root);
  // The variable sub links this key to the two values below, so the key has to be added before
  // them.
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", sub);
  builder.AddRegistryValue(sub, "", 1, "default");
  builder.AddRegistryValue(sub, "Version", 4, "0x0000002A (42)");
  builder.AddFile("C:\\", true, 0, 0, 0x10);
  builder.AddFile("C:\\a.txt", false, 12, 133000000000000000LL, 0x20);
  builder.AddObject("Program", "HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App", "App", "1.0",
                    "Maker", "C:\\App", "C:\\App\\uninstall.exe");
  builder.AddObject("Service", "Svc", "Service one", "C:\\svc.exe", "Automatic", "Own process", "");
  builder.AddWarning("Files", "Drive is not accessible: D:\\");
  TSnapshotMeta meta = SampleMeta(name);
  builder.Finish(meta);
}

bool PathExists(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

int OpenHandlesTo(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return -1;
#else
  std::error_code code;
  // Links under /proc/self/fd hold resolved absolute paths, so the target is resolved the same way
  // before comparing. The weak form also accepts a path whose last parts do not exist.
  const auto target = std::filesystem::weakly_canonical(path, code);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", code)) {
    std::error_code linkCode;
    auto link = std::filesystem::read_symlink(entry.path(), linkCode);
    // A descriptor can be gone by the time its link is read, so a failed read is skipped. Sockets
    // and pipes have link texts that match no file path.
    if (!linkCode && link == target) ++count;
  }
  return count;
#endif
}

bool RunSqliteShell(const std::string& path, const std::string& sql, std::string& output) {
#ifdef _WIN32
  (void)path;
  (void)sql;
  (void)output;
  return false;
#else
  if (access("/usr/bin/sqlite3", X_OK) != 0) return false;
  // Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  auto quote = [](const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  std::string command = "/usr/bin/sqlite3 -readonly -batch " + quote(path) + " " + quote(sql) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  output.clear();
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // A failing SQL text still counts as a run: the result stays true and the marker follows the
  // error text, which 2>&1 merged into the output.
  if (pclose(pipe) != 0) output += "[sqlite3 failed]";
  return true;
#endif
}

}  // namespace hx::test
