#pragma once

#include <string>

namespace mivo {

/// A new random GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters,
/// upper-case hexadecimal digits.
std::string NewGuidString();

/// Whether `text` has the registry form of a GUID (either letter case).
bool IsGuidString(const std::string& text);

}  // namespace mivo
