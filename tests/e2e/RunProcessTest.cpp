// `mivo run` as a process: killed part-way, stopped by a file-size limit, refused for its settings.
// The earlier output of the case must come through each byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "core/engine/RunFile.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

// The output file the run writes is the installation's "output/" folder plus kOutputName.
const char* const kRegionCase = "Garvale (XB1) 2009-2010";
const char* const kOutputName = "Demo project_Garvale (XB1) 2009-2010_2009_2010.csv";

// The defaults give no extra environment, no extra arguments and an unlimited file size.
struct ProcessOptions {
    std::vector<std::string> Environment;  ///< NAME=VALUE added to the child's environment
    rlim_t FileSizeLimit = RLIM_INFINITY;
    std::vector<std::string> Arguments;  ///< added after the case and threads
};

/// Starts `mivo run` on the demo project's region case; stdout and stderr go to `log`.
pid_t StartRun(const std::string& projectFile, const std::string& log, const ProcessOptions& options = {}) {
    // The parent gets the child's pid (or -1 if fork fails) at once; every line below runs only in
    // the child.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    for (const auto& variable : options.Environment)
        putenv(const_cast<char*>(variable.c_str()));
    // Soft and hard limits are set alike, so the child cannot raise its own limit; RLIM_INFINITY
    // leaves writes unrestricted.
    rlimit limit{options.FileSizeLimit, options.FileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    // argv points into these strings through data(), so the vector must outlive execv; extra
    // options follow the fixed case and thread arguments.
    std::vector<std::string> arguments = {MIVO_CLI,    "run",       projectFile, "--case",
                                          kRegionCase, "--threads", "2"};
    arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(MIVO_CLI, argv.data());
    // 127 reports a failed execv; _exit skips the atexit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

int WaitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Mirrors a shell's status: a normal exit gives its code, and death by signal gives 128 plus
    // the signal, e.g. 137 for SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One installation and one finished run for the suite: none of the tests may change that output.
class RunProcessTest : public ::testing::Test {
  protected:
    // The first run writes the reference output, and earlier_ keeps its bytes for every test to
    // compare against. Its exit code is checked in SetUp, so each test fails with the first run's
    // log.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        demo::TDemoOptions options;
        options.Folder = dir_->File("demo");
        own_ = demo::CreateDemoInstallation(options);
        output_ = own_.Folder + "output/" + kOutputName;
        firstExit_ = WaitForExit(StartRun(own_.ProjectFile, dir_->File("first.log")));
        earlier_ = test::ReadFile(output_);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        ASSERT_EQ(firstExit_, 0) << test::ReadFile(dir_->File("first.log"));
        // Over 1,000,000 bytes guarantees that the 200000-byte kill point and the 300000-byte file
        // limit below are reached before the run finishes.
        ASSERT_GT(earlier_.size(), 1000000u);
    }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline demo::TDemoSummary own_;
    static inline std::string output_;
    static inline std::string earlier_;
    static inline int firstExit_ = -1;
};

TEST_F(RunProcessTest, KilledRunLeavesTheEarlierOutputByteIdentical) {
    pid_t pid = StartRun(own_.ProjectFile, dir_->File("killed.log"));
    // Kill it once it has written a good part of its rows.
    const std::string partial = output_ + TRunFile::kTemporarySuffix;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FileSize(partial) < 200000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(FileSize(partial), 200000) << "the run wrote nothing to kill it in";
    kill(pid, SIGKILL);
    // 128 + SIGKILL shows the process died by the signal rather than by finishing.
    EXPECT_EQ(WaitForExit(pid), 128 + SIGKILL);
    EXPECT_TRUE(test::ReadFile(output_) == earlier_) << "the earlier output changed";
}

TEST_F(RunProcessTest, WriteFailureEndsTheRunWithTheFileAndReasonAndKeepsTheEarlierOutput) {
    ProcessOptions options;
    // 300000 is below the reference output's size of over 1,000,000 bytes, so writing the
    // temporary file must hit the limit.
    options.FileSizeLimit = 300000;  // the output grows past this; every later write fails
    const int exitCode = WaitForExit(StartRun(own_.ProjectFile, dir_->File("full.log"), options));
    const std::string log = test::ReadFile(dir_->File("full.log"));
    EXPECT_EQ(exitCode, 1) << log;
    EXPECT_NE(log.find(output_), std::string::npos) << log;
    EXPECT_NE(log.find("File too large"), std::string::npos) << log;
    EXPECT_TRUE(test::ReadFile(output_) == earlier_) << "the earlier output changed";
    // After the failure, no temporary file may be left beside the output.
    EXPECT_FALSE(FileExists(output_ + TRunFile::kTemporarySuffix));
}

TEST_F(RunProcessTest, EqualListAndDecimalSeparatorsAreRefusedAtTheStart) {
    ProcessOptions options;
    options.Environment = {"MIVO_LIST_SEPARATOR=.", "MIVO_DECIMAL_SEPARATOR=."};
    const int exitCode = WaitForExit(StartRun(own_.ProjectFile, dir_->File("sep.log"), options));
    const std::string log = test::ReadFile(dir_->File("sep.log"));
    // Exit code 3 marks the refusal of both separators being "." before any output is written.
    EXPECT_EQ(exitCode, 3) << log;
    EXPECT_NE(log.find("The list separator and the decimal separator are both \".\""), std::string::npos)
        << log;
    EXPECT_TRUE(test::ReadFile(output_) == earlier_);
}

TEST_F(RunProcessTest, UnusableScenarioIsRefusedBeforeAnyFileIsTouched) {
    const struct {
        std::string text;
        int exitCode;
        std::string message;
    } cases[] = {
        {"[Scenario]\nName=typo\n[b]\nAction=SetBuferWidth\nValue=10\n", 1,
         "change [b] (line 3): unknown Action \"SetBuferWidth\""},
        {"[Scenario]\nName=unknown compound\n[swap]\nAction=ReplaceCompound\nValue=987654\n", 3,
         "change [swap] (line 3), Value=987654: compound 987654 is not in the compound database"},
    };
    // StartRun truncates scenario.log and the scenario file is rewritten each pass, so each check
    // reads only its own child's output; an unknown Action must exit with 1 and an unknown
    // compound with 3.
    for (const auto& c : cases) {
        ProcessOptions options;
        const std::string file = dir_->Write("scenario.ini", c.text);
        options.Arguments = {"--scenario", file};
        const int exitCode = WaitForExit(StartRun(own_.ProjectFile, dir_->File("scenario.log"), options));
        const std::string log = test::ReadFile(dir_->File("scenario.log"));
        EXPECT_EQ(exitCode, c.exitCode) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_TRUE(test::ReadFile(output_) == earlier_) << "the earlier output changed";
        EXPECT_FALSE(FileExists(output_ + TRunFile::kTemporarySuffix));
    }
}

}  // namespace
}  // namespace mivo::e2e
