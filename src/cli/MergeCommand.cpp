// mivo merge: joins the files of a case's shard runs into the files of one run of the whole case.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/CaseLookup.h"
#include "cli/CommandRegistry.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "core/engine/CaseCalculator.h"
#include "core/project/ProjectCase.h"
#include "core/shards/ShardMerge.h"
#include "core/shards/ShardPlan.h"
#include "core/scenario/Scenario.h"

namespace mivo::cli {
namespace {

// Shards stays 0 when --shards is not given. It is checked only when the option appears.
struct MergeOptions {
    std::string Project;
    std::string CaseName;
    std::string Folder;
    std::string Install;
    std::string Scenario;
    int Shards = 0;
};

// Prints where the merged files went. `shards` is the number of shard runs joined.
void PrintTargets(const TMergeTargets& targets, int shards) {
    std::cout << "Merged " << shards << " shard(s)\n"
              << "Output file:   " << targets.Output << "\n"
              << "Metadata file: " << targets.Meta << "\n"
              << "Log file:      " << targets.Log << "\n"
              << "Issues file:   " << targets.Issues << "\n";
}

// The shards of a project's case, merged where one run of the case writes its files.
void MergeCase(const MergeOptions& options) {
    // Opening the case also settles the installation, whose folders supply the log, issues and
    // session paths below.
    TOpenedCase opened = OpenProjectCase(options.Project, options.CaseName, options.Install);
    const std::string folder =
        IncludeTrailingPathDelimiter(opened.Case->GetCalculationSet()->GetResultDirectory());
    // The files of a scenario run carry the scenario's name.
    const auto scenario =
        options.Scenario.empty() ? nullptr : TScenario::Load(ExpandFileName(options.Scenario));
    // The base name must match the one each shard run used, or Find locates no shard files.
    const std::string base = TCaseCalculator::BaseFileName(opened.Project, opened.Case) +
                             TCaseCalculator::ScenarioSuffix(scenario.get());
    TShardSet set = TShardMerge::Find(folder, base, options.Shards);
    const TProgramFolders& folders = GetProgramFolders();
    // The last two fields are the session file and session output. They are empty here and filled
    // on the next lines.
    TMergeTargets targets{
        folder + base + ".csv", folder + base + "_meta.txt", folders.LogFile, folders.IssuesFile, "", ""};
    // As after a finished run: the merged output is the one the viewer opens by default.
    targets.SessionFile = folders.SessionFile;
    // Records the merged output in the session file with a path relative to the data folder, so
    // the viewer opens it by default.
    targets.SessionOutput = PortablePath(targets.Output, folders.SessionFile, folders.DataFolder);
    TShardMerge::Merge(set, targets);
    PrintTargets(targets, set.Count);
}

// The shards in a folder, merged into that folder; the log and issues files take the case's base name.
void MergeFolder(const MergeOptions& options) {
    // An empty base lets Find take the base name from the shard files in the folder. Every target
    // below is built from the folder and base name that Find returns.
    TShardSet set = TShardMerge::Find(ExpandFileName(options.Folder), "", options.Shards);
    const std::string name = set.Folder + set.Base;
    // Without a project there is no installation logs folder, so the log and issues files are
    // written next to the merged output.
    TMergeTargets targets{name + ".csv", name + "_meta.txt", name + "_log.txt", name + "_issues.txt", "", ""};
    TShardMerge::Merge(set, targets);
    PrintTargets(targets, set.Count);
}

}  // namespace

MIVO_REGISTER_COMMAND(merge, [](CLI::App& app) {
    auto options = std::make_shared<MergeOptions>();
    auto* command = app.add_subcommand(
        "merge", "Join the files of a case's shard runs into the files of one run of the case");
    auto* project = command->add_option("project", options->Project, "Project file (.xml)");
    command->add_option("--case", options->CaseName, "Name of the case (default: the first case)");
    auto* folder = command->add_option("--folder", options->Folder,
                                       "A folder of shard files to merge in place, without the project");
    // A project and --folder cannot both be given. The callback then requires one of them.
    project->excludes(folder);
    auto* shards = command->add_option(
        "--shards", options->Shards,
        "Merge the plan of this many shards, 1 to 1000 (needed when files of several plans are "
        "there)");
    command->add_option("--scenario", options->Scenario,
                        "Scenario file the shards ran with: their files carry its name (docs/scenarios.md)");
    command->add_option("--install", options->Install,
                        "Installation folder holding Mivo2010.ini (default: found from the project file)");
    command->footer(
        "With a project, the merged output and metadata go to the case's result folder and the log and "
        "issues files to the installation's logs folder, as a run of the whole case writes them; they are "
        "byte for byte those of such a run. Every shard of one plan must be there and finished; the "
        "missing ones are named. Exit codes: 0 merged, 1 refused or failed.");
    command->callback([options, shards] {
        if (options->Project.empty() && options->Folder.empty())
            throw CLI::ValidationError("mivo merge", "give a project file or --folder");
        // CheckCount runs only when --shards was given, so the default 0 never reaches it.
        if (shards->count() > 0)
            TShardId::CheckCount(options->Shards);
        if (options->Folder.empty())
            MergeCase(*options);
        else
            MergeFolder(*options);
    });
});

}  // namespace mivo::cli
