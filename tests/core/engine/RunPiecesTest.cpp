#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "core/engine/CaseCalculator.h"
#include "core/engine/CaseRun.h"
#include "core/engine/PairWorker.h"
#include "core/engine/RunFile.h"
#include "common/FileUtils.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

TEST(CaseRunTest, OverallPercentageOfFourRegions) {
    EXPECT_EQ(TCaseRun::OverallPercentage(1, 4), 12);
    EXPECT_EQ(TCaseRun::OverallPercentage(2, 4), 37);
    EXPECT_EQ(TCaseRun::OverallPercentage(3, 4), 62);
    EXPECT_EQ(TCaseRun::OverallPercentage(4, 4), 87);
    EXPECT_EQ(TCaseRun::OverallPercentage(1, 1), 50);
}

TEST(PairWorkerTest, OccupationalMessagesJoinedWithQuotesWhereNeeded) {
    EXPECT_EQ(TPairWorker::JoinMessages({"plain", "with blank", "say \"hi\""}),
              "plain\r\"with blank\"\r\"say \"\"hi\"\"\"");
    EXPECT_EQ(TPairWorker::JoinMessages({}), "");
}

TEST(RunFileTest, LinesEndWithCrLfAndCancelledCreationFailsOnFirstWrite) {
    test::TempDir dir;
    test::ScopedConsolePlatform platform;
    TRunFile file;
    file.Create(dir.File("out.csv"), TRunFile::Kind::Output);
    file.WriteLine("a,b");
    file.WriteLine("");
    file.Commit();
    EXPECT_EQ(test::ReadFile(dir.File("out.csv")), "a,b\r\n\r\n");

    // A folder that does not exist: the question comes, Cancel goes on without the file.
    std::string missing = dir.File("no/such/folder/log.txt");
    platform->PushAnswer(mrCancel);
    TRunFile log;
    log.Create(missing, TRunFile::Kind::Log);
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(platform->Messages()[0].Text.rfind("Error writing to log file \"" + missing + "\".\r\n", 0),
              0u);
    EXPECT_NE(platform->Messages()[0].Text.find("\r\nClose the file and click [Retry] "), std::string::npos);
    EXPECT_THROW(log.WriteLine("x"), EInOutError);

    // Retry that fails again raises.
    platform->PushAnswer(mrRetry);
    TRunFile again;
    EXPECT_THROW(again.Create(missing, TRunFile::Kind::Output), EInOutError);
}

TEST(RunFileTest, EarlierFileStaysUntilTheNewOneIsCommitted) {
    test::TempDir dir;
    test::ScopedConsolePlatform platform;
    const std::string path = dir.File("out.csv");
    WriteFileAtomic(path, "earlier\r\n");

    // Written, then discarded (a failed run), or dropped unfinished: the earlier file is untouched.
    for (bool discard : {true, false}) {
        TRunFile file;
        file.Create(path, TRunFile::Kind::Output);
        file.WriteLine("new row");
        file.Flush();
        EXPECT_EQ(test::ReadFile(path), "earlier\r\n");
        if (discard)
            file.Discard();
    }
    EXPECT_EQ(test::ReadFile(path), "earlier\r\n");
    EXPECT_FALSE(FileExists(path + TRunFile::kTemporarySuffix));

    // Kept under another name (a stopped run): the earlier file is still untouched.
    TRunFile stopped;
    stopped.Create(path, TRunFile::Kind::Output);
    stopped.WriteLine("partial");
    stopped.CommitAs(dir.File("out_aborted.csv"));
    EXPECT_EQ(test::ReadFile(path), "earlier\r\n");
    EXPECT_EQ(test::ReadFile(dir.File("out_aborted.csv")), "partial\r\n");

    TRunFile finished;
    finished.Create(path, TRunFile::Kind::Output);
    finished.WriteLine("complete");
    finished.Commit();
    EXPECT_EQ(test::ReadFile(path), "complete\r\n");
}

// Past the page cache only whole aligned blocks are written, in the background; blocks in flight, a
// flush in the middle, lines across a buffer's end and a tail of a few bytes must still give the file
// byte for byte, also on a file system that refuses to bypass its cache (tmpfs).
TEST(RunFileTest, FileWrittenPastTheCacheKeepsEveryByte) {
    std::string line;
    for (int i = 0; i < 97; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    test::TempDir disk;
    std::vector<std::string> folders = {disk.Path().string()};
    if (std::filesystem::is_directory("/dev/shm"))
        folders.push_back("/dev/shm");
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        const std::string path = folder + "/mivo-runfile-" + std::to_string(::getpid()) + ".csv";
        std::string expected;
        TRunFile file;
        file.Create(path, TRunFile::Kind::Output, TRunFile::Cache::Bypass);
        for (int i = 0; i < 120000; ++i) {
            if (i == 70000)
                file.Flush();
            const std::string text = std::to_string(i) + line;
            file.WriteLine(text);
            expected += text + "\r\n";
        }
        file.Write("tail");
        expected += "tail";
        file.Commit();
        EXPECT_EQ(test::ReadFile(path), expected);
        std::remove(path.c_str());
    }
}

// A block that fails in the background (here: past the file size limit) raises at the next block's
// write, not only at the end, and the earlier file stays as it was.
TEST(RunFileTest, FailedBackgroundWriteRaisesAndKeepsTheEarlierFile) {
    test::TempDir dir;
    const std::string path = dir.File("out.csv");
    WriteFileAtomic(path, "earlier\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 6 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string line(1000, 'r');
    bool raised = false;
    int lines = 0;
    try {
        TRunFile file;
        file.Create(path, TRunFile::Kind::Output, TRunFile::Cache::Bypass);
        for (; lines < 20000; ++lines)
            file.WriteLine(line);
        file.Commit();
    } catch (const EInOutError& e) {
        raised = std::string(e.what()).find("Could not write \"" + path + "\"") != std::string::npos;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(raised);
    EXPECT_LT(lines, 20000);
    EXPECT_EQ(test::ReadFile(path), "earlier\r\n");
    EXPECT_FALSE(FileExists(path + TRunFile::kTemporarySuffix));
}

TEST(CaseCalculatorTest, AbortedFileNames) {
    EXPECT_EQ(TCaseCalculator::AbortedFileName("/r/P_C_2010_2010.csv"), "/r/P_C_2010_2010_aborted.csv");
    EXPECT_EQ(TCaseCalculator::AbortedFileName("/r/P_C_2010_2010_meta.txt"),
              "/r/P_C_2010_2010_aborted_meta.txt");
    EXPECT_EQ(TCaseCalculator::AbortedFileName("/logs/issues.txt"), "/logs/issues_aborted.txt");
}

}  // namespace
}  // namespace mivo
