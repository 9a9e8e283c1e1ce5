// mivo compare BASE.csv ALT.csv -o PREFIX: two outputs of a case compared pair by pair and aggregated.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/CommandRegistry.h"
#include "common/FileUtils.h"
#include "common/Locale.h"
#include "compare/OutputComparison.h"

namespace mivo::cli {

namespace {

// Paths as given on the command line; RunCompare expands them.
struct CompareOptions {
    std::string Base;
    std::string Alternative;
    std::string Prefix;
};

// Returns the process exit code: 0 on success, 1 when the comparison throws ECompare or
// EMivoError. Other exceptions propagate to the caller.
int RunCompare(const CompareOptions& options) {
    const auto& separators = GetLocaleSeparators();
    // Uses the locale's list and decimal separators, which must match how the two CSV files were
    // written.
    compare::TOutputComparison comparison(separators.List, separators.Decimal);
    int shown = -1;
    // Prints only when the tens digit changes: after 10 is printed, 15 is skipped and 20 is
    // printed.
    comparison.OnProgress = [&](int percent) {
        if (percent / 10 != shown / 10) {
            std::cerr << "comparing: " << percent << " %\n";
            shown = percent;
        }
    };
    try {
        const auto result = comparison.Run(ExpandFileName(options.Base), ExpandFileName(options.Alternative),
                                           ExpandFileName(options.Prefix));
        // When the two files part in pair order, the result says from which base line and whether
        // matching went through partition files or held pairs in memory.
        if (!result.SameOrder)
            std::cout << "The pair orders part at line " << result.FallbackLine << " of the base; "
                      << (result.Partitioned ? "the rest was matched through partition files on disk.\n"
                                             : "pairs waited for their match.\n");
        std::cout << result.Pairs << " pairs compared, " << result.OnlyInBase << " only in the base, "
                  << result.OnlyInAlternative << " only in the alternative\n";
        for (const auto& file : result.Files)
            std::cout << "written: " << file << "\n";
    } catch (const compare::ECompare& e) {
        std::cerr << "mivo compare: " << e.what() << "\n";
        return 1;
    } catch (const EMivoError& e) {
        std::cerr << "mivo compare: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

MIVO_REGISTER_COMMAND(compare, [](CLI::App& app) {
    auto options = std::make_shared<CompareOptions>();
    auto* command = app.add_subcommand(
        "compare",
        "Compare two output files of a case (e.g. without and with a scenario): per pair and by region, "
        "compound, crop and month, the change and reduction of every indicator");
    command->add_option("base", options->Base, "the output the change is measured from (.csv)")->required();
    command->add_option("alternative", options->Alternative, "the changed output (.csv)")->required();
    command
        ->add_option("-o,--output", options->Prefix,
                     "prefix of the files written: PREFIX_pairs.csv, PREFIX_unmatched.csv, PREFIX.xlsx, "
                     "PREFIX.html")
        ->required();
    // The exit code is passed on through SetExitCode, not thrown, so errors are reported here
    // without a stack of messages.
    command->callback([options] { SetExitCode(RunCompare(*options)); });
});

}  // namespace mivo::cli
