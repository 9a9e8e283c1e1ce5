#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {
class IProject;
class IProjectCase;
}  // namespace mivo

namespace mivo::cli {

/// The case of `project` named `name` (compared without regard to case); the first case when `name`
/// is empty; null when there is none.
Ref<IProjectCase> FindCase(const Ref<IProject>& project, const std::string& name);

/// A project opened on its installation, with one of its cases.
struct TOpenedCase {
    std::string ProjectFile;
    Ref<IProject> Project;
    Ref<IProjectCase> Case;
};

/// Opens `projectFile` on its installation (see UseInstallation) and finds the case; raises
/// EMivoError saying what is missing.
TOpenedCase OpenProjectCase(const std::string& projectFile, const std::string& caseName,
                            const std::string& install);

}  // namespace mivo::cli
