#pragma once
// The one exception base of the system: every error carries one user-readable UTF-8 message.
#include <stdexcept>
#include <string>

namespace hx {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A long operation stopped because its cancel query said so; never shown as an error.
class EScanCanceled : public Exception {
public:
  using Exception::Exception;
};

}  // namespace hx
