#include "compare/uReportText.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kShortenAbove = 240;
constexpr std::size_t kShortenTo = 200;

// 0: copied as it is; 1: escaped; 2: starts a multi-byte sequence that must be checked.
constexpr std::array<unsigned char, 256> MakeByteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int b = 0x80; b < 256; ++b) classes[b] = 2;
  for (unsigned char c : {'"', '&', '\'', '<', '>'}) classes[c] = 1;
  return classes;
}
constexpr std::array<unsigned char, 256> kByteClasses = MakeByteClasses();

// The same classes for the inside of a JSON string in a script element.
constexpr std::array<unsigned char, 256> MakeJsonByteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 0x20; ++b) classes[b] = 1;
  for (int b = 0x80; b < 256; ++b) classes[b] = 2;
  for (unsigned char c : {'"', '\\', '<', '>'}) classes[c] = 1;
  return classes;
}
constexpr std::array<unsigned char, 256> kJsonByteClasses = MakeJsonByteClasses();


// Whether eight bytes need no attention: all ASCII and none of the five escaped characters.
// Most of a report's text is such runs, so they are passed over a word at a time.
bool IsPlainWord(const unsigned char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t word;
  std::memcpy(&word, p, 8);
  if (word & kHighs) return false;
  // A byte of x = word ^ (c * kOnes) is zero exactly where word holds c, and
  // (x - kOnes) & ~x & kHighs is non-zero exactly when x has a zero byte.
  const auto zeroBytes = [word](unsigned char c) {
    const uint64_t x = word ^ (c * kOnes);
    return (x - kOnes) & ~x & kHighs;
  };
  return (zeroBytes('"') | zeroBytes('&') | zeroBytes('\'') | zeroBytes('<') | zeroBytes('>')) == 0;
}

// The same for the inside of a JSON string: ASCII from space up, without ", \\, < and >.
bool IsPlainJsonWord(const unsigned char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t word;
  std::memcpy(&word, p, 8);
  if (word & kHighs) return false;
  // Without high bits, a byte below 0x20 is one whose subtraction of 0x20 borrows.
  if ((word - 0x20 * kOnes) & ~word & kHighs) return false;
  const auto zeroBytes = [word](unsigned char c) {
    const uint64_t x = word ^ (c * kOnes);
    return (x - kOnes) & ~x & kHighs;
  };
  return (zeroBytes('"') | zeroBytes('\\') | zeroBytes('<') | zeroBytes('>')) == 0;
}

// The length of the character at pos when it may go into the page as it is: well-formed UTF-8,
// so no unpaired surrogate. 0 otherwise.
std::size_t PageCharLength(std::string_view text, std::size_t pos) {
  const TUtf8Char c = DecodeUtf8At(text, pos);
  return c.WellFormed && (c.CodePoint < 0xD800 || c.CodePoint > 0xDFFF) ? c.Length : 0;
}

// What one replacement character stands for: an encoded unpaired surrogate (three bytes) or
// one ill-formed byte.
std::size_t ReplacedLength(std::string_view text, std::size_t pos) { return DecodeUtf8At(text, pos).Length; }

const char* EntityOf(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&#39;";
    case '<': return "&lt;";
    default: return "&gt;";
  }
}

// The byte length of the first AUnits UTF-16 code units of a WTF-8 text, and whether that
// count ends in the middle of a four-byte sequence (between the two halves of a pair).
std::pair<std::size_t, bool> PrefixOfUnits(std::string_view text, std::size_t AUnits) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t pos = 0;
  std::size_t units = 0;
  while (pos < text.size() && units < AUnits) {
    const std::size_t length = p[pos] < 0x80 ? 1 : PageCharLength(text, pos);
    if (length == 4) {
      if (units + 2 > AUnits) return {pos, true};
      units += 2;
    } else {
      ++units;
    }
    pos += length != 0 ? length : ReplacedLength(text, pos);
  }
  return {pos, false};
}

// The high surrogate that begins the four-byte sequence at pos, in its three-byte WTF-8 form.
std::string HighSurrogateOf(std::string_view text, std::size_t pos) {
  const char32_t cp = DecodeUtf8At(text, pos).CodePoint;
  const char16_t high = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
  return Utf16ToUtf8(&high, 1);
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t run = pos;
    while (run + 8 <= size && IsPlainWord(p + run)) run += 8;
    while (run < size && kByteClasses[p[run]] == 0) ++run;
    out.append(text.data() + pos, run - pos);
    pos = run;
    if (pos == size) break;
    if (kByteClasses[p[pos]] == 1) {
      out.append(EntityOf(text[pos]));
      ++pos;
      continue;
    }
    const std::size_t length = PageCharLength(text, pos);
    if (length != 0) {
      out.append(text.data() + pos, length);
      pos += length;
    } else {
      out.append(kReplacement);
      pos += ReplacedLength(text, pos);
    }
  }
}

void AppendJsonEscaped(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t run = pos;
    while (run + 8 <= size && IsPlainJsonWord(p + run)) run += 8;
    while (run < size && kJsonByteClasses[p[run]] == 0) ++run;
    out.append(text.data() + pos, run - pos);
    pos = run;
    if (pos == size) break;
    const unsigned char c = p[pos];
    if (kJsonByteClasses[c] == 1) {
      switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
      }
      ++pos;
      continue;
    }
    const std::size_t length = PageCharLength(text, pos);
    if (length == 0) {
      out.append(kReplacement);
      pos += ReplacedLength(text, pos);
    } else {
      // Line and paragraph separators end a line in older script parsers.
      if (length == 3 && c == 0xE2 && p[pos + 1] == 0x80 && (p[pos + 2] == 0xA8 || p[pos + 2] == 0xA9))
        out.append(p[pos + 2] == 0xA8 ? "\\u2028" : "\\u2029");
      else
        out.append(text.data() + pos, length);
      pos += length;
    }
  }
}

std::string ReadJsonString(std::string_view text, std::size_t& pos) {
  std::string out;
  const auto fail = [] { throw std::logic_error("the report's row data is not what it wrote"); };
  for (;;) {
    const std::size_t stop = text.find_first_of("\"\\", pos);
    if (stop == std::string_view::npos) fail();
    out.append(text.substr(pos, stop - pos));
    pos = stop + 1;
    if (text[stop] == '"') return out;
    if (pos >= text.size()) fail();
    const char e = text[pos++];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        if (pos + 4 > text.size()) fail();
        const char16_t unit = static_cast<char16_t>(std::stoul(std::string(text.substr(pos, 4)), nullptr, 16));
        pos += 4;
        out += Utf16ToUtf8(&unit, 1);
        break;
      }
      default: out.push_back(e);
    }
  }
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text);
  return out;
}

bool NeedsShortening(std::string_view value) {
  return value.size() > kShortenAbove && Utf16Length(value) > kShortenAbove;
}

std::string ShortenReportValue(std::string_view value, std::string_view thousandSeparator) {
  if (!NeedsShortening(value)) return std::string(value);
  const std::size_t units = Utf16Length(value);
  const auto [bytes, splitsPair] = PrefixOfUnits(value, kShortenTo);
  std::string result(value.substr(0, bytes));
  // The 200th unit may be the first half of a pair; it is kept alone, as the count says.
  if (splitsPair) result += HighSurrogateOf(value, bytes);
  result += "... (" + FormatCount(static_cast<int64_t>(units), thousandSeparator) + " characters in all)";
  return result;
}

const char* CategoryHeadingId(TDiffCategory category) {
  static const char* const kIds[] = {"files", "registry", "programs", "services", "drivers"};
  return kIds[category];
}

const char* KindRowClass(TDiffKind kind) {
  static const char* const kClasses[] = {"add", "rem", "mod"};
  return kClasses[kind];
}

TReportWriter::TReportWriter(std::string APath) : FPath(std::move(APath)) {
  if (!FFile.Create(FPath)) throw Exception("The file " + FPath + " could not be created.");
  FBuffer.reserve(kFlushAt + 64 * 1024);
  FBuffer.append(kBom);
}

void TReportWriter::AppendFileBytes(const std::string& APath) {
  Flush();
  ReadFileChunks(APath, [this](std::string_view bytes) {
    if (!FFile.Write(bytes.data(), bytes.size())) Fail();
  });
}

void TReportWriter::ReadFileChunks(const std::string& APath, const std::function<void(std::string_view)>& AOnChunk) {
  TFileStream source;
  if (!source.OpenRead(APath)) throw Exception("The file " + APath + " could not be read.");
  std::string chunk(1 << 20, '\0');
  bool first = true;
  for (;;) {
    const std::ptrdiff_t read = source.Read(chunk.data(), chunk.size());
    if (read < 0) throw Exception("The file " + APath + " could not be read.");
    if (read == 0) break;
    std::string_view bytes(chunk.data(), static_cast<std::size_t>(read));
    // The mark is the first thing the section wrote, so the first read holds all of it.
    if (first && bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    first = false;
    AOnChunk(bytes);
  }
}

void TReportWriter::Close(bool AFlushToDisk) {
  Flush();
  if (!FFile.Close(AFlushToDisk)) Fail();
}

void TReportWriter::Flush() {
  if (FBuffer.empty()) return;
  if (!FFile.Write(FBuffer.data(), FBuffer.size())) Fail();
  FBuffer.clear();
}

void TReportWriter::Fail() const { throw Exception("The file " + FPath + " could not be written."); }

}  // namespace hx
