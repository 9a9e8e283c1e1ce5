#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "ViewerWindowFixture.h"
#include "common/FileUtils.h"
#include "common/Version.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/gui/ReportGridDelegate.h"
#include "outputviewer/gui/ReportGridModel.h"
#include "outputviewer/gui/ValuesTableModel.h"
#include "outputviewer/gui/ViewerProgressWindow.h"

namespace mivo::test {
namespace {

std::string VersionText() {
    const auto v = GetVersionNumber();
    return "version: " + std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
           std::to_string(v.Release) + " - " + std::to_string(v.Build);
}

std::string Text(const QLabel* label) {
    return label->text().toStdString();
}

constexpr int kFieldCount = 25 + 1 + 2 * 29;

TEST(ViewerWindow, StartsWithActionsPagesAndTextsOfTheSetUp) {
    struct Case {
        std::vector<std::string> Arguments;
        bool Debug;
    };
    for (const auto& c : {Case{{}, false}, Case{{"debug"}, true}, Case{{"other"}, false}}) {
        ViewerWindowFixture f(SampleRows(), c.Arguments);
        auto* pages = f.Child<QTabWidget>("pgcMain");
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_FALSE(pages->isTabVisible(0));
        EXPECT_FALSE(pages->isTabVisible(1));
        EXPECT_FALSE(pages->isTabVisible(2));
        EXPECT_EQ(pages->isTabVisible(3), c.Debug);
        EXPECT_EQ(f.Action("actLoadLastImportedDb")->isVisible(), c.Debug);
        EXPECT_TRUE(f.Action("actOpenLastOutput")->isEnabled());
        EXPECT_EQ(f.Window->windowTitle().toStdString(),
                  "no file selected - MIVOOutputViewer [" + VersionText() + "]");
        EXPECT_EQ(f.Child<QLabel>("lblNoData")->text().toStdString(),
                  "No output file loaded yet. Use [Open Last Output] or [Open Output File] from toolbar.");
        EXPECT_EQ(f.Child<QPushButton>("btnShowMeta")->text().toStdString(), "Show Meta information");
        EXPECT_EQ(f.Child<QPlainTextEdit>("memMetaData")->toPlainText().toStdString(),
                  "No information to display; open a Mivo Output File first!");
        EXPECT_EQ(f.Child<QComboBox>("cmbFieldList")->placeholderText().toStdString(), "<jump to field..>");
        const auto log = f.Child<QPlainTextEdit>("memLog")->toPlainText().toStdString();
        EXPECT_EQ(log.find("CurrentCSVFileName: " + f.OutputFile) != std::string::npos, c.Debug);
    }

    ViewerWindowFixture f(SampleRows());
    EXPECT_EQ(
        f.Action("actOpenCsvFile")->toolTip().toStdString(),
        "This will open the selected file in the application that Windows has associated with it. Usually "
        "a text editor or MS Excel but  configuration dependent.");
    EXPECT_EQ(f.Action("actStartMivoStudio")->statusTip().toStdString(),
              "Start MivoStudio and export current data to MivoStudio database");
    // Report View without a loaded file only informs.
    f.Action("actReportView")->trigger();
    EXPECT_EQ(f.Messages(), std::vector<std::string>{"Please, open a MIVO Output csv file first!"});
    EXPECT_EQ(f.Child<QTabWidget>("pgcMain")->currentIndex(), 0);
    f.Action("actHelp")->trigger();
    EXPECT_EQ(f.Child<QTabWidget>("pgcMain")->currentIndex(), 2);
}

TEST(ViewerWindow, OpenLastOutputThroughTheSessionFile) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();

    auto* model = f.Window->ValuesModel();
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), kFieldCount);
    EXPECT_EQ(model->headerData(10, Qt::Horizontal).toString().toStdString(), "Compound");
    EXPECT_EQ(model->index(3, 10).data().toString().toStdString(), "Xyz");
    EXPECT_EQ(model->index(0, 18).data().toString().toStdString(), "1500");  // AreaTreatedPerGridcell_ha
    EXPECT_EQ(model->index(0, 6).data().toString().toStdString(), "2000");   // Year stays text
    EXPECT_EQ(model->index(0, 24).data().toString().toStdString(), "False");
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);

    EXPECT_EQ(f.Window->windowTitle().toStdString(),
              f.OutputFile + " - MIVOOutputViewer [" + VersionText() + "]");
    EXPECT_EQ(Text(f.Child<QLabel>("lblFileInfo")), "5 records, " + std::to_string(kFieldCount) + " fields");
    EXPECT_EQ(f.Child<QPushButton>("btnShowMeta")->text().toStdString(), "Hide Meta Information");
    EXPECT_EQ(f.Child<QPlainTextEdit>("memMetaData")->maximumHeight(), 150);
    const auto panel = f.Child<QPlainTextEdit>("memMetaData")->toPlainText().toStdString();
    EXPECT_EQ(panel.rfind("Imported from file: " + f.OutputFile + "\n", 0), 0u) << panel;
    EXPECT_NE(panel.find(" - Area(s): \"NL1\""), std::string::npos);
    EXPECT_EQ(f.Child<QComboBox>("cmbFieldList")->count(), kFieldCount);
    EXPECT_EQ(f.Child<QComboBox>("cmbFieldList")->placeholderText().toStdString(), "<select field name>");
    EXPECT_EQ(f.Child<QComboBox>("cmbCompounds")->count(), 2);

    // The load ran behind the progress window, which is gone afterwards.
    const auto& history = f.Window->Progress()->History();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().Caption, "Loading output file");
    std::vector<std::string> subTexts;
    for (const auto& info : history)
        subTexts.push_back(info.SubText);
    EXPECT_NE(std::find(subTexts.begin(), subTexts.end(), "Looking for last exported file :" + f.OutputFile),
              subTexts.end());
    EXPECT_NE(std::find(subTexts.begin(), subTexts.end(),
                        "Reading file contents .. this may take a while, be patient.."),
              subTexts.end());
    EXPECT_EQ(f.Window->Progress()->Form(), nullptr);

    // The toggle hides and shows the metadata panel.
    f.Child<QPushButton>("btnShowMeta")->click();
    EXPECT_EQ(f.Child<QPlainTextEdit>("memMetaData")->maximumHeight(), 0);
    EXPECT_EQ(f.Child<QPushButton>("btnShowMeta")->text().toStdString(), "Show Meta Information");

    // The last output gone: the caption and the label say so.
    std::remove(f.OutputFile.c_str());
    f.Action("actOpenLastOutput")->trigger();
    EXPECT_EQ(f.Window->windowTitle().toStdString(),
              "no file selected - MIVOOutputViewer [" + VersionText() + "]");
    EXPECT_EQ(
        Text(f.Child<QLabel>("lblFileInfo")),
        "Last exported MIVO file cannot be found. Use | File | Open | to open a valid Mivo output csv file.");
    EXPECT_EQ(f.Child<QPlainTextEdit>("memMetaData")->toPlainText().toStdString(), "");
}

TEST(ViewerWindow, OpenOutputFileRejectsAFileWithoutCompoundColumn) {
    ViewerWindowFixture f(SampleRows());
    const std::string bad = f.Dir.Write("data/output/bad.csv", "A,B\r\n1,2\r\n");
    f.Window->SetOpenFileChooser([&] { return std::optional<std::string>(bad); });
    f.Action("actOpenOutputFile")->trigger();
    ASSERT_FALSE(f.Messages().empty());
    EXPECT_EQ(f.Messages().back(),
              "You tried to import an empty or invalid Mivo Output File!\r\nFile: " + bad);
    EXPECT_EQ(f.Window->ValuesModel()->rowCount(), 0);
    EXPECT_EQ(f.Child<QLabel>("lblNoData")->isVisibleTo(f.Window.get()), true);
}

TEST(ViewerWindow, FilterShowsTheRecordCounterAndTheActiveFilterBar) {
    for (std::int64_t threshold :
         {std::int64_t{1000000}, std::int64_t{0}}) {  // on the interface thread, then off it
        ViewerWindowFixture f(SampleRows());
        f.Window->SetBackgroundThreshold(threshold);
        f.Action("actOpenLastOutput")->trigger();
        auto* model = f.Window->ValuesModel();

        f.Window->AddFilter({"Compound", TFilterOperator::Equal, "abc"});  // text compares without case
        EXPECT_EQ(model->rowCount(), 3);
        EXPECT_EQ(Text(f.Child<QLabel>("lblFileInfo")),
                  "3 of 5 records, " + std::to_string(kFieldCount) + " fields");
        EXPECT_TRUE(f.Child<QFrame>("pnlFilterBar")->isVisibleTo(f.Window.get()));
        EXPECT_EQ(Text(f.Child<QLabel>("lblFilterText")), "[Compound] = 'abc'");

        f.Window->AddFilter({"AreaTreatedPerGridcell_ha", TFilterOperator::Greater, "1000"});
        EXPECT_EQ(model->rowCount(), 2);
        EXPECT_EQ(Text(f.Child<QLabel>("lblFileInfo")),
                  "2 of 5 records, " + std::to_string(kFieldCount) + " fields");
        EXPECT_EQ(Text(f.Child<QLabel>("lblFilterText")),
                  "[Compound] = 'abc' and [AreaTreatedPerGridcell_ha] > 1000");

        f.Window->SetFilterEnabled(false);  // the bar's check box
        EXPECT_EQ(model->rowCount(), 5);
        EXPECT_EQ(Text(f.Child<QLabel>("lblFileInfo")),
                  "5 of 5 records, " + std::to_string(kFieldCount) + " fields");
        EXPECT_TRUE(f.Child<QFrame>("pnlFilterBar")->isVisibleTo(f.Window.get()));

        f.Window->SetFilterEnabled(true);
        f.Window->AddFilter({"Compound", TFilterOperator::Equal, "x' OR '1'='1"});  // a value, never SQL
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_EQ(Text(f.Child<QLabel>("lblFileInfo")),
                  "0 of 5 records, " + std::to_string(kFieldCount) + " fields");

        f.Window->ClearFilter();
        EXPECT_EQ(model->rowCount(), 5);
        EXPECT_FALSE(f.Child<QFrame>("pnlFilterBar")->isVisibleTo(f.Window.get()));
    }
}

TEST(ViewerWindow, SortsGroupsAndHidesColumns) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();
    auto* model = f.Window->ValuesModel();
    const int area = 18;

    f.Window->SortByColumn(area, false);
    std::vector<std::string> areas;
    for (int r = 0; r < model->rowCount(); ++r)
        areas.push_back(model->index(r, area).data().toString().toStdString());
    EXPECT_EQ(areas, (std::vector<std::string>{"1500", "1500", "500", "30", "20"}));

    f.Window->GroupByColumn(10);  // Compound
    ASSERT_EQ(model->rowCount(), 7);
    EXPECT_TRUE(model->index(0, 0).data(TValuesTableModel::GroupHeaderRole).toBool());
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), "- Compound: Abc (3 records)");
    EXPECT_EQ(model->index(1, area).data().toString().toStdString(),
              "1500");  // the sort holds inside a group
    EXPECT_EQ(model->index(4, 0).data().toString().toStdString(), "- Compound: Xyz (2 records)");
    EXPECT_EQ(model->index(5, area).data().toString().toStdString(), "30");
    EXPECT_EQ(f.Window->ValuesView()->columnSpan(4, 0), kFieldCount);
    model->ToggleGroup(0);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(1, 0).data().toString().toStdString(), "- Compound: Xyz (2 records)");
    f.Window->GroupByColumn(-1);
    EXPECT_EQ(model->rowCount(), 5);

    f.Window->SetColumnHidden(3, true);
    f.Window->SortByColumn(area, true);  // the order changes; the hidden column stays hidden
    EXPECT_TRUE(f.Window->ValuesView()->isColumnHidden(3));
    EXPECT_EQ(model->index(0, area).data().toString().toStdString(), "20");
}

TEST(ViewerWindow, JumpToFieldShowsAndHighlightsTheColumn) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();
    auto* list = f.Child<QComboBox>("cmbFieldList");
    auto* view = f.Window->ValuesView();
    auto* model = f.Window->ValuesModel();
    const int groundwater = list->findText("groundwater");
    ASSERT_GE(groundwater, 0);
    f.Window->SetColumnHidden(groundwater, true);

    list->setCurrentIndex(groundwater);
    emit list->activated(groundwater);
    EXPECT_EQ(model->HighlightedColumn(), groundwater);
    EXPECT_FALSE(view->isColumnHidden(groundwater));
    EXPECT_EQ(view->currentIndex().column(), groundwater);
    EXPECT_EQ(model->index(0, groundwater).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(166, 202, 240));

    // The next jump moves the highlight; the old column loses it.
    const int compound = list->findText("Compound");
    list->setCurrentIndex(compound);
    emit list->activated(compound);
    EXPECT_EQ(model->HighlightedColumn(), compound);
    EXPECT_FALSE(model->index(0, groundwater).data(Qt::BackgroundRole).isValid());
}

TEST(ViewerWindow, ChoosingACompoundFillsTheReportGrid) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();
    f.Action("actReportView")->trigger();
    EXPECT_EQ(f.Child<QTabWidget>("pgcMain")->currentIndex(), 1);
    auto* list = f.Child<QComboBox>("cmbCompounds");
    EXPECT_EQ(list->placeholderText().toStdString(), "<select compound>");
    list->setCurrentIndex(0);
    emit list->activated(0);

    const auto& grid = f.Window->ReportModel()->Grid();
    EXPECT_EQ(grid.Cell(1, 0), "Abc");
    EXPECT_EQ(grid.Cell(1, 1), "Mivo Report");
    EXPECT_EQ(grid.Cell(2, 3), "p");
    EXPECT_EQ(grid.Cell(2, 4), "c1");
    EXPECT_EQ(grid.Cell(2, 5), "mivo.sqlite");
    EXPECT_EQ(grid.Cell(3, 5), "in: /data/db/");
    EXPECT_EQ(grid.Cell(2, 8), "[1] Abc");
    EXPECT_EQ(grid.Cell(2, 9), "2000 - 2005");
    EXPECT_EQ(grid.Cell(2, 10), "1.500E+003");
    EXPECT_EQ(grid.Cell(2, 11), "5.000E+002");
    EXPECT_EQ(grid.Cell(1, 13), "Indicator");
    EXPECT_EQ(grid.Cell(1, 14), "Aquatic Indicators");
    EXPECT_EQ(grid.Cell(0, 15), "1)");
    EXPECT_EQ(grid.Cell(1, 15), "algae_acute_standing");
    EXPECT_EQ(grid.Cell(2, 15), "2");  // largest status up to 3 over the whole table
    EXPECT_EQ(grid.Cell(3, 15), "1.000E+001");
    EXPECT_EQ(grid.Cell(4, 15), "2.500E+000");
    EXPECT_EQ(grid.Cell(5, 15), "7.500E+000");
    EXPECT_EQ(grid.Cell(6, 15), "75");
    // What the view shows is the grid, alignment included.
    auto* report = f.Window->ReportModel();
    EXPECT_EQ(report->index(15, 3).data().toString().toStdString(), "1.000E+001");
    EXPECT_EQ(report->index(15, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(report->index(15, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_EQ(report->index(10, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_EQ(f.Child<QTableView>("grdReport")->columnWidth(1), 200);
    EXPECT_EQ(f.Child<QTableView>("grdReport")->rowHeight(0), 20);
    EXPECT_EQ(TReportGridDelegate::TextRect(QRect(10, 20, 70, 20), true), QRect(12, 22, 68, 18));
    EXPECT_EQ(TReportGridDelegate::TextRect(QRect(10, 20, 70, 20), false), QRect(10, 22, 67, 18));
}

TEST(ViewerWindow, SaveReportWritesTheWorkbookAndOffersToOpenIt) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();
    // No compound chosen yet.
    f.Child<QPushButton>("btnSaveReport")->click();
    EXPECT_EQ(f.Messages().back(), "First select a Compound for which to report!");

    auto* list = f.Child<QComboBox>("cmbCompounds");
    list->setCurrentIndex(1);
    emit list->activated(1);
    std::string proposed;
    const std::string target = f.Dir.File("reports/xyz.xlsx");
    f.Dir.Write("reports/.keep", "");
    f.Window->SetSaveFileChooser([&](const std::string& name) {
        proposed = name;
        return std::optional<std::string>(target);
    });
    f.Platform.PushAnswer(mrYes);
    f.Child<QPushButton>("btnSaveReport")->click();
    EXPECT_EQ(proposed, "report_p_c1-Xyz.xlsx");
    ASSERT_TRUE(FileExists(target));
    EXPECT_EQ(ReadFile(target).substr(0, 2), "PK");
    EXPECT_EQ(f.Messages().back(),
              "Ready saving report to file:\r\n" + target + "\r\nDo you want to open this file in MS Excel?");
    EXPECT_EQ(f.Platform.OpenedDocuments(), std::vector<std::string>{target});

    const std::string all = f.Dir.File("reports/all.xlsx");
    f.Window->SetSaveFileChooser([&](const std::string& name) {
        proposed = name;
        return std::optional<std::string>(all);
    });
    f.Platform.PushAnswer(mrNo);
    f.Child<QPushButton>("btnSaveReportForAll")->click();
    EXPECT_EQ(proposed, "report_p_c1-all_compounds.xlsx");
    EXPECT_TRUE(FileExists(all));
    EXPECT_EQ(f.Platform.OpenedDocuments().size(), 1u);
}

TEST(ViewerWindow, SaveToMivoStudioLeavesProcessesAloneAndWritesTheResultDatabase) {
    for (std::int64_t threshold : {std::int64_t{1000000}, std::int64_t{0}}) {
        ViewerWindowFixture f(SampleRows());
        f.Window->SetBackgroundThreshold(threshold);
        f.Platform.Processes = {{4242, "MivoStudio"}, {17, "bash"}, {4243, "mivostudio"}};

        f.Action("actSaveToMivoStudio")->trigger();  // nothing loaded yet
        EXPECT_EQ(f.Messages().back(), "Please open a csv file first!");

        f.Action("actOpenLastOutput")->trigger();
        f.Action("actSaveToMivoStudio")->trigger();
        EXPECT_TRUE(f.Platform.Terminated.empty());  // explorers are asked through their channel only
        EXPECT_EQ(f.Messages().back(), "Ready exporting to MivoStudio!\n\rFile: " + f.ResultDb);
        SqliteDatabase db(f.ResultDb, SqliteDatabase::OpenMode::ReadOnly);
        EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [VALUES];").value_or(-1), 5);
        EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 2;").value_or(""),
                  "p : c1 (" + f.Window->Session().FileDate() + ")");
        EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 1;").value_or(""),
                  "first");
    }
}

TEST(ViewerWindow, SaveToResultServerAsksWhereAndAsWhatAndShowsTheServersAnswer) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actSaveToResultServer")->trigger();  // nothing loaded yet
    EXPECT_EQ(f.Messages().back(), "Please open a csv file first!");

    f.Action("actOpenLastOutput")->trigger();
    std::vector<std::string> proposed;
    const auto messagesBefore = f.Messages().size();
    f.Window->SetServerExportChooser([&](std::string& server, std::string& name, bool& replace) {
        proposed = {server, name, replace ? "replace" : "keep"};
        return false;  // cancelled: nothing happens
    });
    f.Action("actSaveToResultServer")->trigger();
    EXPECT_EQ(proposed, (std::vector<std::string>{"postgresql://", "p : c1", "keep"}));
    EXPECT_EQ(f.Messages().size(), messagesBefore);

    // What the server (here: the connection text) refuses is shown as an export error.
    f.Window->SetServerExportChooser([&](std::string& server, std::string& name, bool& replace) {
        server = "postgresql://ana:secret@db.example/results";
        name = "2010";
        replace = true;
        return true;
    });
    f.Action("actSaveToResultServer")->trigger();
    EXPECT_EQ(
        f.Messages().back(),
        "An error occurred while exporting to the MivoStudio db\r\nThe connection text of the result server "
        "holds a password. Passwords are not taken from connection texts, settings or command lines: put "
        "it in the PostgreSQL password file (~/.pgpass, or the file named by PGPASSFILE) or use a service "
        "file (PGSERVICEFILE).");
    // The next dialog proposes the server used last.
    f.Window->SetServerExportChooser([&](std::string& server, std::string&, bool&) {
        proposed = {server};
        return false;
    });
    f.Action("actSaveToResultServer")->trigger();
    EXPECT_EQ(proposed, std::vector<std::string>{"postgresql://ana:secret@db.example/results"});
}

TEST(ViewerWindow, StartMivoStudioAsksToExportThenStartsTheExplorer) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenLastOutput")->trigger();
    const std::string studio = f.Dir.Write("bin/studio/MivoStudio", "#!/bin/sh\n");

    f.Platform.PushAnswer(mrNo);
    f.Action("actStartMivoStudio")->trigger();
    auto messages = f.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2],
              "Do you want to export the currently opened Output File to MivoStudio?");
    EXPECT_EQ(messages.back(), "Note that MivoStudio might display data from an earlier Output File!");
    EXPECT_EQ(f.Platform.StartedPrograms(), std::vector<std::string>{studio});
    SqliteDatabase db(f.ResultDb, SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_FALSE(db.HasTableOrView("VALUES"));

    std::remove(studio.c_str());
    f.Platform.PushAnswer(mrYes);
    f.Action("actStartMivoStudio")->trigger();
    EXPECT_TRUE(db.HasTableOrView("VALUES"));
    EXPECT_EQ(f.Messages().back(), "Cannot find the MivoStudio Executable: \"" + studio +
                                       "\"\n\rPlease enter the correct file name in the " +
                                       f.Window->Session().Paths().MainIniFileName +
                                       " file, Section [Setup] and restart this software.");
}

TEST(ViewerWindow, ToolsOpenTheFolderAndTheFileAndNameTheOfficeVersion) {
    ViewerWindowFixture f(SampleRows());
    f.Action("actOpenOutputFolder")->trigger();
    f.Action("actOpenCsvFile")->trigger();
    f.Action("actGetOfficeVersion")->trigger();
    const auto messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u);  // the last output exists: both open without a message
    EXPECT_EQ(messages[0], TViewerSession::OfficeVersionText());
    EXPECT_EQ(f.Platform.Messages()[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(f.Platform.OpenedDocuments(),
              (std::vector<std::string>{ExtractFilePath(f.OutputFile), f.OutputFile}));
}

}  // namespace
}  // namespace mivo::test
