#include <gtest/gtest.h>

#include "core/engine/CaseRun.h"
#include "core/engine/PairWorker.h"
#include "core/engine/RunFile.h"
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
    file.Close();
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

}  // namespace
}  // namespace mivo
