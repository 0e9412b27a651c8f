// printf into std::string, the user's regional separators, and the ASCII-only case rule.
#include <cstdarg>
#include <cstdio>

#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

// The first character of a regional separator, or the fallback when there is none. The
// stored created_local form is read back by character position, so its separator must be
// exactly one character whatever the user's settings hold.
std::string FirstCharacter(const std::string& separator, const char* fallback) {
  if (separator.empty()) return fallback;
  std::size_t length = 1;
  while (length < separator.size() && (static_cast<unsigned char>(separator[length]) & 0xC0) == 0x80) ++length;
  return separator.substr(0, length);
}

std::string FormatDateTime(const TDateTime& value, char dateTimeSeparator) {
  const std::string sep = FirstCharacter(System().TimeSeparator(), ":");
  return Format("%.4d-%.2d-%.2d%c%.2d%s%.2d%s%.2d", value.Year, value.Month, value.Day, dateTimeSeparator,
                value.Hour, sep.c_str(), value.Minute, sep.c_str(), value.Second);
}

bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string result;
  if (length > 0) {
    result.resize(static_cast<std::size_t>(length));
    std::vsnprintf(result.data(), result.size() + 1, format, args);
  }
  va_end(args);
  return result;
}

std::string FormatCount(int64_t value, std::string_view thousandSeparator) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string result = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) result.append(thousandSeparator);
    result += digits[i];
  }
  return result;
}

std::string FormatFixed(double value, int decimals) {
  std::string text = Format("%.*f", decimals, value);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    const std::string separator = System().DecimalSeparator();
    if (!separator.empty()) text.replace(point, 1, separator);
  }
  return text;
}

std::string FormatDateTimeText(const TDateTime& value) { return FormatDateTime(value, ' '); }

std::string FormatCreatedLocal(const TDateTime& value) { return FormatDateTime(value, 'T'); }

// Bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so trimming by byte removes
// exactly the characters 0..32.
std::string_view TrimControlView(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsControlOrSpace(text[first])) ++first;
  while (last > first && IsControlOrSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string TrimControl(std::string_view text) { return std::string(TrimControlView(text)); }

}  // namespace hx
