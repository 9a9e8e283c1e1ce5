// `mivo cluster submit` without a cluster: the scripts it prints, and the submission through a
// stand-in `sbatch` that records how it was called.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo::e2e {
namespace {

// The case every test here passes to `--case`.
const char* const kCase = "Norvania (XA) 2010";
// The folder a real submission writes its scripts to, relative to the demo folder. A dry run or a
// refused scenario must leave it absent, and the submit test reads `shards.sh` from it.
const char* const kJobFolder = "output/Demo project_Norvania (XA) 2010_2010_2010_slurm/";

class ClusterSubmitTest : public ::testing::Test {
  protected:
    // Each test gets a fresh demo installation inside its own temporary folder, so no test sees
    // another's job folder.
    void SetUp() override {
        demo::TDemoOptions options;
        options.Folder = dir_.File("demo");
        demo_ = demo::CreateDemoInstallation(options);
    }

    test::TempDir dir_;
    demo::TDemoSummary demo_;
};

TEST_F(ClusterSubmitTest, DryRunPrintsTheArrayAndTheMergeWithAbsolutePathsAndSubmitsNothing) {
    // `PATH=/nonexistent` leaves no `sbatch` to find, so success shows a dry run never looks for
    // it.
    TProcessOutcome dry = RunMivoProcess({"cluster", "submit", demo_.ProjectFile, "--case", kCase, "--shards",
                                          "3", "--cpus-per-task", "4", "--partition", "short", "--dry-run"},
                                         dir_.File("dry.log"), {"PATH=/nonexistent"});
    ASSERT_EQ(dry.ExitCode, 0) << dry.Text;
    // `--shards 3` becomes the array `1-3`. The task count falls back to 1 when Slurm sets no
    // `SLURM_CPUS_PER_TASK`, and the merge script is tied to the array by an `afterok` dependency.
    for (const char* expected :
         {"#SBATCH --array=1-3", "#SBATCH --cpus-per-task=4", "#SBATCH --partition=short",
          "--shard \"${SLURM_ARRAY_TASK_ID}/3\" --threads \"${SLURM_CPUS_PER_TASK:-1}\"", " merge '",
          "--shards 3", "--dependency=afterok:"}) {
        EXPECT_NE(dry.Text.find(expected), std::string::npos) << expected << "\n" << dry.Text;
    }
    // The project file appears single-quoted in the scripts, as the absolute path the demo
    // reported.
    EXPECT_NE(dry.Text.find("'" + demo_.ProjectFile + "'"), std::string::npos) << dry.Text;
    EXPECT_FALSE(DirectoryExists(demo_.Folder + kJobFolder));
}

TEST_F(ClusterSubmitTest, ScenarioGoesToEveryShardRunAndABadOneIsRefusedBeforeAnyJob) {
    const std::string scenario = demo_.Folder + "scenarios/buffer 10 m.ini";
    TProcessOutcome dry = RunMivoProcess({"cluster", "submit", demo_.ProjectFile, "--case", kCase, "--shards",
                                          "3", "--scenario", scenario, "--dry-run"},
                                         dir_.File("scenario.log"), {"PATH=/nonexistent"});
    ASSERT_EQ(dry.ExitCode, 0) << dry.Text;
    // The scenario path must come before `--shard` on each array task's run line.
    const std::string runLine = " --scenario '" + scenario + "' --shard \"${SLURM_ARRAY_TASK_ID}/3\"";
    EXPECT_NE(dry.Text.find(runLine), std::string::npos) << dry.Text;
    // The merge finds the shards' files by the scenario's name.
    EXPECT_NE(dry.Text.find(" merge "), std::string::npos) << dry.Text;
    // The merge line ends with the same scenario and the shard count, then a newline.
    EXPECT_NE(dry.Text.find(" --scenario '" + scenario + "' --shards 3\n"), std::string::npos) << dry.Text;

    const std::string broken = dir_.File("broken.ini");
    // A scenario that parses but asks for a negative buffer width.
    WriteFileAtomic(broken, "[Scenario]\nName=broken\n\n[wider]\nAction=SetBufferWidth\nValue=-1\n");
    // Both a missing and an invalid scenario must stop the command with exit code 1 and name the
    // file. Because `PATH` holds no `sbatch`, output without the word `sbatch` shows the check ran
    // before any lookup of it.
    for (const std::string& bad : {dir_.File("missing.ini"), broken}) {
        TProcessOutcome refused = RunMivoProcess(
            {"cluster", "submit", demo_.ProjectFile, "--case", kCase, "--shards", "3", "--scenario", bad},
            dir_.File("refused.log"), {"PATH=/nonexistent"});
        EXPECT_EQ(refused.ExitCode, 1) << bad << "\n" << refused.Text;
        EXPECT_NE(refused.Text.find(bad), std::string::npos) << refused.Text;
        EXPECT_EQ(refused.Text.find("sbatch"), std::string::npos) << refused.Text;
    }
    EXPECT_FALSE(DirectoryExists(demo_.Folder + kJobFolder));
}

TEST_F(ClusterSubmitTest, MergeJobWaitsForTheArrayItWasGiven) {
    // A stand-in sbatch: records its arguments, answers with job ids 700 and 701.
    const std::string bin = dir_.File("bin");
    std::filesystem::create_directories(bin);
    const std::string calls = dir_.File("calls.txt");
    const std::string sbatch = bin + "/sbatch";
    // The script appends its arguments as one line to `calls.txt`, then counts the lines, so the
    // first call prints `700;cluster` and the second `701;cluster`.
    WriteFileAtomic(sbatch, "#!/bin/sh\necho \"$*\" >> '" + calls + "'\nn=$(wc -l < '" + calls +
                                "')\necho \"$((699 + n));cluster\"\n");
    // The script must be executable to be found on `PATH`.
    chmod(sbatch.c_str(), 0755);
    TProcessOutcome submit = RunMivoProcess(
        {"cluster", "submit", demo_.ProjectFile, "--case", kCase, "--shards", "3", "--tasks", "2"},
        dir_.File("submit.log"), {"PATH=" + bin + ":/usr/bin:/bin"});
    ASSERT_EQ(submit.ExitCode, 0) << submit.Text;
    // `--tasks 2` narrows the array to task 2 of the 3 shards, and the array's id is the first
    // answer, 700.
    EXPECT_NE(submit.Text.find("job array 700 (2 of 3)"), std::string::npos) << submit.Text;
    EXPECT_NE(submit.Text.find("job 701"), std::string::npos) << submit.Text;
    const std::string recorded = test::ReadFile(calls);
    // The first recorded line ends with `shards.sh`, and the second, the merge, must wait on
    // exactly that array's id.
    EXPECT_NE(recorded.find("shards.sh\n--parsable --dependency=afterok:700 "), std::string::npos)
        << recorded;
    EXPECT_NE(test::ReadFile(demo_.Folder + kJobFolder + "shards.sh").find("#SBATCH --array=2\n"),
              std::string::npos);
}

// With no `sbatch` on `PATH` the command must fail with exit code 1 and say so plainly.
TEST_F(ClusterSubmitTest, MissingSbatchIsReportedAsSuch) {
    TProcessOutcome submit =
        RunMivoProcess({"cluster", "submit", demo_.ProjectFile, "--case", kCase, "--shards", "2"},
                       dir_.File("none.log"), {"PATH=/nonexistent"});
    EXPECT_EQ(submit.ExitCode, 1);
    EXPECT_NE(submit.Text.find("sbatch was not found"), std::string::npos) << submit.Text;
}

}  // namespace
}  // namespace mivo::e2e
