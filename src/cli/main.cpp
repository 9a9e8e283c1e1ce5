// mivo: the command-line face of everything that needs no window.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/CommandRegistry.h"
#include "common/Error.h"
#include "common/Version.h"

namespace mivo::cli {

std::vector<CommandEntry>& Commands() {
    static std::vector<CommandEntry> commands;
    return commands;
}

namespace {
int exitCode = 0;
}

void SetExitCode(int code) {
    exitCode = code;
}
int ExitCode() {
    return exitCode;
}

}  // namespace mivo::cli

int main(int argc, char** argv) {
    // A file-size limit then shows as a write error naming the file, not as a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"mivo: pesticide risk indicators on a 10 km grid, from the command line"};
    app.set_version_flag("--version", mivo::GetVersionText());
    app.require_subcommand(0, 1);
    for (auto& command : mivo::cli::Commands())
        command.Setup(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const mivo::EMivoError& e) {
        std::cerr << "mivo: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "mivo: unexpected failure: " << e.what() << "\n";
        return 1;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return 0;
    }
    return mivo::cli::ExitCode();
}
