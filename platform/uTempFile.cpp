#include "platform/uTempFile.h"

#include <cstdio>
#include <random>
#include <utility>

#include "platform/uFileOps.h"

namespace hx {

TTempFile::TTempFile(std::string ATarget, std::string_view ASuffix)
    : FTarget(std::move(ATarget)), FPath(FTarget + std::string(ASuffix)) {}

TTempFile TTempFile::Unique(std::string ATarget) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[32];
  const int suffixLength =
      std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
  TTempFile file(std::move(ATarget), suffix);
  // A file name holds 255 characters (Windows counts UTF-16 units, never more than the UTF-8
  // bytes; Linux counts bytes): a target whose name is near that limit gives up the end of its
  // name, cut between characters, so that its temporary file can still be made.
  constexpr std::size_t kNameBytes = 255;
  const std::size_t slash = file.FTarget.find_last_of("\\/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t room = kNameBytes - static_cast<std::size_t>(suffixLength);
  if (file.FTarget.size() - nameStart > room) {
    std::size_t kept = room;
    while (kept > 0 && (static_cast<unsigned char>(file.FTarget[nameStart + kept]) & 0xC0) == 0x80) --kept;
    file.FPath = file.FTarget.substr(0, nameStart + kept) + suffix;
  }
  return file;
}

TTempFile::TTempFile(TTempFile&& AOther) noexcept
    : FTarget(std::move(AOther.FTarget)), FPath(std::move(AOther.FPath)), FDone(AOther.FDone) {
  AOther.FDone = true;
}

TTempFile::~TTempFile() { Discard(); }

bool TTempFile::Keep(bool AReplace) {
  if (FDone) return false;
  const bool moved = AReplace ? MoveFileReplacing(FPath, FTarget) : MoveFileTo(FPath, FTarget);
  if (moved) FDone = true;
  return moved;
}

void TTempFile::Discard() {
  if (FDone) return;
  FDone = true;
  if (FileExists(FPath)) DeleteFileAt(FPath);
}

}  // namespace hx
