#include "ViewerWindowFixture.h"

#include <cstdlib>

#include <QAction>

#include "common/Locale.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/CompoundReport.h"

namespace mivo::test {

namespace {

// Widgets need an application object; it is made once, before the first test runs.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_gui_outputviewer";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

const char* const kFixed[] = {"GridCell",
                              "X_map",
                              "Y_map",
                              "NUTS0",
                              "NUTS1",
                              "ApplicationID",
                              "Year",
                              "Month",
                              "DayNr",
                              "CompoundID",
                              "Compound",
                              "ChemicalClass",
                              "ChemicalUse",
                              "ApplicationCrop",
                              "MivoCrop",
                              "ApplicationRate_kgai_ha",
                              "NrOfApplicationEvents",
                              "ApplicationInterval_d",
                              "AreaTreatedPerGridcell_ha",
                              "MethodOfApplication",
                              "Formulation",
                              "BufferStripWidth_m",
                              "DriftMitigationFactor",
                              "FieldMarginWidth_m",
                              "FloweringWeedsInCrop"};

std::string Number(double value) {
    std::string text = std::to_string(value);
    const char decimal = GetLocaleSeparators().Decimal;
    for (auto& c : text) {
        if (c == '.')
            c = decimal;
    }
    return text;
}

}  // namespace

std::string ViewerOutputFile(const std::vector<ViewerRow>& rows, char separator) {
    const std::string s(1, separator);
    std::string text;
    for (const char* name : kFixed)
        text += std::string(name) + s;
    text += "WP7-AQ";
    for (const auto& name : TCompoundReportBuilder::IndicatorNames())
        text += s + name + s + "STATUS_" + name;
    text += "\r\n";
    int cell = 100;
    for (const auto& row : rows) {
        text += std::to_string(cell++) + s + "3500" + s + "2800" + s + "\"NL\"" + s + "\"NL1\"" + s + "7" +
                s + "\"" + row.Year + "\"" + s + "\"" + row.Year + "-03\"" + s + "70" + s +
                std::to_string(row.CompoundID) + s + "\"" + row.Compound + "\"" + s + "\"undefined\"" + s +
                "\"herbicide\"" + s + "\"wheat\"" + s + "\"cereals\"" + s + Number(0.5) + s + "1" + s + "0" +
                s + Number(row.Area) + s + "\"SP\"" + s + "\"EC\"" + s + "0" + s + "0" + s + "0" + s +
                "False" + s + "-9999";
        for (const auto& name : TCompoundReportBuilder::IndicatorNames()) {
            auto value = row.Values.find(name);
            auto status = row.Status.find(name);
            text += s + Number(value == row.Values.end() ? 0.0 : value->second);
            text += s + std::to_string(status == row.Status.end() ? 0 : status->second);
        }
        text += "\r\n";
    }
    return text;
}

std::vector<ViewerRow> SampleRows() {
    std::vector<ViewerRow> rows;
    ViewerRow abcStart;
    abcStart.Area = 1500;
    abcStart.Values = {{"algae_acute_standing", 10}, {"groundwater", 4}};
    abcStart.Status = {{"algae_acute_standing", 1}, {"groundwater", 5}};
    rows.push_back(abcStart);
    ViewerRow abcEnd = abcStart;
    abcEnd.Year = "2005";
    abcEnd.Area = 500;
    abcEnd.Values = {{"algae_acute_standing", 2.5}, {"groundwater", 1}};
    abcEnd.Status = {{"algae_acute_standing", 2}};
    rows.push_back(abcEnd);
    ViewerRow abcOther = abcStart;
    abcOther.Year = "2003";
    rows.push_back(abcOther);
    ViewerRow xyz;
    xyz.Compound = "Xyz";
    xyz.CompoundID = 2;
    xyz.Area = 20;
    xyz.Values = {{"algae_acute_standing", 7}};
    rows.push_back(xyz);
    ViewerRow xyzEnd = xyz;
    xyzEnd.Year = "2005";
    xyzEnd.Area = 30;
    rows.push_back(xyzEnd);
    return rows;
}

ViewerWindowFixture::ViewerWindowFixture(const std::vector<ViewerRow>& rows,
                                         std::vector<std::string> arguments) {
    Platform.SetQuiet(true);
    Platform.SetRecordOnly(true);
    SetPlatform(&Platform);
    Dir.Write("bin/Mivo2010.ini",
              "[Setup]\r\nMivoDataFolder=" + Dir.File("data") +
                  "\r\nMivoStudioExeFolder=studio\r\nMivoStudioFileName=MivoStudio\r\n"
                  "MivoStudioDataFolder=studio\r\nMivoStudioDatabaseName=mivostudio.sqlite\r\n");
    OutputFile =
        Dir.Write("data/output/P1_case1_2000-2005.csv", ViewerOutputFile(rows, GetLocaleSeparators().List));
    Dir.Write(
        "data/output/P1_case1_2000-2005_meta.txt",
        "[MIVOSoftware]\r\nMivoVersion=Mivo [Version: 1.0.0 - 1]\r\n[CaseDescription]\r\nProject=p\r\n"
        "Case=c1\r\n[CaseDatabases]\r\ndbMIVO=/data/db/mivo.sqlite\r\ndbCOMPOUND=/data/db/compound.sqlite\r\n"
        "dbUSAGE=/data/db/usage.sqlite\r\n[CaseDefinition]\r\nStartYear=2000\r\nEndYear=2005\r\n"
        "RegionIDs=\"NL1\"\r\nCompoundIDs=1,2\r\nCropIDs=3\r\n");
    Dir.Write("data/MivoSession.ini", "[LastSession]\r\nOutputFileName=" + OutputFile + "\r\n");
    ResultDb = Dir.File("bin/studio/mivostudio.sqlite");
    Dir.Write("bin/studio/.keep", "");
    {
        SqliteDatabase db(ResultDb, SqliteDatabase::OpenMode::Create);
        db.Execute(
            "CREATE TABLE [Sys$DataVersion] (sequenceno INTEGER, version TEXT);"
            "INSERT INTO [Sys$DataVersion] VALUES (1, 'first'), (2, 'latest');");
    }
    Window = std::make_unique<TfrmMain>(TViewerSession::Start(Dir.File("bin"), arguments));
    Window->show();
}

ViewerWindowFixture::~ViewerWindowFixture() {
    Window.reset();
    SetPlatform(nullptr);
}

QAction* ViewerWindowFixture::Action(const char* name) const {
    return Window->findChild<QAction*>(QString::fromLatin1(name));
}

std::vector<std::string> ViewerWindowFixture::Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : Platform.Messages())
        texts.push_back(message.Text);
    return texts;
}

}  // namespace mivo::test
