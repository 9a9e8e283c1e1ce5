#pragma once

namespace mivo {

/// How users reach support; named in the messages of a failed program start-up. No e-mail address is
/// configured for this installation, so the text points to the user manual.
inline constexpr const char* kSupportEmailAddress = "the address given in the user manual";

}  // namespace mivo
