// mivo run: opens a project, activates a case and runs it, as the calculation screen does.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/CaseLookup.h"
#include "cli/CommandRegistry.h"
#include "cli/Installation.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/CaseRun.h"
#include "core/engine/PairPool.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/entities/AdminRegion.h"
#include "core/project/CalculationSet.h"
#include "core/project/CaseRegionCheck.h"
#include "core/scenario/Scenario.h"

namespace mivo::cli {

namespace {

/// Exit codes of `mivo run`.
enum RunExit { kRunDone = 0, kRunFailed = 1, kRunNotStarted = 3, kRunEmpty = 4, kRunAborted = 130 };

// Set by the SIGINT handler and polled by the platform's process-messages hook in Run. Being
// atomic, the write made in the handler is seen by the hook.
std::atomic<bool> interrupted{false};

// The handler only sets the flag; the stop itself is requested later from the hook, outside signal
// context.
extern "C" void OnInterrupt(int) {
    interrupted = true;
}

struct RunOptions {
    std::string project;
    std::string caseName;
    std::string install;
    std::string scenario;
    // 0 means all cores, as the option's help says. A value above TPairPool::MaxThreads() only
    // draws a warning in Run.
    int threads = 0;
    // Empty when --shard is not given; otherwise K/N text for TShardId::Parse.
    std::optional<std::string> shard;
};

// Progress on a terminal: one line redrawn in place; elsewhere one line per region.
class ProgressPrinter {
  public:
    // Whether stdout is a terminal is decided once, and this choice selects between in-place
    // redrawing and one printed line per region.
    ProgressPrinter() : tty_(isatty(STDOUT_FILENO) != 0) {}

    void Region(int index, int count, const std::string& name) {
        // Region and overall percentage are stored and shown by Draw. On a terminal, Region forces
        // an immediate redraw.
        region_ = Format("region %d of %d: %s", {index, count, name});
        if (!tty_)
            std::cout << region_ << std::endl;
        Draw(true);
    }
    void Overall(int percent) { overall_ = percent; }
    // Called from the process-messages hook; Draw throttles these calls.
    void Tick() { Draw(false); }
    void Finish() {
        // Ends a redrawn line with a newline so that later output starts on a fresh line. It also
        // resets drawn_, so a second call prints nothing.
        if (tty_ && drawn_)
            std::cout << "\n";
        drawn_ = false;
    }

  private:
    void Draw(bool force) {
        if (!tty_)
            return;
        auto now = std::chrono::steady_clock::now();
        // An unforced redraw happens at most every 200 ms. last_ starts at the clock's epoch, so
        // the first tick always draws.
        if (!force && now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        auto calculator = GetCaseCalculator();
        int detail = calculator->GetPercentage();
        const int width = 30;
        // Integer arithmetic gives, for example, 45% → 45*30/100 = 13 '#' characters and 17 spaces
        // inside the brackets.
        int filled = overall_ * width / 100;
        std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, ' ') + "]";
        std::string line =
            Format("\r%s %3d%%  %s, %3d%% of its applications", {bar, overall_, region_, detail});
        // "\r" returns to the start of the line and "\x1b[K" erases the rest of it, so a shorter
        // line leaves no trace of a longer one.
        std::cout << line << "\x1b[K" << std::flush;
        drawn_ = true;
    }

    bool tty_;
    bool drawn_ = false;
    int overall_ = 0;
    std::string region_;
    std::chrono::steady_clock::time_point last_{};
};

// The run's closing line speaks of the desktop's Messages tab; here the issues file holds them.
std::string CommandLineWording(const std::string& line, const std::string& issuesFile) {
    // Only a line containing the desktop phrase is replaced, and then as a whole; all other lines
    // pass unchanged.
    if (line.find("Please see Messages tab for details") == std::string::npos)
        return line;
    return "Some issues occurred during the calculation; they are listed in the issues file: " + issuesFile;
}

// Scenario, project file, project, case and region checks all happen before the case is activated
// or anything is run. Each failure returns its exit code: 1, or 3 for changed regions.
int Run(const RunOptions& options) {
    // A scenario file is checked before anything is opened or written.
    std::shared_ptr<TScenario> scenario;
    if (!options.scenario.empty()) {
        try {
            // Only EScenario is turned into exit code 1 here. Other exceptions reach main, which
            // reports them.
            scenario = TScenario::Load(ExpandFileName(options.scenario));
        } catch (const EScenario& e) {
            std::cerr << "mivo run: " << e.what() << "\n";
            return kRunFailed;
        }
    }
    std::string projectFile = ExpandFileName(options.project);
    if (!FileExists(projectFile)) {
        std::cerr << "mivo run: the project file does not exist: " << projectFile << "\n";
        return kRunFailed;
    }
    // The installation is chosen before the facilitator opens the project.
    UseInstallation(options.install, projectFile);
    auto facilitator = GetProjectFacilitator();
    auto project = facilitator->OpenProject(projectFile);
    if (!project) {
        std::cerr << "mivo run: the project could not be opened: " << projectFile << "\n";
        return kRunFailed;
    }
    // An empty case name reaches FindCase as is; the messages and help treat that as the first
    // case.
    auto aCase = FindCase(project, options.caseName);
    if (!aCase) {
        std::cerr << "mivo run: "
                  << (options.caseName.empty() ? "the project has no case"
                                               : "no case named \"" + options.caseName + "\"")
                  << "\n";
        return kRunFailed;
    }
    auto caseName = Supports<IDescriptive>(aCase)->GetName();
    std::cout << "Project: " << projectFile << "\nCase: " << caseName << "\n";
    // A case runs only on the regions it was saved with; nothing is written otherwise.
    try {
        TCaseRegionCheck::Check(projectFile, aCase);
    } catch (const ECaseRegions& e) {
        std::cerr << "mivo run: " << e.what() << "\n";
        return kRunNotStarted;
    }
    aCase->SetActive(true);

    auto calculator = GetCaseCalculator();
    // An excessive thread count is still passed to the calculator; the warning states that
    // MaxThreads() threads are used.
    if (options.threads > TPairPool::MaxThreads()) {
        std::cerr << Format("mivo run: --threads %d is more than this machine can use; %d threads are used.",
                            {options.threads, TPairPool::MaxThreads()})
                  << "\n";
    }
    calculator->SetThreadCount(options.threads);
    calculator->SetScenario(scenario);
    if (scenario)
        std::cout << "Scenario: " << scenario->Name() << "\n";
    else if (auto set = aCase->GetCalculationSet(); set && !set->GetScenarioFileName().empty())
        std::cout << "Scenario: " << set->GetScenarioFileName() << " (named by the case)\n";
    // Without --shard, a default TShardId is set.
    calculator->SetShard(options.shard ? TShardId::Parse(*options.shard) : TShardId{});

    TCaseRun run;
    ProgressPrinter progress;
    // A null region is shown as "?".
    run.OnRegion = [&](int i, int n, const Ref<IAdminRegion>& region) {
        progress.Region(i, n, region ? region->GetCode() + " " + region->GetName() : std::string("?"));
    };
    run.OnOverallProgress = [&](int percent) { progress.Overall(percent); };

    // Ctrl-C stops the run as the Stop button does: rows written so far stay whole, files are closed.
    ConsolePlatform platform;
    // Each time the platform processes messages, a pending Ctrl-C becomes a single RequestStop,
    // because StopRequested guards against repeats. The progress line is then redrawn.
    platform.SetProcessMessagesHook([&] {
        if (interrupted && !run.StopRequested())
            run.RequestStop();
        progress.Tick();
    });
    // The platform and the SIGINT handler are installed only around run.Run(). Both paths below
    // restore them, the catch before it rethrows.
    SetPlatform(&platform);
    auto previous = std::signal(SIGINT, OnInterrupt);
    // A file-size limit then shows as a write error with its message, not as a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    TCaseRunResult result;
    try {
        result = run.Run();
    } catch (...) {
        progress.Finish();
        std::signal(SIGINT, previous);
        SetPlatform(nullptr);
        throw;
    }
    progress.Finish();
    std::signal(SIGINT, previous);
    SetPlatform(nullptr);

    // The checks run in order: not started gives 3 and empty gives 4, both before the aborted case
    // is looked at.
    if (!result.Started)
        return kRunNotStarted;
    if (result.Empty)
        return kRunEmpty;  // the platform has printed why
    if (result.Aborted)
        std::cout << "The run was stopped; what it wrote is kept under names ending in \"_aborted\", and "
                     "earlier files of the case are unchanged.\n";
    // Log lines are printed only for a run that was not stopped.
    if (!result.Aborted) {
        for (const auto& line : result.LogLines)
            std::cout << CommandLineWording(line, result.IssuesFile) << "\n";
    }
    std::cout << Format("%d pairs computed", {result.Pairs}) << "\n";
    std::cout << "Output file:   " << result.OutputFile << "\n"
              << "Metadata file: " << result.MetaFile << "\n"
              << "Log file:      " << result.LogFile << "\n"
              << "Issues file:   " << result.IssuesFile << "\n";
    // A stopped run exits with 130, which is 128 plus the SIGINT signal number.
    return result.Aborted ? kRunAborted : kRunDone;
}

}  // namespace

MIVO_REGISTER_COMMAND(run, [](CLI::App& app) {
    auto options = std::make_shared<RunOptions>();
    auto* command = app.add_subcommand("run", "Run a case of a project file and write its output files");
    command->add_option("project", options->project, "Project file (.xml)")->required();
    command->add_option("--case", options->caseName, "Name of the case to run (default: the first case)");
    command
        ->add_option("--threads", options->threads,
                     "Threads for the grid cell x application pairs (0: all cores; at most 4 per core, "
                     "256 in all)")
        ->check(CLI::NonNegativeNumber);
    command->add_option("--scenario", options->scenario,
                        "Scenario file (.ini) whose changes apply to the applications of this run, in "
                        "place of the one the case names; see docs/scenarios.md");
    command->add_option("--shard", options->shard,
                        "Run only shard K of N (K/N): whole regions balanced by work; `mivo merge` joins "
                        "the shards' files into those of the whole case");
    command->add_option(
        "--install", options->install,
        "Installation folder holding Mivo2010.ini (default: the folder above the project's, if it "
        "holds one, else the program folder)");
    command->footer(
        "Exit codes: 0 done, 1 failure, 3 the case is not ready to run (the message says why), 4 nothing "
        "was calculated (no application in the period, no crop area for the applications, ...: the "
        "message says why; the earlier files stay the last output), 130 stopped by Ctrl-C. Files are written "
        "under temporary names and replace the earlier ones only when the run "
        "finishes; a stopped run keeps its rows under names ending in \"_aborted\", a failed one leaves "
        "the earlier files as they were.");
    // The command's result reaches the process through SetExitCode; main returns it after parsing.
    command->callback([options] { SetExitCode(Run(*options)); });
});

}  // namespace mivo::cli
