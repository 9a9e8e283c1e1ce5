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

// A function-local static is built on its first call, so the list exists whenever any code,
// including a static initializer in another file, first reaches it.
std::vector<CommandEntry>& Commands() {
    static std::vector<CommandEntry> commands;
    return commands;
}

namespace {
// Set by command callbacks through SetExitCode and returned by main after a successful parse; it
// stays 0 unless a command sets it.
int exitCode = 0;
}

void SetExitCode(int code) {
    exitCode = code;
}
int ExitCode() {
    return exitCode;
}

// Shown as the footer of the top-level help.
const char* ExitCodeTable() {
    return "Exit codes of every command:\n"
           "  0        done\n"
           "  1        failed or refused; the message says why (check: errors found; import: the file did "
           "not "
           "pass)\n"
           "  3        run: the case is not ready to run (databases, regions changed since it was saved, "
           "...)\n"
           "  4        run: nothing was calculated (no application in the period, no crop area, ...); the "
           "earlier output stays the last one\n"
           "  100-114  the command line could not be read (unknown option, missing or invalid value)\n"
           "  130      run: stopped by Ctrl-C; what was written is kept under names ending in \"_aborted\"";
}

}  // namespace mivo::cli

int main(int argc, char** argv) {
    // A file-size limit then shows as a write error naming the file, not as a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"mivo: pesticide risk indicators on a 10 km grid, from the command line"};
    app.set_version_flag("--version", mivo::GetVersionText());
    // Zero or one subcommand is accepted. With none, main prints the help and exits 0.
    app.require_subcommand(0, 1);
    app.footer(mivo::cli::ExitCodeTable());
    // Every registered command adds its subcommand and options before the command line is parsed.
    for (auto& command : mivo::cli::Commands())
        command.Setup(app);
    try {
        // Command callbacks run inside parse, so their exceptions land here too. CLI11 errors,
        // such as a ValidationError from a callback, go through app.exit, which prints them and
        // returns CLI11's code. EMivoError and any other std::exception print a message and give
        // exit code 1.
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
    // Otherwise the code a command set, or 0 if it set none.
    return mivo::cli::ExitCode();
}
