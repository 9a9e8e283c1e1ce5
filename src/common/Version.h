#pragma once

#include <string>

namespace mivo {

struct VersionNumber {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

/// The program's version: the project version plus the build number.
VersionNumber GetVersionNumber();
/// "Mivo [Version: %d.%d.%d - %d]"
std::string GetVersionText();

}  // namespace mivo
