/*
 * Builds the Slurm batch scripts and sbatch command lines that run one case as a job array of
 * shard runs followed by a merge. Both scripts share the same header and quoted case arguments.
 * The array is submitted first: its --parsable output is the array job id that SubmitMergeCommand
 * needs for the merge's dependency.
 */
#include "core/shards/SlurmScripts.h"

#include "common/Format.h"

namespace mivo {

// Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
// 'it'\''s'; empty text becomes ''.
std::string TSlurmScripts::Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

namespace {

std::string Header(const TSlurmJob& job, const std::string& name) {
    std::string text = "#!/bin/bash\n";
    // Name, partition and time go unquoted into #SBATCH lines, which sbatch reads itself and the
    // shell treats as comments.
    text += "#SBATCH --job-name=" + name + "\n";
    if (!job.Partition.empty())
        text += "#SBATCH --partition=" + job.Partition + "\n";
    if (!job.TimeLimit.empty())
        text += "#SBATCH --time=" + job.TimeLimit + "\n";
    return text;
}

std::string CaseArguments(const TSlurmJob& job) {
    return TSlurmScripts::Quote(job.ProjectFile) + " --case " + TSlurmScripts::Quote(job.CaseName) +
           " --install " + TSlurmScripts::Quote(job.Install);
}

}  // namespace

std::string TSlurmScripts::ArrayScript(const TSlurmJob& job) {
    // Shards = 4 with no task list gives "1-4"; a resubmission's list such as "2,4" is used as
    // given.
    const std::string tasks = job.Tasks.empty() ? Format("1-%d", {job.Shards}) : job.Tasks;
    std::string text = Header(job, "mivo-shards");
    text += "#SBATCH --array=" + tasks + "\n";
    text += Format("#SBATCH --cpus-per-task=%d\n", {job.CpusPerTask});
    text += "#SBATCH --ntasks=1\n";
    text += "set -eu\n";
    const std::string scenario = job.Scenario.empty() ? std::string() : " --scenario " + Quote(job.Scenario);
    // The double quotes let bash expand the task id, so task 3 of 4 runs with --shard "3/4".
    // Threads fall back to 1 when SLURM_CPUS_PER_TASK is unset, which set -u would otherwise
    // reject. exec makes the task's exit status mivo's own.
    text += Format(
        "exec %s run %s%s --shard \"${SLURM_ARRAY_TASK_ID}/%d\" --threads "
        "\"${SLURM_CPUS_PER_TASK:-1}\"\n",
        {Quote(job.Program), CaseArguments(job), scenario, job.Shards});
    return text;
}

std::string TSlurmScripts::SubmitArrayCommand(const TSlurmJob& job) {
    // The console output's path goes on the command line, where the shell quotes it; a folder name
    // with blanks could not be written in the script's own option lines.
    return "sbatch --parsable --output=" +
           Quote(job.JobFolder + Format("shard_%%a_of_%d.out", {job.Shards})) + " " +
           Quote(job.JobFolder + "shards.sh");
}

std::string TSlurmScripts::SubmitMergeCommand(const TSlurmJob& job, const std::string& arrayJobId) {
    // arrayJobId is the id the array submission printed.
    return "sbatch --parsable --dependency=afterok:" + arrayJobId +
           " --output=" + Quote(job.JobFolder + "merge.out") + " " + Quote(job.JobFolder + "merge.sh");
}

std::string TSlurmScripts::MergeScript(const TSlurmJob& job) {
    std::string text = Header(job, "mivo-merge");
    text += "#SBATCH --ntasks=1\n";
    text += "#SBATCH --cpus-per-task=1\n";
    text += "set -eu\n";
    // The shards of a scenario run carry its name, so the merge is told the scenario to find them.
    const std::string scenario = job.Scenario.empty() ? std::string() : " --scenario " + Quote(job.Scenario);
    text += Format("exec %s merge %s%s --shards %d\n",
                   {Quote(job.Program), CaseArguments(job), scenario, job.Shards});
    return text;
}

}  // namespace mivo
