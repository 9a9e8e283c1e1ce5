#pragma once

#include <string>

#include "common/Platform.h"

namespace mivo {

/// Starts the program with the quoted program path, a blank and the parameters in the working folder
/// and waits for it while the user interface keeps processing its events; false when it could not
/// be started. Goes through the installed platform.
bool RunAndWait(const std::string& program, const std::string& parameters, const std::string& workingFolder,
                ShowMode show);

}  // namespace mivo
