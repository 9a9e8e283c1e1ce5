#pragma once

#include <string>

namespace mivo {

/// What a case's shards need to run as a Slurm job array; every path absolute, since the jobs start
/// on other machines in other folders.
struct TSlurmJob {
    std::string Program;  ///< the `mivo` executable
    std::string Install;  ///< the installation folder
    std::string ProjectFile;
    std::string CaseName;
    std::string Scenario;   ///< the scenario file every shard runs with; empty: none
    std::string JobFolder;  ///< scripts and the tasks' console output; ends with a path delimiter
    int Shards = 1;
    std::string Tasks;      ///< the array's task list, "1-N" when empty (a resubmission names a few)
    std::string Partition;  ///< empty: the cluster's default
    std::string TimeLimit;  ///< empty: the partition's default
    int CpusPerTask = 1;
};

/// The two batch scripts: the job array (one `mivo run --shard` per task, with as many threads as
/// the task was given CPUs) and the merge, which is submitted to start only after every task of the
/// array succeeded.
class TSlurmScripts {
  public:
    static std::string ArrayScript(const TSlurmJob& job);
    static std::string MergeScript(const TSlurmJob& job);
    /// The shell commands that submit the scripts (written as "shards.sh" and "merge.sh" in the job
    /// folder); the merge waits for every task of the array to succeed.
    static std::string SubmitArrayCommand(const TSlurmJob& job);
    static std::string SubmitMergeCommand(const TSlurmJob& job, const std::string& arrayJobId);
    /// `text` in single quotes for the shell.
    static std::string Quote(const std::string& text);
};

}  // namespace mivo
