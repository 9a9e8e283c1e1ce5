// `mivo check DIR [--report FILE.csv]`: every table, cross reference, map and catalogue file of an
// installation, and what a run would do with its data; exit code 1 when something must be mended
// before a run (errors), 0 when only warnings remain (the run goes on and says so).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "core/dataimport/InstallationCheck.h"

namespace {

struct TCheckArguments {
    std::string Folder;
    std::string Report;
    int PerGroup = 10;
};

}  // namespace

MIVO_REGISTER_COMMAND(check, [](CLI::App& app) {
    auto args = std::make_shared<TCheckArguments>();
    CLI::App* command = app.add_subcommand(
        "check",
        "Check an installation: configuration, catalogues, maps, every reference column by the "
        "contract the run reads it by, the references between the databases, and what a run would "
        "make of the data (applications that reach no cell, cells not assessed, fallbacks)");
    command->add_option("DIR", args->Folder, "Folder of the installation (its data folder)")->required();
    command->add_option("--report", args->Report,
                        "Also write every problem to this CSV file (\"-\": standard output)");
    command->add_option("--lines", args->PerGroup, "Lines shown per kind of problem")->capture_default_str();
    command->callback([args] {
        const mivo::TValidationReport report = mivo::CheckInstallation(args->Folder);
        std::cout << report.Text(args->PerGroup);
        if (!args->Report.empty())
            report.WriteCsv(args->Report);
        mivo::cli::SetExitCode(report.Errors() > 0 ? 1 : 0);
    });
});
