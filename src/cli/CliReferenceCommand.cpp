// `mivo cli-reference` (hidden): docs/cli.md written from the commands themselves, so the reference
// of every option cannot drift from the program; a test compares it with the committed file.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/CommandRegistry.h"

namespace mivo::cli {

namespace {

/// A table cell: no line breaks, no column separators.
std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    std::string escaped;
    for (char c : text)
        escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

std::string Names(const CLI::Option& option) {
    const bool positional = option.get_snames().empty() && option.get_lnames().empty();
    if (positional)
        return "`" + option.get_name(true) + "`";
    std::string names;
    for (const std::string& s : option.get_snames())
        names += (names.empty() ? "`-" : ", `-") + s + "`";
    for (const std::string& l : option.get_lnames())
        names += (names.empty() ? "`--" : ", `--") + l + "`";
    if (option.get_expected_min() > 0)
        names += " VALUE";
    return names;
}

void Describe(const CLI::App& command, const std::string& path, std::ostream& out) {
    if (command.get_group().empty())
        return;  // hidden
    out << "## " << path << "\n\n" << command.get_description() << "\n\n";
    const auto options = command.get_options([&](const CLI::Option* option) {
        return option != command.get_help_ptr() && !option->get_group().empty();
    });
    if (!options.empty()) {
        out << "| Option | Required | Default | Meaning |\n|---|---|---|---|\n";
        for (const CLI::Option* option : options)
            out << "| " << Names(*option) << " | " << (option->get_required() ? "yes" : "") << " | "
                << Cell(option->get_default_str()) << " | " << Cell(option->get_description()) << " |\n";
        out << "\n";
    }
    // Commands inherit the table of exit codes, which the page shows once at its top.
    if (!command.get_footer().empty() && command.get_footer() != ExitCodeTable())
        out << command.get_footer() << "\n\n";
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; }))
        Describe(*sub, path + " " + sub->get_name(), out);
}

std::string Reference(const CLI::App& app) {
    std::ostringstream out;
    out << "# The `mivo` command line\n\n"
           "<!-- Written by `mivo cli-reference > docs/cli.md`; a test fails when this file differs from\n"
           "     what the program says. Edit the commands' help texts, not this file. -->\n\n"
        << app.get_description() << "\n\n"
        << "Every path on the command line is read from the current folder. `mivo COMMAND --help` shows the "
           "same as this page for one command.\n\n"
        << "```\n"
        << ExitCodeTable() << "\n```\n\n";
    // By name: the order commands register in depends on the link.
    auto commands = app.get_subcommands([](const CLI::App*) { return true; });
    std::sort(commands.begin(), commands.end(),
              [](const CLI::App* a, const CLI::App* b) { return a->get_name() < b->get_name(); });
    for (const CLI::App* sub : commands)
        Describe(*sub, "mivo " + sub->get_name(), out);
    return out.str();
}

}  // namespace

MIVO_REGISTER_COMMAND(cli_reference, [](CLI::App& app) {
    CLI::App* command =
        app.add_subcommand("cli-reference", "Write docs/cli.md, the reference of every command");
    command->group("");
    CLI::App* root = &app;
    command->callback([root] { std::cout << Reference(*root); });
});

}  // namespace mivo::cli
