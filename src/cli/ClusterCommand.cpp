// mivo cluster submit | status: a case's shards as a Slurm job array, and a merge job after them.
#include <CLI/CLI.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/CaseLookup.h"
#include "cli/CommandRegistry.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/RunFile.h"
#include "core/project/ProjectCase.h"
#include "core/scenario/Scenario.h"
#include "core/shards/ShardFiles.h"
#include "core/shards/ShardPlan.h"
#include "core/shards/SlurmScripts.h"

namespace mivo::cli {
namespace {

namespace fs = std::filesystem;

// Holds the options of both `cluster submit` and `cluster status`: one instance is bound to both
// subcommands. Only one subcommand runs per call, so the fields do not clash.
struct ClusterOptions {
    std::string Project;
    std::string CaseName;
    std::string Install;
    std::string Scenario;
    // 0 means not given. Submit requires it; Status then falls back to the count stored in
    // jobs.ini.
    int Shards = 0;
    // Passed through to Slurm as an array range such as "3,5-6"; empty means every shard.
    std::string Tasks;
    std::string Partition;
    std::string TimeLimit;
    int CpusPerTask = 1;
    bool DryRun = false;
};

// ExitCode stays -1 when the pipe could not be opened or the command did not exit normally.
struct Captured {
    int ExitCode = -1;
    std::string Output;
};

// A Slurm command's output (stdout and stderr together).
Captured RunCommand(const std::string& command) {
    Captured captured;
    // stderr is merged so that sbatch's refusal text reaches the error message.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return captured;
    std::array<char, 4096> buffer{};
    size_t read;
    // Reads until end of stream, so the whole output is kept, not just the first 4096 bytes.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        captured.Output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // A command killed by a signal reports -1, the same as a failed popen.
    captured.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return captured;
}

std::string ProgramPath() {
    std::error_code error;
    // When /proc/self/exe cannot be read, the bare name "mivo" is returned. It is not absolute, so
    // PrepareJob then refuses it.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("mivo") : self.string();
}

// access() checks write permission for the real user, which is the best this machine can say about
// the folder.
bool Writable(const std::string& folder) {
    return access(folder.c_str(), W_OK) == 0;
}

// What the jobs need, checked as far as this machine can: absolute paths and writable folders.
TSlurmJob PrepareJob(const ClusterOptions& options) {
    // A scenario file that a shard would refuse is refused here, before any job is queued.
    const std::string scenario = options.Scenario.empty()
                                     ? std::string()
                                     : TScenario::Load(ExpandFileName(options.Scenario))->FileName();
    // Throws EMivoError when the project file, project or case is missing, before anything is
    // written.
    TOpenedCase opened = OpenProjectCase(options.Project, options.CaseName, options.Install);
    const TProgramFolders& folders = GetProgramFolders();
    const std::string resultFolder =
        IncludeTrailingPathDelimiter(opened.Case->GetCalculationSet()->GetResultDirectory());
    const std::string base = TCaseCalculator::BaseFileName(opened.Project, opened.Case);
    TSlurmJob job;
    job.Program = ProgramPath();
    job.Install = ExcludeTrailingPathDelimiter(folders.ProgramFolder);
    job.ProjectFile = opened.ProjectFile;
    job.CaseName = Supports<IDescriptive>(opened.Case)->GetName();
    job.Scenario = scenario;
    // The job folder sits beside the results and is named after the case's base file name plus
    // "_slurm/". Status rebuilds the same path to find jobs.ini.
    job.JobFolder = resultFolder + base + "_slurm/";
    job.Shards = options.Shards;
    job.Tasks = options.Tasks;
    job.Partition = options.Partition;
    job.TimeLimit = options.TimeLimit;
    job.CpusPerTask = options.CpusPerTask;
    // The nodes may have another working folder, so relative paths could resolve elsewhere there.
    // The result folder is checked here too, although it is not a job field.
    for (const std::string& path : {job.Program, job.Install, job.ProjectFile, resultFolder}) {
        if (!fs::path(path).is_absolute())
            throw EMivoError("Not an absolute path, which the nodes could not find: " + path);
    }
    if (!DirectoryExists(resultFolder) || !Writable(resultFolder))
        throw EMivoError("The result folder does not exist or cannot be written: " + resultFolder);
    // The merge job writes into the logs folder, so it must exist and be writable before the array
    // is queued.
    if (!DirectoryExists(folders.LogsFolder) || !Writable(folders.LogsFolder))
        throw EMivoError("The logs folder, where the merge writes, cannot be written: " + folders.LogsFolder);
    return job;
}

void Submit(const ClusterOptions& options) {
    const TSlurmJob job = PrepareJob(options);
    const std::string arrayScript = TSlurmScripts::ArrayScript(job);
    const std::string mergeScript = TSlurmScripts::MergeScript(job);
    // A dry run prints both scripts and both sbatch commands but creates no folder or file. The
    // merge command shows a placeholder in place of the array id, which is not known yet.
    if (options.DryRun) {
        std::cout << "# " << job.JobFolder << "shards.sh\n"
                  << arrayScript << "\n# " << job.JobFolder << "merge.sh\n"
                  << mergeScript << "\n# submitted with\n"
                  << TSlurmScripts::SubmitArrayCommand(job) << "\n"
                  << TSlurmScripts::SubmitMergeCommand(job, "<array job id>") << "\n";
        return;
    }
    std::cout << "The program (" << job.Program << "), the installation (" << job.Install
              << ") and the result folder must be on storage that every node sees; this machine cannot "
                 "check that.\n";
    // The scripts must be on disk before sbatch is called, because the submit commands refer to
    // them in the job folder.
    fs::create_directories(job.JobFolder);
    WriteFileAtomic(job.JobFolder + "shards.sh", arrayScript);
    WriteFileAtomic(job.JobFolder + "merge.sh", mergeScript);

    // Exit code 127 (the shell found no command) and -1 (no pipe or no normal exit) are both
    // reported as sbatch missing; any other non-zero code reports sbatch's own output.
    auto submit = [](const std::string& command) {
        Captured result = RunCommand(command);
        if (result.ExitCode != 0) {
            throw EMivoError(
                result.ExitCode == 127 || result.ExitCode == -1
                    ? std::string("sbatch was not found: submit from a machine of the Slurm cluster.")
                    : "sbatch refused the job: " + result.Output);
        }
        // The id is the output up to the first ';', CR or LF; for example, "12345;cluster\n" gives
        // "12345".
        std::string id = result.Output.substr(0, result.Output.find_first_of(";\r\n"));
        if (id.empty())
            throw EMivoError("sbatch gave no job id: " + result.Output);
        return id;
    };
    const std::string arrayId = submit(TSlurmScripts::SubmitArrayCommand(job));
    // The merge submission needs the array id, so the two submissions must run in this order.
    const std::string mergeId = submit(TSlurmScripts::SubmitMergeCommand(job, arrayId));
    // jobs.ini is written only after both submissions succeed. If the merge submission throws, the
    // array stays queued and no jobs.ini is written.
    const std::string jobs = job.JobFolder + "jobs.ini";
    WriteIniValue(jobs, "Jobs", "Shards", job.Shards);
    WriteIniValue(jobs, "Jobs", "ArrayJob", arrayId);
    WriteIniValue(jobs, "Jobs", "MergeJob", mergeId);
    // The shards of a scenario carry its name: status looks for them by it.
    WriteIniValue(jobs, "Jobs", "Scenario", job.Scenario);
    if (!job.Scenario.empty())
        std::cout << "Scenario of every shard: " << job.Scenario << "\n";
    std::cout << "Shards: job array " << arrayId << " (" << (job.Tasks.empty() ? "all" : job.Tasks) << " of "
              << job.Shards << ")\nMerge:  job " << mergeId << " (starts when every shard succeeded)\n"
              << "Scripts and console output: " << job.JobFolder << "\n";
}

// Reports progress from the shard files first, then from Slurm when jobs.ini holds an array id.
void Status(const ClusterOptions& options) {
    TOpenedCase opened = OpenProjectCase(options.Project, options.CaseName, options.Install);
    const std::string resultFolder =
        IncludeTrailingPathDelimiter(opened.Case->GetCalculationSet()->GetResultDirectory());
    const std::string base = TCaseCalculator::BaseFileName(opened.Project, opened.Case);
    const std::string jobs = resultFolder + base + "_slurm/jobs.ini";
    // The scenario recorded at submission decides the shard file names, because scenario shards
    // carry its suffix.
    const std::string scenarioFile = ReadIniValue(jobs, "Jobs", "Scenario", "");
    const std::string shardBase =
        scenarioFile.empty() ? base
                             : base + TCaseCalculator::ScenarioSuffix(TScenario::Load(scenarioFile).get());
    int shards = options.Shards;
    // An explicit --shards wins; otherwise the count comes from jobs.ini, and 0 there means no
    // submission is known.
    if (shards == 0)
        shards = std::atoi(ReadIniValue(jobs, "Jobs", "Shards", "0").c_str());
    if (shards == 0)
        throw EMivoError("No submission of this case is known (" + jobs + "); give --shards N.");
    // The shards' own files say how far each got, whatever Slurm still knows.
    std::vector<std::string> done, running, stopped, waiting;
    // Shards are numbered from 1 to shards inclusive.
    for (int k = 1; k <= shards; ++k) {
        const TShardFiles files = TShardFiles::Of(resultFolder, shardBase, k, shards);
        const std::string number = std::to_string(k);
        // The checks run in order of progress: a finished meta file wins over a leftover temporary
        // file or abort marker, and a shard with none of these counts as not started.
        if (FileExists(files.Meta))
            done.push_back(number);
        else if (FileExists(files.Meta + TRunFile::kTemporarySuffix))
            running.push_back(number);
        else if (FileExists(TCaseCalculator::AbortedFileName(files.Meta)))
            stopped.push_back(number);
        else
            waiting.push_back(number);
    }
    // For example, done = {"1","3"} prints "  finished:            2 (1,3)", and an empty list
    // prints only the count 0.
    auto line = [](const char* label, const std::vector<std::string>& list) {
        std::cout << label << list.size() << (list.empty() ? "" : " (" + JoinStrings(list, ",") + ")")
                  << "\n";
    };
    std::cout << "Shards of " << shardBase << ": " << shards << "\n";
    line("  finished:            ", done);
    line("  running (or killed): ", running);
    line("  stopped:             ", stopped);
    line("  not started:         ", waiting);
    const std::string arrayId = ReadIniValue(jobs, "Jobs", "ArrayJob", "");
    const std::string mergeId = ReadIniValue(jobs, "Jobs", "MergeJob", "");
    // Without an array id there is nothing to ask Slurm about, so only the file-based counts are
    // shown.
    if (arrayId.empty())
        return;
    // Every state, not only the waiting and running ones: the tasks that ended, and how, are what
    // one asks for. The controller forgets ended jobs after a while (MinJobAge).
    Captured queue = RunCommand("squeue -h --states=all -o '  %i %j %T %M %R' -j " + arrayId + "," + mergeId);
    // An exit code of 0 with empty output means squeue knows neither job and prints "none known".
    // A non-zero exit containing "Invalid job id" means the controller has forgotten the jobs.
    if (queue.ExitCode == 0) {
        std::cout << "Jobs (squeue):\n" << (queue.Output.empty() ? "  none known\n" : queue.Output);
    } else if (queue.Output.find("Invalid job id") != std::string::npos) {
        std::cout << "Jobs (squeue): the controller no longer knows jobs " << arrayId << " and " << mergeId
                  << "\n";
    } else {
        std::cout << "squeue gave no answer: " << queue.Output;
    }
    // Accounting is printed only when sacct succeeded and returned rows; otherwise nothing is
    // said.
    Captured accounting = RunCommand("sacct -n -P -o JobID,State,ExitCode -j " + arrayId + "," + mergeId);
    if (accounting.ExitCode == 0 && !accounting.Output.empty())
        std::cout << "Accounting (sacct):\n" << accounting.Output;
}

// Both subcommands take the same case options and bind them to the same ClusterOptions fields.
void AddCaseOptions(CLI::App* command, ClusterOptions& options) {
    command->add_option("project", options.Project, "Project file (.xml)")->required();
    command->add_option("--case", options.CaseName, "Name of the case (default: the first case)");
    command->add_option("--install", options.Install,
                        "Installation folder holding Mivo2010.ini (default: found from the project file)");
}

}  // namespace

// `cluster` itself does nothing; require_subcommand(1) makes submit or status mandatory.
MIVO_REGISTER_COMMAND(cluster, [](CLI::App& app) {
    auto options = std::make_shared<ClusterOptions>();
    auto* cluster = app.add_subcommand("cluster", "Run a case's shards on a Slurm cluster");
    cluster->require_subcommand(1);

    auto* submit = cluster->add_subcommand(
        "submit", "Submit the case's shards as a job array and their merge as a job that waits for them");
    AddCaseOptions(submit, *options);
    // Required for submit, while status declares its own optional --shards on the same field.
    submit->add_option("--shards", options->Shards, "Number of shards (1 to 1000)")->required();
    submit->add_option(
        "--tasks", options->Tasks,
        "Only these shards, as Slurm writes an array (for example 3,5-6): resubmits failed ones");
    submit->add_option("--scenario", options->Scenario,
                       "Scenario file (.ini) that every shard runs with; see docs/scenarios.md");
    submit->add_option("--partition", options->Partition, "Slurm partition");
    submit->add_option("--time", options->TimeLimit,
                       "Time limit of each task, as Slurm writes it (e.g. 2:00:00)");
    submit->add_option("--cpus-per-task", options->CpusPerTask, "CPUs of each task; the shard's threads")
        ->check(CLI::PositiveNumber);
    submit->add_flag("--dry-run", options->DryRun, "Print the scripts; submit nothing");
    submit->footer(
        "The program, the installation and the result folder must be on storage that every node "
        "sees. Exit codes: 0 submitted, 1 refused or failed.");
    submit->callback([options] {
        // The shard count is checked before Submit opens the project or writes anything.
        TShardId::CheckCount(options->Shards);
        Submit(*options);
    });

    auto* status =
        cluster->add_subcommand("status", "How far the case's shards are, from their files and Slurm");
    AddCaseOptions(status, *options);
    status->add_option("--shards", options->Shards,
                       "Number of shards (default: that of the last submission)");
    status->callback([options] { Status(*options); });
});

}  // namespace mivo::cli
