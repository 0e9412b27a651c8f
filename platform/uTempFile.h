#pragma once
// A file being written under a temporary name beside its final one. Either it is kept (moved
// into place as the last step of a write) or it is discarded; the destructor discards, so every
// path that leaves a write early, an exception included, removes the temporary file and never
// touches a file already standing under the final name.
//
// The object only owns the name: whoever writes the content opens Path(), and closes it before
// Keep or the destructor (Windows deletes or moves no file that is still open).
#include <string>
#include <string_view>

namespace hx {

class TTempFile {
public:
  // The temporary name is the target + ASuffix.
  TTempFile(std::string ATarget, std::string_view ASuffix);
  // A temporary name of its own per object (the target + "." + random digits + ".tmp"), for
  // files that two processes may write at the same moment. A target whose name is too long for
  // that gives up the end of its name, so that the temporary name is still a legal one.
  static TTempFile Unique(std::string ATarget);
  ~TTempFile();
  TTempFile(TTempFile&& AOther) noexcept;
  TTempFile& operator=(TTempFile&&) = delete;
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::string& Path() const { return FPath; }
  const std::string& Target() const { return FTarget; }

  // Moves the temporary file onto the target. With AReplace false an existing target makes it
  // fail. False when the move fails; the temporary file is then still there and is discarded
  // by the destructor.
  [[nodiscard]] bool Keep(bool AReplace = true);
  // Deletes the temporary file now (a missing one is fine).
  void Discard();

private:
  std::string FTarget;
  std::string FPath;
  bool FDone = false;
};

}  // namespace hx
