#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace mivo::cli {

/// A subcommand adds itself to the `mivo` application: `setup` creates the subcommand on the app
/// and binds its callback. The callback reports failure by throwing or by returning an exit code
/// through `SetExitCode`.
struct CommandEntry {
    std::string Name;
    std::function<void(CLI::App&)> Setup;
};

std::vector<CommandEntry>& Commands();
/// Exit code the program returns after the chosen subcommand ran (0 unless set).
void SetExitCode(int code);
int ExitCode();
/// The exit codes every command shares, for `mivo --help` and docs/cli.md.
const char* ExitCodeTable();

struct CommandRegistrar {
    CommandRegistrar(std::string name, std::function<void(CLI::App&)> setup) {
        Commands().push_back({std::move(name), std::move(setup)});
    }
};

}  // namespace mivo::cli

/// Registers a subcommand from its own source file: MIVO_REGISTER_COMMAND(run, [](CLI::App& app) {...});
#define MIVO_REGISTER_COMMAND(id, setup) \
    static ::mivo::cli::CommandRegistrar mivo_command_registrar_##id(#id, setup)
