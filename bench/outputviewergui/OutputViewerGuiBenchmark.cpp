// Opens a generated output file of (by default) one million rows in the viewer's main window and
// measures, on the wall clock: the time until the first rows are painted, the time to sort, filter
// and group, the time to scroll to the middle and the end, and, for each step, the longest gap
// between ticks of a 10 ms timer on the interface thread (how long the window would not react).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTimer>

#include "common/Format.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "outputviewer/core/CompoundReport.h"
#include "outputviewer/gui/ValuesTableModel.h"
#include "outputviewer/gui/ViewerProgressWindow.h"
#include "outputviewer/gui/frmMain.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds since the given steady_clock point.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// Largest gap between consecutive ticks of a fast timer: the longest the window did not react.
class StallProbe {
  public:
    // Each tick of the 10 ms timer records the time since the previous tick. On an idle thread the
    // gaps stay near 10 ms, and a longer gap is time the event loop was blocked.
    StallProbe() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            const double gap = std::chrono::duration<double>(now - last_).count();
            gaps_.push_back(gap);
            if (gap > maxGap_) {
                maxGap_ = gap;
                // The describer runs only when a new maximum is set, so its cost is paid rarely.
                where_ = describe_ ? describe_() : std::string();
            }
            last_ = now;
            ++ticks_;
        });
    }
    // Resets every counter and the start time, so each step is measured on its own.
    void Start() {
        maxGap_ = 0;
        ticks_ = 0;
        gaps_.clear();
        last_ = Clock::now();
        timer_.start();
    }
    // The time from the last tick to Stop counts toward the maximum. A step that blocks the whole
    // time with no tick, say for 3 s, still reports 3 s. This final gap is not added to gaps_ or
    // Ticks.
    void Stop() {
        const auto now = Clock::now();
        maxGap_ = std::max(maxGap_, std::chrono::duration<double>(now - last_).count());
        timer_.stop();
    }
    double MaxGapMs() const { return maxGap_ * 1000; }
    /// The gap that 99 of 100 ticks stay within.
    double Gap99Ms() const {
        // With no ticks recorded, the only known gap is the one Stop folded into the maximum.
        if (gaps_.empty())
            return MaxGapMs();
        std::vector<double> sorted = gaps_;
        std::sort(sorted.begin(), sorted.end());
        // The index is size*99/100, clamped to the last element. With 200 gaps that is index 198.
        // With 50 gaps, 49 is the last element, so the result is the maximum.
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)] * 1000;
    }
    /// What the window showed when the longest stall ended.
    const std::string& Where() const { return where_; }
    // Sets the function that fills Where() when a new longest gap ends.
    void SetDescriber(std::function<std::string()> describe) { describe_ = std::move(describe); }
    long Ticks() const { return ticks_; }

  private:
    QTimer timer_;
    Clock::time_point last_;
    double maxGap_ = 0;
    long ticks_ = 0;
    std::string where_;
    std::vector<double> gaps_;
    std::function<std::string()> describe_;
};

// Writes rows laid out like the import benchmark's file, using the given list separator instead of
// a fixed comma.
void Generate(const std::string& path, long rows, char sep) {
    const auto& indicators = mivo::TCompoundReportBuilder::IndicatorNames();
    const std::string s(1, sep);
    std::string header =
        "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,DayNr,CompoundID,Compound,"
        "ChemicalClass,ChemicalUse,ApplicationCrop,MivoCrop,ApplicationRate_kgai_ha,"
        "NrOfApplicationEvents,ApplicationInterval_d,AreaTreatedPerGridcell_ha,MethodOfApplication,"
        "Formulation,BufferStripWidth_m,DriftMitigationFactor,FieldMarginWidth_m,"
        "FloweringWeedsInCrop,WP7-AQ";
    for (const auto& name : indicators)
        header += "," + name + ",STATUS_" + name;
    // The header is built with commas, then every comma is turned into sep.
    std::replace(header.begin(), header.end(), ',', sep);
    std::ofstream out(path, std::ios::binary);
    out << header << "\r\n";
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(0, 1);
    const char* compounds[] = {"glyphosate", "MCPA", "captan", "mancozeb", "chlormequat", "pendimethalin"};
    char buffer[64];
    std::string line;
    for (long i = 0; i < rows; ++i) {
        const int year = 2000 + static_cast<int>(i % 6);
        const int compound = static_cast<int>((i / 7) % 6);
        line = std::to_string(100000 + i % 50000) + s + std::to_string(3500000 + (i % 300) * 10000) + s +
               std::to_string(2800000 + (i % 200) * 10000) + s + "\"NL\"" + s + "\"NL" +
               std::to_string(1 + i % 4) + "\"" + s + std::to_string(i / 3) + s + "\"" +
               std::to_string(year) + "\"" + s + "\"" + std::to_string(year) + "-0" +
               std::to_string(3 + i % 6) + "\"" + s + std::to_string(60 + i % 120) + s +
               std::to_string(compound + 1) + s + "\"" + compounds[compound] + "\"" + s + "\"undefined\"" +
               s + "\"herbicide\"" + s + "\"winter wheat\"" + s + "\"cereals\"" + s + "0.75" + s + "2" + s +
               "14" + s;
        std::snprintf(buffer, sizeof buffer, "%.4f", 10 + 90 * value(random));
        line += buffer;
        line += s + "\"SP\"" + s + "\"EC\"" + s + "0" + s + "0.5" + s + "0" + s + (i % 2 ? "True" : "False") +
                s + "-9999";
        for (std::size_t k = 0; k < indicators.size(); ++k) {
            std::snprintf(buffer, sizeof buffer, "%.7E", value(random) * 1e-3);
            line += s + buffer + s + std::to_string(static_cast<int>(k % 4));
        }
        // When the separator is not '.' and the locale's decimal mark is ',', every '.' in the row
        // becomes ',' (0.75 becomes 0,75). This keeps the numbers readable under that locale.
        if (sep != '.' && mivo::GetLocaleSeparators().Decimal == ',')
            std::replace(line.begin(), line.end(), '.', ',');
        line += "\r\n";
        out << line;
    }
}

void Report(const char* step, double seconds, const StallProbe& probe) {
    std::cout << mivo::Format(
                     "%-34s %8.2f s   longest stall %7.1f ms, 99%% of ticks within %6.1f ms (%d ticks)",
                     {step, seconds, probe.MaxGapMs(), probe.Gap99Ms(), probe.Ticks()})
              << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so the benchmark runs without a
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "mivo-viewergui-bench";
    // Qt sees only the program name, not the row count or folder. qtArgc is a variable that lives
    // through main because QApplication takes argc by reference.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    mivo::ConsolePlatform platform;
    // Messages are recorded rather than shown, and they are printed if the row count check fails.
    platform.SetRecordOnly(true);
    mivo::SetPlatform(&platform);

    // Builds a folder layout for the session: bin holds an ini that points at data, data holds the
    // last session's output file name, and a meta file sits next to the output file.
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "data/output");
    {
        std::ofstream ini(folder / "bin/Mivo2010.ini");
        ini << "[Setup]\r\nMivoDataFolder=" << (folder / "data").string() << "\r\n";
    }
    const std::string csv = (folder / "data/output/bench_case_2000-2005.csv").string();
    {
        std::ofstream session(folder / "data/MivoSession.ini");
        session << "[LastSession]\r\nOutputFileName=" << csv << "\r\n";
    }
    {
        std::ofstream meta(folder / "data/output/bench_case_2000-2005_meta.txt");
        meta << "[MIVOSoftware]\r\nMivoVersion=Mivo [Version: 1.0.0 - "
                "1]\r\n[CaseDescription]\r\nProject=bench\r\n"
                "Case=case\r\n[CaseDatabases]\r\ndbMIVO=/data/databases/mivo.sqlite\r\n"
                "dbCOMPOUND=/data/databases/compound.sqlite\r\ndbUSAGE=/data/databases/usage.sqlite\r\n"
                "[CaseDefinition]\r\nStartYear=2000\r\nEndYear=2005\r\nRegionIDs=\"NL1\",\"NL2\"\r\n"
                "CompoundIDs=1,2,3,4,5,6\r\nCropIDs=3\r\n";
    }
    auto start = Clock::now();
    // Generates the file with the locale's list separator, matching what the viewer expects to
    // read.
    Generate(csv, rows, mivo::GetLocaleSeparators().List);
    std::cout << mivo::Format("Generated %d rows, %.1f MB in %.1f s",
                              {static_cast<std::int64_t>(rows),
                               static_cast<double>(std::filesystem::file_size(csv)) / 1e6, Seconds(start)})
              << std::endl;

    // The session starts from the bin folder where the ini above was written.
    mivo::TfrmMain window(mivo::TViewerSession::Start((folder / "bin").string(), {}));
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    QTableView* view = window.ValuesView();
    StallProbe probe;
    // When a longest stall ends, the report shows the latest progress caption and how many updates
    // came before it.
    probe.SetDescriber([&window] {
        const auto& history = window.Progress()->History();
        return history.empty() ? std::string("no progress yet")
                               : history.back().Caption + " / " + history.back().SubText + " (" +
                                     std::to_string(history.size()) + " updates)";
    });

    // Open to first rows painted.
    probe.Start();
    start = Clock::now();
    window.LoadOutputFile(csv);
    // grab() forces the visible rows to be painted, so the time includes reading them, not just
    // loading the file.
    view->viewport()->grab();  // paints the visible rows, reading them from the database
    probe.Stop();
    Report("open to first rows shown", Seconds(start), probe);
    std::cout << "  (longest stall ended at: " << probe.Where() << ")" << std::endl;
    const auto* model = window.ValuesModel();
    // Any shortfall in loaded rows aborts the run and prints the recorded messages.
    if (model->rowCount() != rows) {
        std::cerr << "Loaded " << model->rowCount() << " rows, expected " << rows << "\n";
        for (const auto& m : platform.Messages())
            std::cerr << m.Text << "\n";
        return 1;
    }

    {
        // The part of opening that runs on the interface thread: connecting the table to the database.
        mivo::TValuesTableModel probeModel;
        const auto t = Clock::now();
        // A second model on the same temporary database times the interface-thread share of
        // opening by itself.
        probeModel.Open(window.Session().Paths().TmpDbFileName, '.', window.Session().RecordCount());
        probeModel.index(0, 0).data();
        std::cout << mivo::Format("%-34s %8.3f s", {"table model open + first row", Seconds(t)}) << std::endl;
    }
    // Each step runs between probe Start and Stop, with a repaint forced by grab(), so the time
    // and stalls include drawing the result.
    const auto timed = [&](const char* step, const std::function<void()>& action) {
        probe.Start();
        const auto t = Clock::now();
        action();
        view->viewport()->grab();
        probe.Stop();
        Report(step, Seconds(t), probe);
    };
    timed("scroll to the middle", [&] { view->scrollTo(model->index(static_cast<int>(rows / 2), 0)); });
    timed("scroll to the end", [&] { view->scrollToBottom(); });
    // Column 18 counts from 0 in the header: GridCell is 0, Year is 6 and
    // AreaTreatedPerGridcell_ha is 18.
    timed("sort by AreaTreatedPerGridcell_ha", [&] { window.SortByColumn(18, false); });
    timed("scroll sorted to the middle",
          [&] { view->scrollTo(model->index(static_cast<int>(rows / 2), 0)); });
    timed("filter Compound = MCPA", [&] {
        window.AddFilter({"Compound", mivo::TFilterOperator::Equal, "MCPA"});
    });
    // Year is column 6 in the header.
    timed("group by Year", [&] { window.GroupByColumn(6); });
    timed("clear grouping and filter", [&] {
        window.GroupByColumn(-1);
        window.ClearFilter();
        // -1 is passed to both grouping and sorting in this clearing step.
        window.SortByColumn(-1, true);
    });
    // The count of pages the model read shows how many database reads the scrolling, sorting and
    // filtering steps cost.
    std::cout << mivo::Format("Pages read from the database: %d (of %d rows each)",
                              {model->PagesRead(), mivo::TValuesRowReader::kPageRows})
              << std::endl;

    // Pictures for the team: the preview page after a jump to a field, and a compound report.
    view->scrollToTop();
    auto* fields = window.findChild<QComboBox*>(QStringLiteral("cmbFieldList"));
    window.JumpToField(QStringLiteral("groundwater"));
    fields->setCurrentIndex(fields->findText(QStringLiteral("groundwater")));
    // The pictures are saved to the folder named by the MIVO_BUILD_DIR macro.
    const std::string buildDir = MIVO_BUILD_DIR;
    window.grab().save(QString::fromStdString(buildDir + "/outputviewer-preview.png"));
    window.findChild<QAction*>(QStringLiteral("actReportView"))->trigger();
    window.SelectCompound(QStringLiteral("MCPA"));
    window.grab().save(QString::fromStdString(buildDir + "/outputviewer-report.png"));
    std::cout << "Pictures: " << buildDir << "/outputviewer-preview.png, outputviewer-report.png"
              << std::endl;
    // Clears the platform pointer before the local platform object is destroyed at the end of
    // main.
    mivo::SetPlatform(nullptr);
    return 0;
}
