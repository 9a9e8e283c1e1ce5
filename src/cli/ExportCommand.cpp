// mivo export OUTPUT.csv [--result-db PATH|postgresql://...] [--data-version NAME] [--replace]: the
// output into the result explorer's database, on a server as one named data version.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/CommandRegistry.h"
#include "common/Error.h"
#include "cli/ViewerCommandSupport.h"

namespace mivo::cli {
namespace {

// AllowIncomplete and Replace are flags; DataVersion and Replace apply only to a result server.
struct ExportOptions {
    std::string OutputFile;
    std::string ResultDb;
    std::string Install;
    std::string DataVersion;
    bool Replace = false;
    bool AllowIncomplete = false;
};

// Builds a viewer session for the output file and the target database, loads the output, then
// saves it and prints what was written. A failed save sets exit code 1 instead of throwing.
void RunExport(const ExportOptions& options) {
    auto session = MakeViewerSession(options.Install, options.OutputFile, options.ResultDb);
    // Checked before the output is loaded, so a misuse of server-only options fails without
    // reading the file.
    if (!session->ExportsToServer() && (!options.DataVersion.empty() || options.Replace))
        throw EMivoError(
            "--data-version and --replace name a data version on a result server "
            "(--result-db postgresql://...); a result database file holds one version only.");
    // When loading fails, RunExport returns without saving; the exit code is whatever
    // LoadForCommand left set.
    if (!LoadForCommand(*session, options.OutputFile))
        return;
    // Must be set before SaveToMivoStudio, which uses the version name, the replace choice and the
    // incomplete flag.
    session->SetServerDataVersion(options.DataVersion, options.Replace);
    session->SetAllowIncomplete(options.AllowIncomplete);
    ViewerConsoleProgress progress;
    if (!session->SaveToMivoStudio(&progress)) {
        SetExitCode(1);
        return;
    }
    // The row count and target file are printed only after a successful save.
    std::cout << session->RecordCount() << " rows exported to " << session->Paths().MivoStudioDatabaseFileName
              << "\n";
    if (session->ExportsToServer())
        std::cout << "Data version name: " << session->ServerDataVersionName() << "\n";
    std::cout << "Data version: " << session->VersionStamp() << "\n";
}

}  // namespace
}  // namespace mivo::cli

// The id `export` only names the static registrar object; the command's name comes from
// add_subcommand.
MIVO_REGISTER_COMMAND(export, [](CLI::App& app) {
    auto* command = app.add_subcommand(
        "export",
        "Load an output file and replace table VALUES of the result database with it, "
        "stamping the data version "
        "(a running MivoStudio of yours is asked to close first, as the database must be free); "
        "on a result server the output becomes one named data version beside the others");
    // Shared with the callback so that the bound option values remain alive when it runs after
    // parsing.
    auto options = std::make_shared<mivo::cli::ExportOptions>();
    command->add_option("output", options->OutputFile, "output file (.csv) of a case run")->required();
    command->add_option("--result-db", options->ResultDb,
                        "result database file, or a result server as postgresql://host/database "
                        "(credentials from ~/.pgpass, PGPASSFILE or a service file; default: the one "
                        "configured in Mivo2010.ini)");
    command->add_option("--data-version", options->DataVersion,
                        "result server only: name of the data version (default: PROJECT : CASE)");
    command->add_flag("--replace", options->Replace,
                      "result server only: replace the data version of the same name (without it, an "
                      "existing name is refused)");
    command->add_flag(
        "--allow-incomplete", options->AllowIncomplete,
        "export an output that is not a whole case (a stopped run's \"_aborted\" file, or a file "
        "cut inside a row); its data version's name and stamp then say \"incomplete\"");
    command->add_option("--install", options->Install,
                        "installation folder (with Mivo2010.ini); default: found above the output file, else "
                        "the program's folder");
    command->callback([options] { mivo::cli::RunExport(*options); });
});
