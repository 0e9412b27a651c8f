#pragma once
// The report's text at its smallest: HTML escaping, numbers, shortened values, the fixed
// vocabularies of categories and kinds, and the writer that puts UTF-8 lines into a file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "platform/uFileStream.h"

namespace hx {

// Appends the text with ", &, ', < and > as &quot; &amp; &#39; &lt; &gt;. The page must be
// valid UTF-8 while snapshot texts are WTF-8: an unpaired surrogate, or any byte that is not
// part of a well-formed sequence, is written as U+FFFD.
void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscape(std::string_view text);

// Appends the text as the inside of a JSON string that may stand in a script element of the
// page: ", \ and control characters escaped as JSON has them, < and > as \u003c and \u003e (no
// "</script" or "<!--" can form), U+2028 and U+2029 as \u2028 and \u2029, and an unpaired
// surrogate or ill-formed byte as U+FFFD, so that the page stays valid UTF-8.
void AppendJsonEscaped(std::string& out, std::string_view text);
// The reverse for what AppendJsonEscaped wrote: the text of the JSON string that begins after
// the opening quote at pos, with pos moved past its closing quote.
std::string ReadJsonString(std::string_view text, std::size_t& pos);

// A value longer than 240 characters (UTF-16 code units) becomes its first 200 followed by
// "... (N characters in all)"; shorter ones come back unchanged.
std::string ShortenReportValue(std::string_view value, std::string_view thousandSeparator);
// Whether ShortenReportValue would change the value: cheap for the many short ones, which
// have fewer bytes than the limit and so fewer units too.
bool NeedsShortening(std::string_view value);

// "files", "registry", "programs", "services", "drivers": the headings' ids.
const char* CategoryHeadingId(TDiffCategory category);
// "add", "rem", "mod": the rows' classes, which the page's filter reads.
const char* KindRowClass(TDiffKind kind);

// Writes a UTF-8 file that starts with a byte-order mark, with CR LF line ends, buffering what
// it is given. Every failure raises an Exception naming the file.
class TReportWriter {
public:
  explicit TReportWriter(std::string APath);
  TReportWriter(const TReportWriter&) = delete;
  TReportWriter& operator=(const TReportWriter&) = delete;

  void Write(std::string_view text) {
    FBuffer.append(text);
    if (FBuffer.size() >= kFlushAt) Flush();
  }
  void WriteEscaped(std::string_view text) {
    AppendHtmlEscaped(FBuffer, text);
    if (FBuffer.size() >= kFlushAt) Flush();
  }
  void WriteJson(std::string_view text) {
    AppendJsonEscaped(FBuffer, text);
    if (FBuffer.size() >= kFlushAt) Flush();
  }
  void WriteLine(std::string_view text) {
    FBuffer.append(text);
    EndLine();
  }
  void EndLine() {
    FBuffer.append("\r\n");
    if (FBuffer.size() >= kFlushAt) Flush();
  }
  // Appends the bytes of another file, without a UTF-8 byte-order mark at its start.
  void AppendFileBytes(const std::string& APath);
  // Calls AOnChunk with the bytes of a file the report wrote (one of its part files), front to
  // back in pieces, without the UTF-8 byte-order mark at its start.
  static void ReadFileChunks(const std::string& APath, const std::function<void(std::string_view)>& AOnChunk);
  // Writes out what is buffered and closes the file; AFlushToDisk before it is renamed.
  void Close(bool AFlushToDisk);

private:
  static constexpr std::size_t kFlushAt = 256 * 1024;

  std::string FPath;
  TFileStream FFile;
  std::string FBuffer;

  void Flush();
  [[noreturn]] void Fail() const;
};

}  // namespace hx
