/*
 * Formats the assertion message from text, unit and line, and throws it from one function that the
 * macro calls.
 */
#include "common/Error.h"

#include "common/Format.h"

namespace mivo {

EAssertionFailed::EAssertionFailed(const std::string& message, const std::string& unit, int line)
    : EMivoError(Format("%s (%s, line %d)", {message, unit, line})) {}

void RaiseAssertion(const std::string& message, const std::string& unit, int line) {
    throw EAssertionFailed(message, unit, line);
}

}  // namespace mivo
