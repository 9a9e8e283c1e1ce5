/*
 * Opens a project file and picks one of its cases for the command-line commands. OpenProjectCase
 * expands the path, checks that the file exists and selects the installation before opening the
 * project, then looks the case up with FindCase. Each failure throws EMivoError naming what is
 * missing.
 */
#include "cli/CaseLookup.h"

#include "cli/Installation.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"

namespace mivo::cli {

Ref<IProjectCase> FindCase(const Ref<IProject>& project, const std::string& name) {
    auto cases = project->GetCases();
    // Items run from First() to Last() inclusive. An item that is not a case is skipped, and an
    // empty name accepts the first case found.
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<IProjectCase>(cases->GetItem(i));
        auto descriptive = Supports<IDescriptive>(aCase);
        if (aCase && (name.empty() || (descriptive && SameText(descriptive->GetName(), name))))
            return aCase;
    }
    return nullptr;
}

TOpenedCase OpenProjectCase(const std::string& projectFile, const std::string& caseName,
                            const std::string& install) {
    TOpenedCase opened;
    opened.ProjectFile = ExpandFileName(projectFile);
    if (!FileExists(opened.ProjectFile))
        throw EMivoError("The project file does not exist: " + opened.ProjectFile);
    // Called before OpenProject, so the project opens on the installation chosen from `install` or
    // the project file.
    UseInstallation(install, opened.ProjectFile);
    opened.Project = GetProjectFacilitator()->OpenProject(opened.ProjectFile);
    if (!opened.Project)
        throw EMivoError("The project could not be opened: " + opened.ProjectFile);
    // An empty caseName takes the first case, which is why the error text has two forms.
    opened.Case = FindCase(opened.Project, caseName);
    if (!opened.Case)
        throw EMivoError(caseName.empty() ? "The project has no case."
                                          : "No case named \"" + caseName + "\".");
    return opened;
}

}  // namespace mivo::cli
