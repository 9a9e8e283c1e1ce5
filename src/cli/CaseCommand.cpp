// `mivo case add|set|list|show|remove|regions PROJECT ...`: the cases of a project file, made and
// changed with the case editor's rules and written by the same project file writer.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "cli/CaseLookup.h"
#include "cli/CommandRegistry.h"
#include "cli/Installation.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/CaseDefinition.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/RegionCatalogue.h"

namespace mivo::cli {

namespace {

/// The command line's text of each setting; empty strings are options not given.
struct TCaseArguments {
    // Positionals: the project file, the case named by set, show and remove, and the installation
    // folder option.
    std::string Project, Case, Install;
    std::string Name, Owner, Description, Period;
    std::string Regions, Countries, Crops, Compounds, Outputs;
    std::string OutputFolder, MivoDb, CompoundDb, UsageDb, Scenario, WriteResults;
    // --no-scenario; it clears the case's scenario rather than leaving it unchanged.
    bool NoScenario = false;
    // Only the regions subcommand binds this; it defaults to 2010 there.
    int Year = 0;
    // The subcommand these arguments were registered on. AddCommand sets it, and Given
    // dereferences it.
    CLI::App* Command = nullptr;

    // Counts the option on the parse result, so an option given with an empty value still counts
    // as given and is told apart from one left out.
    bool Given(const char* option) const { return Command->count(option) > 0; }
};

// nullopt for an option not given, so the case definition leaves that setting as it is.
std::optional<std::string> Text(const TCaseArguments& args, const char* option, const std::string& value) {
    return args.Given(option) ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::vector<std::string>> List(const TCaseArguments& args, const char* option,
                                             const std::string& value) {
    if (!args.Given(option))
        return std::nullopt;
    return TCaseDefinition::SplitList(value);
}

TCaseSettings SettingsOf(const TCaseArguments& args) {
    TCaseSettings settings;
    settings.Name = Text(args, "--name", args.Name);
    settings.Owner = Text(args, "--owner", args.Owner);
    settings.Description = Text(args, "--description", args.Description);
    // "2010" gives start and end 2010, and "2009-2010" gives 2009 and 2010. A part that is empty,
    // not all digits or longer than four characters stops the loop, so "20100" leaves fewer years
    // than parts and is rejected; three parts are rejected as well.
    if (args.Given("--period")) {
        const auto parts = SplitString(args.Period, '-');
        std::vector<int> years;
        for (const std::string& part : parts) {
            const std::string text = Trim(part);
            // Checking digits and length before stoi keeps stoi from throwing or overflowing: at
            // most 9999.
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 4)
                break;
            years.push_back(std::stoi(text));
        }
        if (years.size() != parts.size() || years.empty() || years.size() > 2)
            throw EMivoError("--period \"" + args.Period +
                             "\": write a year (2010) or two years (2009-2010).");
        settings.StartYear = years.front();
        settings.EndYear = years.back();
    }
    settings.Regions = List(args, "--regions", args.Regions);
    settings.Countries = List(args, "--country", args.Countries);
    settings.Crops = List(args, "--crops", args.Crops);
    settings.Compounds = List(args, "--compounds", args.Compounds);
    settings.Outputs = List(args, "--outputs", args.Outputs);
    settings.OutputFolder = Text(args, "--output-folder", args.OutputFolder);
    settings.MivoDb = Text(args, "--mivo-db", args.MivoDb);
    settings.CompoundDb = Text(args, "--compound-db", args.CompoundDb);
    settings.UsageDb = Text(args, "--usage-db", args.UsageDb);
    // An empty string is a value, unlike nullopt, so it clears the scenario; the flag and
    // --scenario exclude each other at parse time.
    if (args.NoScenario)
        settings.Scenario = std::string();
    else
        settings.Scenario = Text(args, "--scenario", args.Scenario);
    // Accepts true or false compared by SameText, or 1 or 0; any other text is an error rather
    // than a default.
    if (args.Given("--write-results")) {
        if (SameText(args.WriteResults, "true") || args.WriteResults == "1")
            settings.WriteResults = true;
        else if (SameText(args.WriteResults, "false") || args.WriteResults == "0")
            settings.WriteResults = false;
        else
            throw EMivoError("--write-results takes true or false.");
    }
    return settings;
}

// The installation is chosen before the project is opened, from --install and the project's
// location, so opening it reads that installation's settings.
Ref<IProject> OpenProject(const TCaseArguments& args) {
    const std::string file = ExpandFileName(args.Project);
    if (!FileExists(file))
        throw EMivoError("The project file does not exist: " + file);
    UseInstallation(args.Install, file);
    return GetProjectFacilitator()->OpenProject(file);
}

// An empty name fails without searching; the message points to the list command.
Ref<IProjectCase> NamedCase(const Ref<IProject>& project, const std::string& name) {
    auto aCase = name.empty() ? nullptr : FindCase(project, name);
    if (!aCase)
        throw EMivoError("The project has no case named \"" + name + "\"; `mivo case list` lists its cases.");
    return aCase;
}

void PrintWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        std::cerr << "Warning: " << warning << "\n";
}

void Save(const Ref<IProject>& project) {
    GetProjectFacilitator()->SaveProject(project);
}

// Warnings go to stderr before the project is written; the new case's description goes to stdout
// afterwards.
void AddCase(const TCaseArguments& args) {
    auto project = OpenProject(args);
    std::vector<std::string> warnings;
    auto aCase = TCaseDefinition::Add(project, SettingsOf(args), warnings);
    PrintWarnings(warnings);
    Save(project);
    std::cout << TCaseDefinition::Describe(aCase);
}

void SetCase(const TCaseArguments& args) {
    auto project = OpenProject(args);
    auto aCase = NamedCase(project, args.Case);
    std::vector<std::string> warnings;
    TCaseDefinition::Change(project, aCase, SettingsOf(args), warnings);
    PrintWarnings(warnings);
    Save(project);
    std::cout << TCaseDefinition::Describe(aCase);
}

void ListCases(const TCaseArguments& args) {
    auto project = OpenProject(args);
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<IProjectCase>(cases->GetItem(i));
        auto period = Supports<IPeriod>(aCase);
        std::cout << Format(
                         "%s\t%d-%d\t%d areas, %d crops, %d compounds, %d outputs",
                         {Supports<IDescriptive>(aCase)->GetName(), period->GetStartYear(),
                          period->GetEndYear(), aCase->GetAreas()->GetCount(), aCase->GetCrops()->GetCount(),
                          aCase->GetCompounds()->GetCount(), aCase->GetOutputs()->GetCount()})
                  << "\n";
    }
}

void ShowCase(const TCaseArguments& args) {
    auto project = OpenProject(args);
    std::cout << TCaseDefinition::Describe(NamedCase(project, args.Case));
}

// The case is deactivated before it is removed, and the project is marked modified so the save
// writes the removal.
void RemoveCase(const TCaseArguments& args) {
    auto project = OpenProject(args);
    auto aCase = NamedCase(project, args.Case);
    aCase->SetActive(false);
    project->GetCases()->Remove(aCase);
    project->SetModified(true);
    Save(project);
    std::cout << "Case \"" << args.Case << "\" removed from " << ExpandFileName(args.Project) << "\n";
}

// The project is opened only for the installation choice it makes; the regions come from the
// catalogue for a one-year period of --year.
void ListRegions(const TCaseArguments& args) {
    OpenProject(args);
    auto period = std::make_shared<TAggregatedPeriod>(args.Year, args.Year);
    auto catalogue = TRegionCatalogue::ForPeriod(period);
    for (const TRegionEntry& region : catalogue->Regions())
        std::cout << region.Code << "\t" << region.Country << "\t" << region.Name << "\n";
}

// Registers the positionals and --install common to every case subcommand, and records the
// subcommand in args so Given can query it.
CLI::App* AddCommand(CLI::App& parent, const char* name, const char* description, TCaseArguments& args,
                     bool namesCase) {
    CLI::App* command = parent.add_subcommand(name, description);
    command->add_option("PROJECT", args.Project, "Project file (.xml)")->required();
    if (namesCase)
        command->add_option("CASE", args.Case, "Name of the case")->required();
    command->add_option(
        "--install", args.Install,
        "Installation folder holding Mivo2010.ini (default: the folder above the project's, if it holds one, "
        "else the program folder)");
    args.Command = command;
    return command;
}

// For add (fresh) --name is required; for set it renames the case.
void AddSettings(CLI::App& command, TCaseArguments& args, bool fresh) {
    auto* name = command.add_option("--name", args.Name, fresh ? "Case name" : "New case name");
    if (fresh)
        name->required();
    command.add_option("--owner", args.Owner, "Owner");
    command.add_option("--description", args.Description, "Description");
    command.add_option("--period", args.Period,
                       "Years of the applications: 2010 or 2009-2010, among the usage database's years "
                       "(default: its first year)");
    command.add_option("--regions", args.Regions,
                       "Region codes (NUTS1): XB1,XB2; `mivo case regions` lists them");
    command.add_option("--country", args.Countries, "Every region of these countries: XB,XC");
    command.add_option("--crops", args.Crops, "Crops by code or name, or all");
    command.add_option("--compounds", args.Compounds, "Compounds by code or name, or all");
    command.add_option("--outputs", args.Outputs, "Indicator outputs by code, or all");
    command.add_option("--output-folder", args.OutputFolder,
                       "Folder of the output files (default: the installation's output folder)");
    command.add_option("--mivo-db", args.MivoDb,
                       "Main reference database (default: the one *MIVO*.sqlite of the databases folder)");
    command.add_option("--compound-db", args.CompoundDb,
                       "Compound database (default: the one *COMPOUND*.sqlite of the databases folder)");
    command.add_option("--usage-db", args.UsageDb,
                       "Usage database (default: the one *USAGE*.sqlite of the databases folder)");
    auto* scenario =
        command.add_option("--scenario", args.Scenario, "Scenario file (.ini) the case runs with");
    command.add_flag("--no-scenario", args.NoScenario, "The case runs without a scenario")
        ->excludes(scenario);
    command.add_option("--write-results", args.WriteResults,
                       "Write the output files: true (default) or false");
}

}  // namespace

// Each subcommand gets its own arguments on the heap; CLI11 binds options to their fields, and the
// callback's shared_ptr keeps them alive after this lambda returns.
MIVO_REGISTER_COMMAND(case, [](CLI::App& app) {
    CLI::App* group = app.add_subcommand(
        "case", "Make, change, list and remove the cases of a project file, with the case editor's rules");
    // Exactly one case subcommand must be given.
    group->require_subcommand(1);
    group->footer(
        "Areas are stored as `NUTS1_10K#<FeatureID>` with the region's name; `mivo run` refuses a case whose "
        "areas no longer are the regions they were saved as.");

    auto add = std::make_shared<TCaseArguments>();
    CLI::App* command =
        AddCommand(*group, "add", "Add a case to a project and write the project file", *add, false);
    AddSettings(*command, *add, true);
    command->callback([add] { AddCase(*add); });

    auto set = std::make_shared<TCaseArguments>();
    command = AddCommand(*group, "set", "Change settings of a case and write the project file", *set, true);
    AddSettings(*command, *set, false);
    command->callback([set] { SetCase(*set); });

    auto list = std::make_shared<TCaseArguments>();
    command = AddCommand(*group, "list", "List the cases of a project: name, period, number of selections",
                         *list, false);
    command->callback([list] { ListCases(*list); });

    auto show = std::make_shared<TCaseArguments>();
    command = AddCommand(*group, "show", "Show every setting and selection of a case", *show, true);
    command->callback([show] { ShowCase(*show); });

    auto remove = std::make_shared<TCaseArguments>();
    command = AddCommand(*group, "remove", "Remove a case from a project and write the project file", *remove,
                         true);
    command->callback([remove] { RemoveCase(*remove); });

    auto regions = std::make_shared<TCaseArguments>();
    command =
        AddCommand(*group, "regions",
                   "List the regions a case of the project can select: code, country, name", *regions, false);
    // Unlike the other settings, this option has a default, so ListRegions always receives a year.
    command->add_option("--year", regions->Year, "Year of the region map (default 2010)")->default_val(2010);
    command->callback([regions] { ListRegions(*regions); });
});

}  // namespace mivo::cli
