// mivo report OUTPUT.csv (--compound NAME | --all) -o FILE.xlsx: compound reports as a workbook.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "cli/CommandRegistry.h"
#include "cli/ViewerCommandSupport.h"
#include "common/FileUtils.h"
#include "common/TextUtils.h"

namespace mivo::cli {
namespace {

// Compound and All exclude each other, and the callback at registration requires one of them.
struct ReportOptions {
    std::string OutputFile;
    std::string Compound;
    bool All = false;
    std::string Workbook;
    std::string Install;
};

void RunReport(const ReportOptions& options) {
    auto session = MakeViewerSession(options.Install, options.OutputFile);
    // On a failed load, LoadForCommand has already shown the reason and set exit code 1, so this
    // simply returns.
    if (!LoadForCommand(*session, options.OutputFile))
        return;
    std::vector<std::string> compounds = session->CompoundList();
    if (options.All) {
        // With --all and no compound having rows in either year, the command fails with exit code
        // 1 and writes no workbook.
        if (compounds.empty()) {
            std::cerr << "mivo: no compound has rows in the start or end year ("
                      << session->MetaData().StartYear << ", " << session->MetaData().EndYear
                      << "); nothing to report\n";
            SetExitCode(1);
            return;
        }
    } else {
        // A compound missing from the list only triggers a warning; its report is still written,
        // with no values.
        const bool listed = std::any_of(compounds.begin(), compounds.end(),
                                        [&](const std::string& c) { return SameText(c, options.Compound); });
        if (!listed)
            std::cerr << "mivo: warning: compound \"" << options.Compound << "\" has no rows in "
                      << session->MetaData().StartYear << " or " << session->MetaData().EndYear
                      << "; its report shows no values\n";
        // The list is replaced by the single name, spelled as the user gave it.
        compounds = {options.Compound};
    }
    const std::string workbook = ExpandFileName(options.Workbook);
    // A failed write sets exit code 1; no message is added here.
    if (!session->WriteReportWorkbook(compounds, workbook)) {
        SetExitCode(1);
        return;
    }
    std::cout << "Report of " << compounds.size() << (compounds.size() == 1 ? " compound" : " compounds")
              << " saved to " << workbook << "\n";
}

}  // namespace
}  // namespace mivo::cli

MIVO_REGISTER_COMMAND(report, [](CLI::App& app) {
    auto* command = app.add_subcommand("report",
                                       "Write the compound report of an output file as an .xlsx workbook, "
                                       "one worksheet per compound");
    auto options = std::make_shared<mivo::cli::ReportOptions>();
    command->add_option("output", options->OutputFile, "output file (.csv) of a case run")->required();
    auto* compound = command->add_option("--compound", options->Compound, "the compound to report on");
    auto* all = command->add_flag("--all", options->All, "every compound with rows in the start or end year");
    // CLI11's excludes keeps the two from being given together but does not require either, so the
    // callback checks that one was given.
    compound->excludes(all);
    all->excludes(compound);
    command->add_option("-o,--output-file", options->Workbook, "workbook to write (.xlsx)")->required();
    command->add_option("--install", options->Install,
                        "installation folder (with Mivo2010.ini); default: found above the output file, else "
                        "the program's folder");
    // The option pointers are captured so that their counts can be read after parsing.
    command->callback([options, compound, all] {
        if (compound->count() == 0 && all->count() == 0)
            throw CLI::ValidationError("give --compound NAME or --all");
        mivo::cli::RunReport(*options);
    });
});
