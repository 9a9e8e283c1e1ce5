/*
 * Tests how debug settings are read from the ini file, how the log file is named, and how Log
 * filters messages by indicator group before sending them to an attached window or the log file.
 * They also check that a halted manager holds a logging thread until Step, Release or a stop
 * request, and that SetDebugManager installs the single instance. FakeWindow records what the
 * manager sends to the window. Read writes the ini text into a temporary folder and parses it at a
 * fixed time, so time-stamped file names can be predicted.
 */
#include "core/engine/DebugManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/FileUtils.h"
#include "common/IniComponent.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::ReadFile;
using test::ScopedConsolePlatform;
using test::TempDir;

// The lines are guarded by the mutex because a worker thread calls AddLine while the test thread
// polls LineCount. The other fields are written only by calls made from the test thread.
class FakeWindow : public IDebugWindow {
  public:
    void AddLine(std::string_view line) override {
        std::lock_guard<std::mutex> lock(m);
        lines.emplace_back(line);
    }
    void ClearLines() override {
        std::lock_guard<std::mutex> lock(m);
        lines.clear();
    }
    void ShowWindow() override { shown = true; }
    void ControlsChanged(const TDebugControls& c) override { controls = c; }
    void SetTransparency(int t) override { transparency = t; }
    size_t LineCount() {
        std::lock_guard<std::mutex> lock(m);
        return lines.size();
    }

    std::mutex m;
    std::vector<std::string> lines;
    bool shown = false;
    int transparency = -1;
    TDebugControls controls;
};

// Builds the ini text from the two sections the reader needs; the default group list switches
// Aquatic off and every other group on.
std::string Ini(const std::string& settings, const std::string& groups =
                                                 "Unknown=1\nTerrestrial=1\nAquatic=0\n"
                                                 "GroundWater=1\nWorkers=1\n") {
    return "[DebugSettings]\n" + settings + "\n[IndicatorGroups]\n" + groups;
}

// The log folder passed to the reader is "logs/" inside the temporary folder, and that is where
// fallback names resolve.
TDebugSettings Read(const TempDir& dir, const std::string& text,
                    TDateTime now = EncodeDateTime(2024, 3, 5, 14, 7, 0)) {
    TIniComponent ini(dir.Write("Mivo2010.ini", text));
    return ReadDebugSettings(ini, dir.File("logs") + "/", now);
}

TEST(DebugSettingsTest, WithoutSavelogTheFileKeysMayBeAbsent) {
    TempDir dir;
    const TDebugSettings s = Read(dir, Ini("Showwindow=1\nSavelog=0\nShowwindowTransp=200\nStepping=1"));
    EXPECT_FALSE(s.SaveLog);
    EXPECT_EQ(s.Transparency, 200);
    EXPECT_TRUE(s.Stepping);
    EXPECT_TRUE(s.Groups[static_cast<int>(TIndicatorGroup::Unknown)]);
    EXPECT_FALSE(s.Groups[static_cast<int>(TIndicatorGroup::Aquatic)]);
    EXPECT_TRUE(s.Groups[static_cast<int>(TIndicatorGroup::Workers)]);
}

// Each missing key raises EIniError naming that key. Filename is required only because Savelog=1.
// A transparency one above 255 raises EDebugManager instead.
TEST(DebugSettingsTest, MissingKeysAndBadTransparencyStopCreation) {
    TempDir dir;
    EXPECT_THROW_MSG(
        Read(dir, Ini("Showwindow=0\nSavelog=1\nOverwritefile=1\nShowwindowTransp=255\nStepping=0")),
        EIniError, "Value: Filename missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(Read(dir, Ini("Savelog=0\nShowwindowTransp=255\nStepping=0")), EIniError,
                     "Value: Showwindow missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(
        Read(dir, Ini("Showwindow=0\nSavelog=0\nShowwindowTransp=255\nStepping=0", "Unknown=1\n")), EIniError,
        "Value: Terrestrial missing in Mivo2010.ini file");
    EXPECT_THROW_MSG(Read(dir, Ini("Showwindow=0\nSavelog=0\nShowwindowTransp=256\nStepping=0")),
                     EDebugManager, "Mivo2010.ini [DebugSettings] ShowwindowTransp=256 is outside 0 to 255");
}

// A name whose folder does not exist, an empty name or a bare file name all fall back to
// mivo_debug.txt in the log folder; a name in an existing folder is kept unchanged.
TEST(DebugLogFileName, ResolutionAndTimeStamp) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "my.logs");
    const std::string logs = dir.File("logs") + "/";
    EXPECT_EQ(ResolveDebugLogFileName(dir.File("missing/run.txt"), logs), logs + "mivo_debug.txt");
    EXPECT_EQ(ResolveDebugLogFileName("", logs), logs + "mivo_debug.txt");
    EXPECT_EQ(ResolveDebugLogFileName("run.txt", logs), logs + "mivo_debug.txt");
    EXPECT_EQ(ResolveDebugLogFileName(dir.File("my.logs/run.txt"), logs), dir.File("my.logs/run.txt"));

    // The stamp is inserted before the last extension of the file name: year, month and day
    // without zero padding, an underscore, then hour and minute. Month 3 and day 5 give "35", and
    // 14:07 gives "147".
    const DateParts at{2024, 3, 5, 14, 7, 0, 0};
    EXPECT_EQ(TimeStampedLogFileName("/d/logs/run.txt", at), "/d/logs/run202435_147.txt");
    // The folder is kept even when it has a dot in its name.
    EXPECT_EQ(TimeStampedLogFileName("/d/my.logs/run.txt", at), "/d/my.logs/run202435_147.txt");
    // Only the last extension is split off, so "run.old.txt" keeps ".old" before the stamp.
    EXPECT_EQ(TimeStampedLogFileName("/d/logs/run.old.txt", at), "/d/logs/run.old202435_147.txt");
    // Without an extension the stamp goes at the end.
    EXPECT_EQ(TimeStampedLogFileName("/d/logs/run", at), "/d/logs/run202435_147");
    EXPECT_EQ(TimeStampedLogFileName("/d/logs/r.txt", DateParts{2024, 12, 10, 9, 5, 0, 0}),
              "/d/logs/r20241210_95.txt");
}

// With Overwritefile=0 each start stamps the name with the same minute. The final files show that
// an existing stamped log is moved aside under a leading underscore, with "(2)" added when that
// name is taken, and the new log starts empty.
TEST(DebugLogFileName, SecondStartInTheSameMinuteKeepsTheEarlierLog) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "my.logs");
    const std::string settings = "Showwindow=0\nSavelog=1\nFilename=" + dir.File("my.logs/run.txt") +
                                 "\nOverwritefile=0\nShowwindowTransp=255\nStepping=0";
    const std::string stamped = dir.File("my.logs/run202435_147.txt");
    {
        TDebugManager first(Read(dir, Ini(settings)));
        EXPECT_EQ(first.Settings().LogFileName, stamped);
        first.Log("first run", TIndicatorGroup::Unknown);
    }
    {
        TDebugManager second(Read(dir, Ini(settings)));
        second.Log("second run", TIndicatorGroup::Unknown);
    }
    TDebugManager third(Read(dir, Ini(settings)));
    third.CloseLogFile();
    EXPECT_EQ(ReadFile(dir.File("my.logs/_run202435_147.txt")), "first run\r\n");
    EXPECT_EQ(ReadFile(dir.File("my.logs/_run202435_147(2).txt")), "second run\r\n");
    EXPECT_EQ(ReadFile(stamped), "");
}

// With Overwritefile=1 the name gets no stamp and the earlier content is replaced; each logged
// line ends in CR LF.
TEST(DebugLogFileName, OverwriteReplacesTheFile) {
    TempDir dir;
    const std::string name = dir.Write("debug.txt", "old content\r\n");
    const TDebugSettings s = Read(dir, Ini("Showwindow=0\nSavelog=1\nFilename=" + name +
                                           "\nOverwritefile=1\nShowwindowTransp=255\nStepping=0"));
    EXPECT_EQ(s.LogFileName, name);
    TDebugManager m(s);
    m.Log("line", TIndicatorGroup::Terrestrial);
    m.CloseLogFile();
    EXPECT_EQ(ReadFile(name), "line\r\n");
}

// A log file that cannot be created makes the constructor raise EDebugManager, and its message
// contains the path.
TEST(DebugLogFileName, UncreatableFileNamesTheFile) {
    TDebugSettings s;
    s.SaveLog = true;
    s.LogFileName = "/nonexistent-folder-of-mivo/x.txt";
    try {
        TDebugManager m(s);
        FAIL() << "no error";
    } catch (const EDebugManager& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder-of-mivo/x.txt"), std::string::npos);
    }
}

// Sets every group on except the second entry, which follows aquatic. The test below passes false
// and expects Aquatic messages to be dropped.
TDebugSettings AllGroups(bool stepping, bool aquatic = true) {
    TDebugSettings s;
    s.Stepping = stepping;
    s.Groups = {true, aquatic, true, true, true};
    return s;
}

TEST(DebugManagerLog, SwitchedOffGroupIsNeitherShownNorWritten) {
    TempDir dir;
    TDebugSettings s = AllGroups(false, false);
    s.SaveLog = true;
    s.LogFileName = dir.File("d.txt");
    TDebugManager m(s);
    FakeWindow w;
    m.AttachWindow(&w);
    m.Log("Start WP7_Model.Execute - Aquatic", TIndicatorGroup::Aquatic);
    m.Log("Start WP8_Model.Execute", TIndicatorGroup::GroundWater);
    // A group number outside the known groups is neither shown nor written.
    m.Log("unknown group", 7);
    m.CloseLogFile();
    // Window lines carry no line ending, while the file adds CR LF to each line.
    EXPECT_EQ(w.lines, std::vector<std::string>{"Start WP8_Model.Execute"});
    EXPECT_EQ(ReadFile(s.LogFileName), "Start WP8_Model.Execute\r\n");
}

// A switched-on group is traced only where something takes the lines: without a window, a file or a
// capture, callers skip composing messages (the command line runs with every group on).
TEST(DebugManagerLog, TracedOnlyWithAWindowAFileOrACapture) {
    TempDir dir;
    TDebugManager m(AllGroups(false));
    // No window, file or capture is attached yet, so the group is not traced.
    EXPECT_FALSE(m.IsTraced(TIndicatorGroup::Unknown));
    {
        TTraceLines sink;
        // The capture counts only while it exists; it goes out of scope at the closing brace.
        TTraceCapture capture(&sink);
        EXPECT_TRUE(m.IsTraced(TIndicatorGroup::Unknown));
    }
    FakeWindow w;
    m.AttachWindow(&w);
    EXPECT_TRUE(m.IsTraced(TIndicatorGroup::Unknown));
    m.AttachWindow(nullptr);
    EXPECT_FALSE(m.IsTraced(TIndicatorGroup::Unknown));

    TDebugSettings s = AllGroups(false, false);
    s.SaveLog = true;
    s.LogFileName = dir.File("d.txt");
    TDebugManager withFile(s);
    EXPECT_TRUE(withFile.IsTraced(TIndicatorGroup::GroundWater));
    EXPECT_FALSE(withFile.IsTraced(TIndicatorGroup::Aquatic));
    withFile.CloseLogFile();
    // Once the log file is closed, the file no longer makes groups traced.
    EXPECT_FALSE(withFile.IsTraced(TIndicatorGroup::GroundWater));
}

TEST(DebugManagerLog, ClearShowAndControlsWithoutStepping) {
    TDebugManager m(AllGroups(false));
    FakeWindow w;
    m.AttachWindow(&w);
    // Attaching the window sends it the transparency from the settings, which is 255 when the
    // settings are left at their defaults.
    EXPECT_EQ(w.transparency, 255);
    m.Log("a", TIndicatorGroup::Unknown);
    m.ShowDebugWindow();
    EXPECT_TRUE(w.shown);
    EXPECT_FALSE(w.controls.HaltEnabled);
    m.HaltButtonClick();  // disabled: nothing happens, so no message ever waits
    EXPECT_FALSE(m.IsHalted());
    m.Log("b", TIndicatorGroup::Unknown);
    EXPECT_EQ(w.lines.size(), 2u);
    // ClearLog also empties the attached window.
    m.ClearLog();
    EXPECT_TRUE(w.lines.empty());
}

TEST(DebugManagerHalting, WorkerThreadWaitsStepsAndIsReleased) {
    TDebugManager m(AllGroups(true));
    FakeWindow w;
    m.AttachWindow(&w);
    // With Stepping on, the Halt button is enabled once the window is attached.
    EXPECT_TRUE(w.controls.HaltEnabled);
    m.HaltButtonClick();
    EXPECT_TRUE(m.IsHalted());
    EXPECT_EQ(w.controls.HaltCaption, "&Release");
    EXPECT_TRUE(w.controls.StepEnabled);

    std::atomic<int> passed{0};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            m.Log("message " + std::to_string(i), TIndicatorGroup::Workers);
            ++passed;
        }
    });
    // Polls the condition every 2 ms, giving up after about one second.
    auto waitFor = [&](auto cond) {
        for (int i = 0; i < 500 && !cond(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    waitFor([&] { return w.LineCount() == 1; });
    // The pause gives the worker time to get further if it were not blocked, so a count of 0 shows
    // that the first Log is still waiting after its line was shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed.load(), 0);  // shown, then waiting
    m.StepButtonClick();
    waitFor([&] { return w.LineCount() == 2; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed.load(), 1);  // the next message waits again
    m.HaltButtonClick();          // Release: passes and later messages do not wait
    worker.join();
    EXPECT_EQ(passed.load(), 3);
    EXPECT_EQ(w.controls.HaltCaption, "&Halt");
    EXPECT_FALSE(w.controls.StepEnabled);
}

TEST(DebugManagerHalting, StopLetsTheWaitingMessagePassUntilTheNextRun) {
    TDebugManager m(AllGroups(true));
    FakeWindow w;
    m.AttachWindow(&w);
    m.HaltButtonClick();
    std::thread worker([&] { m.Log("waiting", TIndicatorGroup::Terrestrial); });
    for (int i = 0; i < 500 && w.LineCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m.WindowClosed();  // closing resets the buttons but does not release the waiting message
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(m.IsHalted());
    m.RequestStop(false);  // changes nothing
    EXPECT_FALSE(m.IsStopRequested());
    // Only a true stop request releases the waiting message, so the worker can finish and join.
    m.RequestStop(true);
    worker.join();
    EXPECT_TRUE(m.IsStopRequested());
    // Halted again before the next run: the stop request still lets messages pass.
    m.HaltButtonClick();
    m.Log("passes", TIndicatorGroup::Terrestrial);
    // ClearLog resets both the stop request and the halt, ready for the next run.
    m.ClearLog();
    EXPECT_FALSE(m.IsStopRequested());
    EXPECT_FALSE(m.IsHalted());
}

TEST(DebugManagerHalting, UserInterfaceThreadProcessesEventsWhileItWaits) {
    ScopedConsolePlatform platform;
    TDebugManager m(AllGroups(true));
    FakeWindow w;
    m.AttachWindow(&w);
    m.HaltButtonClick();
    int pumps = 0;
    // While Log waits on the calling thread it keeps processing platform events. The hook counts
    // these events and presses Step on the third one.
    platform->SetProcessMessagesHook([&] {
        if (++pumps == 3)
            m.StepButtonClick();  // the user presses Step after a while
    });
    m.Log("on the user-interface thread", TIndicatorGroup::Unknown);
    EXPECT_GE(pumps, 3);
    // Step lets this one message pass but leaves the manager halted.
    EXPECT_TRUE(m.IsHalted());
    platform->SetProcessMessagesHook(nullptr);
}

TEST(DebugManagerInstance, InstalledManagerIsTheSingleInstance) {
    auto owned = std::make_unique<TDebugManager>(AllGroups(false));
    TDebugManager* raw = owned.get();
    // The manager takes ownership; the raw pointer is kept only to compare identity.
    SetDebugManager(std::move(owned));
    EXPECT_EQ(&GetDebugManager(), raw);
    // Uninstalls the instance so that later tests do not see it.
    SetDebugManager(nullptr);
}

}  // namespace
}  // namespace mivo
