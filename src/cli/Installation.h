#pragma once

#include <string>

namespace mivo::cli {

/// Makes the commands work on an installation: the folder with Mivo2010.ini becomes the program
/// folder. An explicit folder wins; otherwise the folders above `nearFile` are searched (a project
/// file lies in "projects and cases" of the data folder); otherwise the program's own folder stays.
/// Raises EMivoError when the explicit folder holds no Mivo2010.ini.
void UseInstallation(const std::string& explicitFolder, const std::string& nearFile);

}  // namespace mivo::cli
