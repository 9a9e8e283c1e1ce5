// mivo load OUTPUT.csv: what the output viewer shows after loading an output file.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/CommandRegistry.h"
#include "cli/ViewerCommandSupport.h"
#include "common/TextUtils.h"

namespace mivo::cli {
namespace {

// Builds a viewer session for the installation and loads the output file. It then prints the file
// information, metadata lines, field names, compound list and temporary database path.
void RunLoad(const std::string& outputFile, const std::string& install) {
    auto session = MakeViewerSession(install, outputFile);
    // When loading fails, nothing more is printed. LoadForCommand decides what is reported.
    if (!LoadForCommand(*session, outputFile))
        return;
    std::cout << session->FileInfoText() << "\n";
    for (const auto& line : session->MetaDataPanelLines())
        std::cout << line << "\n";
    std::cout << "Fields: " << JoinStrings(session->FieldNames(), ", ") << "\n";
    const auto& compounds = session->CompoundList();
    // The heading names the metadata's start and end years, because only compounds with rows in
    // one of those years are listed.
    std::cout << "Compounds with rows in " << session->MetaData().StartYear << " or "
              << session->MetaData().EndYear << " (" << compounds.size() << "):\n";
    for (const auto& compound : compounds)
        std::cout << "  " << compound << "\n";
    std::cout << "Temporary database: " << session->Paths().TmpDbFileName << "\n";
}

}  // namespace
}  // namespace mivo::cli

MIVO_REGISTER_COMMAND(load, [](CLI::App& app) {
    auto* command = app.add_subcommand("load",
                                       "Load an output file into the output viewer's temporary database and "
                                       "show what the viewer shows: counts, metadata, compounds");
    // Both values are held in shared_ptrs so the bound strings outlive this registering lambda
    // until the callback runs.
    auto file = std::make_shared<std::string>();
    auto install = std::make_shared<std::string>();
    command->add_option("output", *file, "output file (.csv) of a case run")->required();
    command->add_option("--install", *install,
                        "installation folder (with Mivo2010.ini); default: found above the output file, else "
                        "the program's folder");
    command->callback([file, install] { mivo::cli::RunLoad(*file, *install); });
});
