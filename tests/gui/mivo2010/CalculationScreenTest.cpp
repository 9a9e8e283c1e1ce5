// The calculation screen during a run: messages of the models asked for on the calculator's threads,
// the progress of the run's geometry searches, and the legibility of the task line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>

#include "Mivo2010Fixture.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/engine/CaseCalculator.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/ProjectCase.h"
#include "mivo2010/CalculationFrame.h"
#include "mivo2010/CaseEditorFrame.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/ListSelectionFrame.h"
#include "mivo2010/MainForm.h"

namespace mivo::test {

namespace {

const char* const kCountryCase = "Norvania (XA) 2010";

/// Ends the test program with a message when a run has not come back in time: a deadlock would
/// otherwise hang the suite until its time-out.
class Watchdog {
  public:
    Watchdog(std::chrono::seconds limit, std::string what) : what_(std::move(what)) {
        thread_ = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                std::fprintf(stderr, "%s: no answer after %d s\n", what_.c_str(),
                             static_cast<int>(limit.count()));
                std::abort();
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

  private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

/// The scripted platform that also counts the dialogs asked for off the interface thread.
class ThreadNotingPlatform : public TScriptedQtPlatform {
  public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            const TMsgDlgButtons& buttons) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++FromWorkers;
        return TScriptedQtPlatform::MessageDlg(text, type, buttons);
    }
    std::atomic<int> FromWorkers{0};
};

/// Narrows the case to its first compound (a short run) and shows the calculation screen through
/// "Start Calculation"; returns the compound's identifier.
std::int64_t ShowCalculationOfFirstCompound(TMainForm& form, const Ref<IProjectCase>& aCase) {
    form.CaseSelection()->SelectCase(aCase);
    form.UpdateActions();
    form.Action("CaseEditAction")->trigger();
    auto* compounds = form.CaseEditor()->CompoundFrame();
    compounds->UnselectAllAction()->trigger();
    compounds->ClickRow(0);
    form.CaseEditor()->SaveAction()->trigger();
    auto selected = aCase->GetCompounds();
    EXPECT_EQ(selected->GetCount(), 1);
    form.Action("CalculationStartAction")->trigger();
    EXPECT_EQ(form.Pages()->currentWidget(), form.Calculation());
    return std::stoll(Supports<IPersistent>(selected->GetItem(selected->First()))->GetID());
}

/// Puts the groundwater model's example tags on the installation: "WP8" on one accepted 2010
/// application of the compound in the case's country, "WP" on every 40th grid cell of its region
/// that grows its crop (so the tagged pairs fall into different chunks of the calculator's
/// threads). Returns the number of pairs so tagged (each shows the example message).
int TagGroundwaterExample(const std::string& installation, std::int64_t compoundId) {
    SqliteDatabase reference(installation + "databases/MIVO_demo.sqlite",
                             SqliteDatabase::OpenMode::ReadWrite);
    reference.Execute("ATTACH DATABASE '" + installation + "databases/USAGE_demo.sqlite' AS usage");
    auto candidate = reference.Prepare(
        "SELECT a.APPLICATION_ID, a.REGION_NUTS1_ID, c.CROP_MAP_CODE FROM usage.APPLICATIONS a "
        "JOIN CROPS c ON c.APPLICATION_CROP_ID = a.APPLICATION_CROP_ID "
        "WHERE a.COMPOUND_ID = ? AND a.YEAR = 2010 AND a.REGION_NUTS1_ID LIKE 'XA%' "
        "AND a.APPLICATION_TAG = 'survey 2010' AND a.AREA_TREATED_ha > 0 ORDER BY a.APPLICATION_ID");
    candidate.Bind(1, compoundId);
    if (!candidate.Step())
        return 0;
    const std::int64_t application = candidate.GetInt64(0);
    const std::string growing =
        "NUTS1 = '" + candidate.GetText(1) + "' AND CM_" + candidate.GetText(2) + "_HA > 0";
    const std::string tagged =
        "SELECT ID_10K FROM (SELECT ID_10K, ROW_NUMBER() OVER (ORDER BY rowid) AS n "
        "FROM GRIDCELLS_10K WHERE " +
        growing + ") WHERE n % 40 = 1";
    reference.Execute("UPDATE GRIDCELLS_10K SET TAG = 'WP' WHERE ID_10K IN (" + tagged + ")");
    reference.Execute("UPDATE usage.APPLICATIONS SET APPLICATION_TAG = 'WP8' WHERE APPLICATION_ID = " +
                      std::to_string(application));
    return static_cast<int>(
        reference.QueryInt("SELECT COUNT(*) FROM GRIDCELLS_10K WHERE TAG = 'WP'").value_or(0));
}

int CountShown(const TScriptedQtPlatform& platform, const std::string& text) {
    int count = 0;
    for (const auto& message : platform.Messages())
        count += message.Text == text ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(Mivo2010Test, ExampleMessageOfAWorkerThreadIsShownAndTheRunGoesOn) {
    // The groundwater model asks for its example message on a calculator thread while the
    // interface thread waits for the batch; the interface thread must show it meanwhile. Without
    // traces of the models the pairs run on two threads even with the debug window present.
    for (const char* group : {"Unknown", "Terrestrial", "Aquatic", "GroundWater", "Workers"})
        WriteIniValue(installation_ + "Mivo2010.ini", "IndicatorGroups", group, std::string("0"));
    ThreadNotingPlatform platform;
    SetPlatform(&platform);
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    ASSERT_TRUE(aCase);
    const std::int64_t compound = ShowCalculationOfFirstCompound(*form, aCase);
    const int examplePairs = TagGroundwaterExample(installation_, compound);
    ASSERT_GT(examplePairs, 0) << "no application of compound " << compound << " to tag";
    GetCaseCalculator()->SetThreadCount(2);
    platform.ClearMessages();

    auto* screen = form->Calculation();
    {
        Watchdog watchdog(std::chrono::seconds(300), "the run with an example message");
        screen->StartButton()->click();
    }
    EXPECT_EQ(CountShown(platform, "Rekenvoorbeeld: Application: WP8, Grid cell WP"), examplePairs);
    EXPECT_FALSE(platform.Shown("Calculation aborted"));
    EXPECT_FALSE(screen->IsCalculating());
    EXPECT_TRUE(screen->LogText().startsWith("Finished calculations for 1 year(s), 4 region(s)"))
        << screen->LogText().left(200).toStdString();
    EXPECT_EQ(screen->TaskText(), "Ready!");
    // Which thread computes a tagged pair is up to the pool; the count shows how often the
    // interface thread served a worker's dialog.
    RecordProperty("ExampleMessagesFromWorkerThreads", platform.FromWorkers.load());
    SetPlatform(&platform_);
}

TEST_F(Mivo2010Test, RunShowsTheSearchForRegionsAndLongTaskTextsWhole) {
    // With no rate limit on the screen or on event processing, every state the run passes through
    // reaches the task line; the platform samples what it shows.
    class SamplingPlatform : public TScriptedQtPlatform {
      public:
        void ProcessMessages() override {
            TScriptedQtPlatform::ProcessMessages();
            if (Screen) {
                const QString text = Screen->TaskText();
                if (Seen.isEmpty() || Seen.back() != text)
                    Seen << text;
                if (text.size() > Longest.size()) {
                    Longest = text;
                    LongestShown = Screen->ShownTaskText();
                }
            }
        }
        TCalculationFrame* Screen = nullptr;
        QStringList Seen;
        QString Longest, LongestShown;
    } platform;
    platform.SetEventInterval(std::chrono::milliseconds(0));
    SetPlatform(&platform);
    auto form = StartProgram();
    auto aCase = FindCase(kCountryCase);
    ASSERT_TRUE(aCase);
    ShowCalculationOfFirstCompound(*form, aCase);
    auto* screen = form->Calculation();
    screen->SetProgressInterval(0);
    platform.Screen = screen;
    screen->StartButton()->click();
    platform.Screen = nullptr;

    EXPECT_TRUE(platform.Seen.contains("Searching selected regions ..."))
        << platform.Seen.join(" | ").toStdString();
    EXPECT_TRUE(platform.Longest.startsWith("Calculating for region \"")) << platform.Longest.toStdString();
    // At the window's default width the longest task text is shown whole or shortened in the
    // middle, never cut at one end.
    const QString& shown = platform.LongestShown;
    if (shown != platform.Longest) {
        const int dots = shown.indexOf(QChar(0x2026));
        ASSERT_GT(dots, 0) << shown.toStdString();
        EXPECT_TRUE(platform.Longest.startsWith(shown.left(dots))) << shown.toStdString();
        EXPECT_TRUE(platform.Longest.endsWith(shown.mid(dots + 1))) << shown.toStdString();
    }
    EXPECT_EQ(screen->TaskText(), "Ready!");
    SetPlatform(&platform_);
}

}  // namespace mivo::test
