// `mivo new DIR [--force]`: an installation with everything but the user's data.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "core/dataimport/NewInstallation.h"

namespace {

// Arguments of `mivo new`. Force allows writing into a folder that is not empty.
struct TNewArguments {
    std::string Folder;
    bool Force = false;
};

}  // namespace

MIVO_REGISTER_COMMAND(new, [](CLI::App& app) {
    auto args = std::make_shared<TNewArguments>();
    CLI::App* command = app.add_subcommand(
        "new",
        "Create an empty installation: configuration, reference databases with the shipped tables, "
        "catalogues and folders, ready for `mivo import table`");
    command->add_option("DIR", args->Folder, "Folder of the installation (its data folder)")->required();
    command->add_flag("--force", args->Force,
                      "Write into a folder that is not empty, replacing files of the same names");
    // CreateNewInstallation returns the layout it created, and NewInstallationText turns that
    // layout into the summary that is printed.
    command->callback([args] {
        const auto layout = mivo::CreateNewInstallation(args->Folder, args->Force);
        std::cout << mivo::NewInstallationText(layout);
    });
});
