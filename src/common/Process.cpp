/*
 * Forwards to whichever platform GetPlatform returns at the moment of the call.
 */
#include "common/Process.h"

namespace mivo {

bool RunAndWait(const std::string& program, const std::string& parameters, const std::string& workingFolder,
                ShowMode show) {
    return GetPlatform().RunAndWait(program, parameters, workingFolder, show);
}

}  // namespace mivo
