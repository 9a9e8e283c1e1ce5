#pragma once

#include <stdexcept>
#include <string>

namespace mivo {

/// Base of every failure the system raises; the message is the text shown to the user.
class EMivoError : public std::runtime_error {
  public:
    explicit EMivoError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

/// A programming error caught by an assertion: "%s (%s, line %d)".
class EAssertionFailed : public EMivoError {
  public:
    EAssertionFailed(const std::string& message, const std::string& unit, int line);
};

/// Raised by a failed assertion of a documented condition; never aborts the process.
[[noreturn]] void RaiseAssertion(const std::string& message, const std::string& unit, int line);

/// A file or folder could not be read or written.
class EFileError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// "List index out of bounds (%d)"
class EListError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

}  // namespace mivo

/// Assert a documented condition. `unit` names the source unit as the message shows it
/// (for example "Controller\\CaseEvaluator\\CaseCalculator"); `message` defaults to "Assertion failure".
#define MIVO_ASSERT_MSG(cond, message, unit)                     \
    do {                                                         \
        if (!(cond))                                             \
            ::mivo::RaiseAssertion((message), (unit), __LINE__); \
    } while (0)
#define MIVO_ASSERT(cond, unit) MIVO_ASSERT_MSG(cond, "Assertion failure", unit)
