/*
 * Builds the program's version from compile-time project numbers and formats it as one line, for
 * example "Mivo [Version: 2.1.0 - 345]".
 */
#include "common/Version.h"

#include "common/Format.h"
#include "common/VersionInfo.h"

namespace mivo {

VersionNumber GetVersionNumber() {
    return {MIVO_VERSION_MAJOR, MIVO_VERSION_MINOR, MIVO_VERSION_PATCH, MIVO_BUILD_NUMBER};
}

std::string GetVersionText() {
    VersionNumber v = GetVersionNumber();
    return Format("Mivo [Version: %d.%d.%d - %d]", {v.Major, v.Minor, v.Release, v.Build});
}

}  // namespace mivo
