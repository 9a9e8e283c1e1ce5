// `mivo project new FILE`: an empty project file, as the desktop writes one, ready for `mivo case add`.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "cli/Installation.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/project/Project.h"
#include "core/project/ProjectFacilitator.h"

namespace {

// Arguments of `project new`. When Name is empty, the file name without its extension is used.
struct TProjectArguments {
    std::string File;
    std::string Name, Owner, Description;
    bool Force = false;
};

// Writes an empty project. The existing file and its parent folder are checked first, so nothing
// is written when either check fails.
void NewProject(const TProjectArguments& args) {
    const std::string file = mivo::ExpandFileName(args.File);
    if (mivo::FileExists(file) && !args.Force)
        throw mivo::EMivoError("The project file exists already (--force replaces it): " + file);
    if (!mivo::DirectoryExists(mivo::ExtractFilePath(file)))
        throw mivo::EMivoError("The folder of the project file does not exist: " +
                               mivo::ExtractFilePath(file));
    // Searches for an installation above the project file, so the project is saved with that
    // installation's settings rather than the program folder's.
    mivo::cli::UseInstallation("", file);
    auto project = std::make_shared<mivo::TProject>();
    // "Study.xml" gives the project name "Study" when --name is left out.
    project->SetName(args.Name.empty() ? mivo::ChangeFileExt(mivo::ExtractFileName(file), "") : args.Name);
    project->SetDescription(args.Description);
    project->SetOwnerName(args.Owner);
    mivo::GetProjectFacilitator()->SaveProject(project, file);
    // Ends with the exact `mivo case add` command to run next, with the file path quoted.
    std::cout << "Project \"" << project->GetName() << "\" written to " << file
              << "\nAdd a case with: mivo case add \"" << file
              << "\" --name NAME --regions CODE,... --crops all "
              << "--compounds all\n";
}

}  // namespace

MIVO_REGISTER_COMMAND(project, [](CLI::App& app) {
    CLI::App* project = app.add_subcommand("project", "Make project files");
    // `project` does nothing on its own, and `new` is its only subcommand.
    project->require_subcommand(1);
    auto args = std::make_shared<TProjectArguments>();
    CLI::App* command = project->add_subcommand(
        "new",
        "Write an empty project file as the model application writes one; put it in the "
        "installation's \"projects and cases\" folder so its cases find the installation");
    command->add_option("FILE", args->File, "Project file to write (.xml)")->required();
    command->add_option("--name", args->Name, "Project name (default: the file name without extension)");
    command->add_option("--owner", args->Owner, "Owner");
    command->add_option("--description", args->Description, "Description");
    command->add_flag("--force", args->Force, "Replace an existing file");
    command->callback([args] { NewProject(*args); });
});
