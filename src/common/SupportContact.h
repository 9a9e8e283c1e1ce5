#pragma once

namespace mivo {

/// Where users report problems; named in the messages of failed program start-up.
inline constexpr const char* kSupportEmailAddress = "support@pellandor.com";

}  // namespace mivo
