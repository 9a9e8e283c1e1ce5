// mivo export OUTPUT.csv [--result-db PATH]: the output into the result explorer's database.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/CommandRegistry.h"
#include "cli/ViewerCommandSupport.h"

namespace mivo::cli {
namespace {

void RunExport(const std::string& outputFile, const std::string& resultDb, const std::string& install) {
    auto session = MakeViewerSession(install, outputFile, resultDb);
    if (!LoadForCommand(*session, outputFile))
        return;
    ViewerConsoleProgress progress;
    if (!session->SaveToMivoStudio(&progress)) {
        SetExitCode(1);
        return;
    }
    std::cout << session->RecordCount() << " rows exported to " << session->Paths().MivoStudioDatabaseFileName
              << "\nData version: " << session->VersionStamp() << "\n";
}

}  // namespace
}  // namespace mivo::cli

MIVO_REGISTER_COMMAND(export, [](CLI::App& app) {
    auto* command = app.add_subcommand(
        "export",
        "Load an output file and replace table VALUES of the result database with it, "
        "stamping the data version "
        "(a running MivoStudio of yours is asked to close first, as the database must be free)");
    auto file = std::make_shared<std::string>();
    auto resultDb = std::make_shared<std::string>();
    command->add_option("output", *file, "output file (.csv) of a case run")->required();
    command->add_option("--result-db", *resultDb,
                        "result database (default: the one configured in Mivo2010.ini)");
    auto install = std::make_shared<std::string>();
    command->add_option("--install", *install,
                        "installation folder (with Mivo2010.ini); default: found above the output file, else "
                        "the program's folder");
    command->callback([file, resultDb, install] { mivo::cli::RunExport(*file, *resultDb, *install); });
});
