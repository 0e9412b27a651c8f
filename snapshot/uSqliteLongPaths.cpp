#include "snapshot/uSqliteLongPaths.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace hx {

#ifdef _WIN32

// The Windows file layer sizes its path buffers from the wide path limits itself.
void UseLongPathFileLayer() {}

#else

namespace {

// SQLite's POSIX layer declares 512 bytes as the longest full path (its own buffers of that
// size would overflow), so a snapshot folder nested deeply enough could not be opened. This
// layer announces the system's limit instead and forwards every call to the POSIX layer with
// that layer's own object, so the POSIX code keeps seeing the size it was written for.
constexpr int kLongestPath = 4096;  // PATH_MAX on Linux; the kernel refuses longer paths
// The POSIX layer copies a journal's or WAL file's name into a buffer of this size to find the
// database next to it. Snapshot writers keep no journal and readers never open one, so only a
// foreign use of a deep path can get here; it is refused rather than let overflow.
constexpr std::size_t kBaseBufferBytes = 512;

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gLongPaths;

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if (name != nullptr && (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0 &&
      std::strlen(name) >= kBaseBufferBytes) {
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  return gBase->xOpen(gBase, name, file, flags, outFlags);
}

void Install() {
  gBase = sqlite3_vfs_find(nullptr);
  if (gBase == nullptr || gBase->mxPathname >= kLongestPath) return;
  gLongPaths = *gBase;
  gLongPaths.mxPathname = kLongestPath;
  gLongPaths.zName = "hx-long-paths";
  gLongPaths.pNext = nullptr;
  gLongPaths.xOpen = Open;
  gLongPaths.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) { return gBase->xDelete(gBase, name, syncDir); };
  gLongPaths.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* result) {
    return gBase->xAccess(gBase, name, flags, result);
  };
  gLongPaths.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
    return gBase->xFullPathname(gBase, name, size, out);
  };
  gLongPaths.xDlOpen = [](sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); };
  gLongPaths.xDlError = [](sqlite3_vfs*, int size, char* out) { gBase->xDlError(gBase, size, out); };
  gLongPaths.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) { return gBase->xDlSym(gBase, handle, symbol); };
  gLongPaths.xDlClose = [](sqlite3_vfs*, void* handle) { gBase->xDlClose(gBase, handle); };
  gLongPaths.xRandomness = [](sqlite3_vfs*, int size, char* out) { return gBase->xRandomness(gBase, size, out); };
  gLongPaths.xSleep = [](sqlite3_vfs*, int microseconds) { return gBase->xSleep(gBase, microseconds); };
  gLongPaths.xCurrentTime = [](sqlite3_vfs*, double* now) { return gBase->xCurrentTime(gBase, now); };
  gLongPaths.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return gBase->xGetLastError(gBase, size, out); };
  if (gBase->iVersion >= 2 && gBase->xCurrentTimeInt64 != nullptr)
    gLongPaths.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) { return gBase->xCurrentTimeInt64(gBase, now); };
  if (gBase->iVersion >= 3) {
    gLongPaths.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
      return gBase->xSetSystemCall(gBase, name, call);
    };
    gLongPaths.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return gBase->xGetSystemCall(gBase, name); };
    gLongPaths.xNextSystemCall = [](sqlite3_vfs*, const char* name) { return gBase->xNextSystemCall(gBase, name); };
  }
  sqlite3_vfs_register(&gLongPaths, 1);
}

}  // namespace

void UseLongPathFileLayer() {
  static std::once_flag once;
  std::call_once(once, Install);
}

#endif

}  // namespace hx
