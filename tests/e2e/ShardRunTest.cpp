// `mivo run --shard K/N` for every shard, then `mivo merge`: the files of one run of the whole case,
// byte for byte; an incomplete or mixed set of shards is refused with the shards named.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/FileUtils.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"
#include "E2EFixture.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kCountryCase = "Norvania (XA) 2010";
const char* const kBase = "Demo project_Norvania (XA) 2010_2010_2010";

// One installation and one run of the whole case; the shards of each plan are merged against it.
class ShardRunTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        demo::TDemoOptions options;
        options.Folder = dir_->File("demo");
        demo_ = demo::CreateDemoInstallation(options);
        single_ = RunMivoProcess({"run", demo_.ProjectFile, "--case", kCountryCase, "--threads", "2"},
                                 Log("single"));
        for (const auto& file : Targets())
            expected_.push_back(test::ReadFile(file));
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        ASSERT_EQ(single_.ExitCode, 0) << single_.Text;
        ASSERT_GT(expected_[0].size(), 1000000u);
        ASSERT_FALSE(expected_[3].empty()) << "the case has issues, so their merge is checked";
    }

    static std::string Log(const std::string& name) { return dir_->File(name + ".log"); }
    static std::string Output(const std::string& name) { return demo_.Folder + "output/" + name; }
    /// The files a run of the whole case writes: output, metadata, log, issues.
    static std::vector<std::string> Targets() {
        return {Output(std::string(kBase) + ".csv"), Output(std::string(kBase) + "_meta.txt"),
                demo_.Folder + "logs/log.txt", demo_.Folder + "logs/issues.txt"};
    }
    static std::string ShardFile(int k, int n, const std::string& suffix) {
        return Output(std::string(kBase) + "_shard_" + std::to_string(k) + "_of_" + std::to_string(n) +
                      suffix);
    }

    static void RunShards(int n) {
        for (int k = 1; k <= n; ++k) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(n);
            TProcessOutcome run = RunMivoProcess(
                {"run", demo_.ProjectFile, "--case", kCountryCase, "--threads", "2", "--shard", shard},
                Log("shard"));
            ASSERT_EQ(run.ExitCode, 0) << shard << "\n" << run.Text;
        }
    }
    static TProcessOutcome Merge(int n) {
        return RunMivoProcess(
            {"merge", demo_.ProjectFile, "--case", kCountryCase, "--shards", std::to_string(n)},
            Log("merge"));
    }
    static void RemoveTargets() {
        for (const auto& file : Targets())
            fs::remove(file);
    }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline demo::TDemoSummary demo_;
    static inline TProcessOutcome single_;
    static inline std::vector<std::string> expected_;
};

TEST_F(ShardRunTest, MergedShardsAreByteIdenticalToOneRunOfTheCase) {
    // The case has four regions: seven shards leave some empty, which still write their files.
    for (int n : {1, 2, 3, 7}) {
        SCOPED_TRACE(std::to_string(n) + " shard(s)");
        RunShards(n);
        for (int k = 1; k <= n; ++k) {
            EXPECT_TRUE(FileExists(ShardFile(k, n, ".csv")));
            EXPECT_NE(test::ReadFile(ShardFile(k, n, "_meta.txt")).find("Shard=" + std::to_string(k) + "/"),
                      std::string::npos);
        }
        RemoveTargets();
        TProcessOutcome merge = Merge(n);
        ASSERT_EQ(merge.ExitCode, 0) << merge.Text;
        const auto targets = Targets();
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_TRUE(test::ReadFile(targets[i]) == expected_[i]) << targets[i] << " differs";
    }
}

TEST_F(ShardRunTest, AScenarioSplitIntoShardsMergesIntoTheFilesOfOneScenarioRun) {
    // Each shard reads the applications of its own regions only, yet the scenario's counts in the
    // metadata are those of the whole case's applications, as one run writes them. The scenario's
    // files carry its name, beside those of the run without it.
    const std::string scenario = demo_.Folder + "scenarios/buffer 10 m.ini";
    const std::string base = std::string(kBase) + "_scenario_buffer 10 m";
    const std::vector<std::string> targets = {Output(base + ".csv"), Output(base + "_meta.txt"),
                                              demo_.Folder + "logs/log.txt",
                                              demo_.Folder + "logs/issues.txt"};
    TProcessOutcome single = RunMivoProcess(
        {"run", demo_.ProjectFile, "--case", kCountryCase, "--threads", "2", "--scenario", scenario},
        Log("scenario"));
    ASSERT_EQ(single.ExitCode, 0) << single.Text;
    std::vector<std::string> expected;
    for (const auto& file : targets)
        expected.push_back(test::ReadFile(file));
    ASSERT_NE(expected[1].find("Change1Applications="), std::string::npos) << expected[1];
    for (int k = 1; k <= 2; ++k) {
        TProcessOutcome run =
            RunMivoProcess({"run", demo_.ProjectFile, "--case", kCountryCase, "--threads", "2", "--scenario",
                            scenario, "--shard", std::to_string(k) + "/2"},
                           Log("shard"));
        ASSERT_EQ(run.ExitCode, 0) << run.Text;
        EXPECT_TRUE(FileExists(Output(base + "_shard_" + std::to_string(k) + "_of_2.csv")));
    }
    for (const auto& file : targets)
        fs::remove(file);
    TProcessOutcome merge = RunMivoProcess(
        {"merge", demo_.ProjectFile, "--case", kCountryCase, "--scenario", scenario, "--shards", "2"},
        Log("merge"));
    ASSERT_EQ(merge.ExitCode, 0) << merge.Text;
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_TRUE(test::ReadFile(targets[i]) == expected[i]) << targets[i] << " differs";
    EXPECT_FALSE(expected[0] == expected_[0]) << "the scenario changed no row";
    EXPECT_TRUE(test::ReadFile(Targets()[0]) == expected_[0]) << "the run without the scenario stays";
}

TEST_F(ShardRunTest, IncompleteOrMixedSetsAreRefusedWithTheShardsNamed) {
    RunShards(3);
    const std::string before = test::ReadFile(Targets()[0]);

    // A shard that did not finish: its final files are missing.
    const std::string output = ShardFile(3, 3, ".csv");
    fs::rename(output, output + ".kept");
    TProcessOutcome missing = Merge(3);
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Text.find("shard(s) 3 of 3 missing"), std::string::npos) << missing.Text;
    fs::rename(output + ".kept", output);

    // A shard of another case definition.
    const std::string meta = ShardFile(2, 3, "_meta.txt");
    const std::string original = test::ReadFile(meta);
    std::string changed = original;
    changed.replace(changed.find("CropIDs=11"), 10, "CropIDs=12");
    WriteFileAtomic(meta, changed);
    TProcessOutcome mixed = Merge(3);
    EXPECT_EQ(mixed.ExitCode, 1);
    EXPECT_NE(mixed.Text.find("shard(s) 2 differ from shard 1"), std::string::npos) << mixed.Text;
    WriteFileAtomic(meta, original);

    // Shards of two plans side by side: the plan must be named.
    RunShards(2);
    TProcessOutcome twoPlans =
        RunMivoProcess({"merge", demo_.ProjectFile, "--case", kCountryCase}, Log("merge"));
    EXPECT_EQ(twoPlans.ExitCode, 1);
    EXPECT_NE(twoPlans.Text.find("are of several runs"), std::string::npos) << twoPlans.Text;
    EXPECT_TRUE(test::ReadFile(Targets()[0]) == before) << "a refused merge changed the output";
}

}  // namespace
}  // namespace mivo::e2e
