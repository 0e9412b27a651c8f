#pragma once
// Where a command's text goes: the process's stdout and stderr, or strings in a test. Lines
// end in "\n"; the console side gives each system its own line ends.
#include <string>
#include <string_view>

#include "cli/uCliFormat.h"
#include "cli/uConsole.h"

namespace hx {

class TCliOutput {
public:
  virtual ~TCliOutput() = default;
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
};

// Everything printed passes ConsoleSafe here, whichever command made it: a control character
// from a snapshot never reaches the terminal or a redirected file as it is.
class TConsoleOutput final : public TCliOutput {
public:
  void Out(std::string_view text) override { WriteConsoleText(TConsoleStream::Out, ConsoleSafe(text)); }
  void Err(std::string_view text) override { WriteConsoleText(TConsoleStream::Err, ConsoleSafe(text)); }
};

// Collects many small pieces of stdout text and passes them on in large blocks, so that a
// listing of a million rows costs a few thousand writes, not a million.
class TBufferedOut {
public:
  explicit TBufferedOut(TCliOutput& output) : FOutput(output) {}
  ~TBufferedOut() { Flush(); }
  TBufferedOut(const TBufferedOut&) = delete;
  TBufferedOut& operator=(const TBufferedOut&) = delete;

  // Append to it, then call Written.
  std::string& Text() { return FText; }
  void Written() {
    if (FText.size() >= kBlockSize) Flush();
  }
  void Flush() {
    if (FText.empty()) return;
    FOutput.Out(FText);
    FText.clear();
  }

private:
  static constexpr std::size_t kBlockSize = 1 << 16;
  TCliOutput& FOutput;
  std::string FText;
};

}  // namespace hx
