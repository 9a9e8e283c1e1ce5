// Runs on several threads: Stop answered at once whatever the batch size, every message kept, dialogs
// that models raise on other threads answered without a deadlock.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <regex>

#include "E2EFixture.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/DebugManager.h"

namespace mivo::e2e {
namespace {

class ParallelRunTest : public E2ETest {};

// A debug window that keeps what it is sent.
class RecordingWindow : public IDebugWindow {
  public:
    void AddLine(std::string_view line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
    }
    void ClearLines() override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }
    void ShowWindow() override {}
    void ControlsChanged(const TDebugControls&) override {}
    void SetTransparency(int) override {}
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The hidden debug window gets the models' traces of a parallel run in pair order, as from a serial run.
TEST_F(ParallelRunTest, TracesReachTheWindowInPairOrder) {
    ASSERT_TRUE(OpenRegionCase(1));
    TDebugSettings settings;
    settings.Groups.fill(true);
    SetDebugManager(std::make_unique<TDebugManager>(settings));
    RecordingWindow window;
    GetDebugManager().AttachWindow(&window);
    auto calculator = GetCaseCalculator();
    calculator->SetBatchSize(97);
    calculator->SetSerial(true);
    ASSERT_TRUE(RunCase(1).Started);
    const std::vector<std::string> serial = window.Lines();
    calculator->SetSerial(false);
    ASSERT_TRUE(RunCase(2).Started);
    const std::vector<std::string> parallel = window.Lines();
    GetDebugManager().AttachWindow(nullptr);
    EXPECT_GT(serial.size(), 1000u);
    // A pair's trace: its description, then its output row.
    const std::regex pairLine(
        "GridCell : (\\w+)([;,])GridCell_NUTS1 : \\w+\\2Region_NUTS1 : \\w+\\2Year : 20\\d\\d\\2Month : "
        "\\d+\\2"
        "Compound : [^;,]+\\2ApplicationCrop : [^;,]+\r\n(\\w+)\\2.*");
    const auto traced = std::find_if(serial.begin(), serial.end(), [](const std::string& line) {
        return line.rfind("GridCell : ", 0) == 0;
    });
    std::smatch match;
    ASSERT_NE(traced, serial.end());
    ASSERT_TRUE(std::regex_match(*traced, match, pairLine)) << *traced;
    EXPECT_EQ(match[1], match[3]);
    EXPECT_TRUE(serial == parallel) << serial.size() << " lines serially, " << parallel.size()
                                    << " in parallel";
}

TEST_F(ParallelRunTest, StopDuringALargeBatchIsAnsweredWithinAQuarterSecond) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    {
        // Many events per application make each pair slow, so a whole batch takes seconds.
        SqliteDatabase usage(own.UsageDatabase, SqliteDatabase::OpenMode::ReadWrite);
        usage.Execute("UPDATE APPLICATIONS SET NR_OF_APPLICATION_EVENTS = 50, APPLICATION_INTERVAL_d = 7");
    }
    ASSERT_TRUE(OpenRegionCase(6, own.ProjectFile));
    auto calculator = GetCaseCalculator();
    calculator->SetThreadCount(2);
    calculator->SetBatchSize(10000);
    TCaseRun run;
    std::chrono::steady_clock::time_point requested{};
    // Once the region's pairs are under way, the interface is let in only by the wait for a batch:
    // stop in the middle of the first one.
    platform->SetProcessMessagesHook([&] {
        if (calculator->LastRegionCounters().ApplicationsTotal > 0 &&
            requested == std::chrono::steady_clock::time_point{}) {
            requested = std::chrono::steady_clock::now();
            run.RequestStop();
        }
    });
    TCaseRunResult result = run.Run();
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(result.Started);
    ASSERT_TRUE(result.Aborted);
    ASSERT_NE(requested, std::chrono::steady_clock::time_point{});
    const double seconds = std::chrono::duration<double>(answered - requested).count();
    EXPECT_LT(seconds, 0.25) << "a stop waited for the whole batch";
    EXPECT_LT(result.Pairs, 10000);
}

TEST_F(ParallelRunTest, OccupationalMessagesReachTheIssuesFileWhenTheModelRaises) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    {
        // No POEM record (a message) and an AOEL of 0 (the model raises on the division).
        SqliteDatabase mivo(own.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        mivo.Execute("DELETE FROM POEM");
        SqliteDatabase compounds(own.CompoundDatabase, SqliteDatabase::OpenMode::ReadWrite);
        compounds.Execute("UPDATE COMPOUNDS SET AOEL_mgai_kgbw = 0");
    }
    ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    ASSERT_GT(result.Pairs, 0);
    int failures = 0, poem = 0;
    for (const auto& line : result.IssueLines) {
        failures += line.find("occupational model failed") != std::string::npos;
        poem += line.find("missing POEM data") != std::string::npos;
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(poem, 0);
}

}  // namespace
}  // namespace mivo::e2e
