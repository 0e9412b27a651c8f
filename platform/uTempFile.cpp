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
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
  return TTempFile(std::move(ATarget), suffix);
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
