// Runs a case of a project from the calculation screen of the model application's main window,
// built as the program builds it, and prints what the run cost inside the process: the run's wall
// and CPU time, resident memory before, after and at its peak, and the longest time the window did
// not react (the largest gap between ticks of a 10 ms timer). Dialogs are answered with their
// default button and printed. With --screenshot the window is saved a while into the run (and,
// as NAME-idle.png and NAME-done.png, just before it and after it).
#include <sys/resource.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "mivo2010/CalculationFrame.h"
#include "mivo2010/CaseSelectionFrame.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/StartupForm.h"
#include "qtcommon/QtPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The desktop platform with every dialog answered by its default button (OK, then Yes, then the
/// first) and printed, so the run never waits for a hand.
class UnattendedPlatform : public mivo::TQtPlatform {
  protected:
    mivo::TModalResult ShowMessageBox(const std::string& text, mivo::TMsgDlgType,
                                      const mivo::TMsgDlgButtons& buttons) override {
        std::cerr << "dialog: " << text << "\n";
        for (auto preferred : {mivo::TMsgDlgBtn::mbOK, mivo::TMsgDlgBtn::mbYes})
            for (auto button : buttons)
                if (button == preferred)
                    return mivo::ModalResultOf(button);
        return buttons.empty() ? mivo::mrOk : mivo::ModalResultOf(buttons.front());
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// VmRSS or VmHWM of this process in MB.
double MemoryMB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

mivo::Ref<mivo::IProjectCase> FindCase(const mivo::Ref<mivo::IProject>& project, const std::string& name) {
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = mivo::Supports<mivo::IProjectCase>(cases->GetItem(i));
        auto descriptive = mivo::Supports<mivo::IDescriptive>(aCase);
        if (aCase && descriptive && mivo::SameText(descriptive->GetName(), name))
            return aCase;
    }
    return nullptr;
}

int Usage() {
    std::cerr << "usage: bench_calcscreen INSTALL PROJECT CASE [--threads N] [--screenshot FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3)
        return Usage();
    const std::string install = args[0], projectFile = args[1], caseName = args[2];
    int threads = 0;
    std::string screenshot;
    for (size_t i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == "--threads")
            threads = std::stoi(args[i + 1]);
        else if (args[i] == "--screenshot")
            screenshot = args[i + 1];
        else
            return Usage();
    }

    UnattendedPlatform platform;
    mivo::SetPlatform(&platform);
    int result = 0;
    try {
        mivo::SetProgramFolder(install);
        mivo::RunStartupSteps(mivo::StartupSteps({}), nullptr);
        mivo::TMainForm form{QStringList()};
        platform.SetDialogParent(&form);
        form.show();
        QApplication::processEvents();

        auto project = mivo::GetProjectFacilitator()->OpenProject(projectFile);
        auto aCase = project ? FindCase(project, caseName) : nullptr;
        if (!aCase) {
            std::cerr << "no case \"" << caseName << "\" in " << projectFile << "\n";
            return 1;
        }
        form.CaseSelection()->SelectCase(aCase);
        aCase->SetActive(true);
        mivo::GetCaseCalculator()->SetThreadCount(threads);
        form.ShowCalculationPage();
        auto* screen = form.Calculation();
        screen->UpdateActions();
        QApplication::processEvents();

        // The window's reaction time: the largest gap between ticks of a 10 ms timer.
        double longestGap = 0;
        double longestGapEnd = 0;  // seconds into the run
        std::string longestGapTask;
        Clock::time_point runStart = Clock::now();
        Clock::time_point lastTick = runStart;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            const double gap = std::chrono::duration<double>(now - lastTick).count();
            if (gap > longestGap) {
                longestGap = gap;
                longestGapEnd = std::chrono::duration<double>(now - runStart).count();
                longestGapTask = screen->TaskText().toStdString();
            }
            lastTick = now;
        });
        QTimer grab;
        grab.setSingleShot(true);
        grab.setInterval(1500);
        QObject::connect(&grab, &QTimer::timeout, [&] {
            if (!screenshot.empty() && screen->IsCalculating() &&
                form.grab().save(QString::fromStdString(screenshot)))
                std::cout << "screenshot: " << screenshot
                          << " (task line: " << screen->TaskText().toStdString() << ")\n";
        });

        if (!screenshot.empty()) {
            const QString idle = QString::fromStdString(screenshot).replace(".png", "-idle.png");
            if (form.grab().save(idle))
                std::cout << "screenshot before the run: " << idle.toStdString() << "\n";
        }
        const double rssBefore = MemoryMB("VmRSS");
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        runStart = start;
        lastTick = start;
        probe.start();
        grab.start();
        screen->StartButton()->click();
        probe.stop();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuBefore;

        if (!screenshot.empty()) {
            screen->Pages()->setCurrentIndex(0);
            const QString done = QString::fromStdString(screenshot).replace(".png", "-done.png");
            if (form.grab().save(done))
                std::cout << "screenshot after the run: " << done.toStdString() << "\n";
        }
        const QString log = screen->LogText();
        std::cout << "summary: " << log.section('\n', 0, 0).toStdString() << "\n";
        std::cout << mivo::Format("%d pairs computed", {mivo::GetCaseCalculator()->PairsInRun()}) << "\n";
        std::cout << mivo::Format("run: %.2f s wall, %.2f s cpu", {wall, cpu}) << "\n";
        std::cout << mivo::Format("memory: %.0f MB before the run, %.0f MB after, %.0f MB peak",
                                  {rssBefore, MemoryMB("VmRSS"), MemoryMB("VmHWM")})
                  << "\n";
        std::cout << mivo::Format("window unresponsive at most: %.3f s (until %.2f s into the run, task: %s)",
                                  {longestGap, longestGapEnd, longestGapTask})
                  << "\n";
        if (log.isEmpty())
            result = 1;
        platform.SetDialogParent(nullptr);
    } catch (const std::exception& e) {
        std::cerr << "bench_calcscreen: " << e.what() << "\n";
        result = 1;
    }
    mivo::SetPlatform(nullptr);
    return result;
}
