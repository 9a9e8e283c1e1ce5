/*
 * Builds the setting for viewer window tests. A global gtest environment creates the one
 * QApplication before any test and destroys it after all tests. The fixture writes a program
 * folder, a data folder with the output CSV, its metadata and a session file naming that CSV, and
 * a small result database in a temporary folder. It then opens TfrmMain on that folder. The
 * scripted platform is registered globally for the fixture's lifetime and records every message.
 */
#include "ViewerWindowFixture.h"

#include <cstdlib>

#include <QAction>

#include "common/Locale.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo::test {

namespace {

// Widgets need an application object; it is made once, before the first test runs.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // A platform already set in the environment is kept; offscreen lets the tests run without
        // a display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, because QApplication keeps using argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "test_gui_outputviewer";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialization; gtest owns the environment and calls SetUp before the
// first test.
[[maybe_unused]] auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::string ViewerOutputFile(const std::vector<ViewerRow>& rows, char separator) {
    // Every row on a grid cell of its own, numbers with the locale's decimal separator.
    std::vector<ViewerRow> numbered = rows;
    // Row i gets grid cell 100 + i, so five rows get "100" through "104".
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].GridCell = std::to_string(100 + i);
    return OutputFile(numbered, separator, GetLocaleSeparators().Decimal);
}

std::vector<ViewerRow> SampleRows() {
    std::vector<ViewerRow> rows;
    // Fields not set here keep the OutputRow defaults, and the later rows copy them.
    ViewerRow abcStart;
    abcStart.Area = 1500;
    abcStart.Values = {{"algae_acute_standing", 10}, {"groundwater", 4}};
    abcStart.Status = {{"algae_acute_standing", 1}, {"groundwater", 5}};
    rows.push_back(abcStart);
    ViewerRow abcEnd = abcStart;
    abcEnd.Year = "2005";
    abcEnd.Area = 500;
    abcEnd.Values = {{"algae_acute_standing", 2.5}, {"groundwater", 1}};
    // The groundwater value 1 stays, but groundwater has no status entry in this row.
    abcEnd.Status = {{"algae_acute_standing", 2}};
    rows.push_back(abcEnd);
    ViewerRow abcOther = abcStart;
    // 2003 lies between StartYear 2000 and EndYear 2005 of the metadata.
    abcOther.Year = "2003";
    rows.push_back(abcOther);
    ViewerRow xyz;
    xyz.Compound = "Xyz";
    // CompoundID 2 matches the second entry of CompoundIDs in the metadata.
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
    // Dialogs are not shown; their texts are kept for Messages().
    Platform.SetQuiet(true);
    Platform.SetRecordOnly(true);
    SetPlatform(&Platform);
    // Close requests of an export stay inside the test: a result explorer the user runs is not asked.
    ::setenv("XDG_RUNTIME_DIR", Dir.Path().c_str(), 1);
    // The data folder is an absolute path in the temp folder, and the studio entries are relative
    // names under bin.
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
    // The session names this output file as the last one, so the window starts on it.
    Dir.Write("data/MivoSession.ini", "[LastSession]\r\nOutputFileName=" + OutputFile + "\r\n");
    ResultDb = Dir.File("bin/studio/mivostudio.sqlite");
    Dir.Write("bin/studio/.keep", "");
    {
        // The block ends the database object before the window opens the file.
        SqliteDatabase db(ResultDb, SqliteDatabase::OpenMode::Create);
        // Two version rows with sequence numbers 1 and 2, and one client query, GetIndicators,
        // with no parameters.
        db.Execute(
            "CREATE TABLE [Sys$DataVersion] (sequenceno INTEGER, version TEXT);"
            "INSERT INTO [Sys$DataVersion] VALUES (1, 'first'), (2, 'latest');"
            "CREATE TABLE [SYS$CLIENTQUERIES] (Identifier TEXT, ParamCount INTEGER, SQL_Text TEXT);"
            "INSERT INTO [SYS$CLIENTQUERIES] VALUES ('GetIndicators', 0, 'SELECT 1');");
    }
    Window = std::make_unique<TfrmMain>(TViewerSession::Start(Dir.File("bin"), arguments));
    Window->show();
}

ViewerWindowFixture::~ViewerWindowFixture() {
    // The window goes first, so messages raised while it closes still reach the scripted platform.
    Window.reset();
    SetPlatform(nullptr);
}

QAction* ViewerWindowFixture::Action(const char* name) const {
    // Matches by object name; gives nullptr when the window has no such action.
    return Window->findChild<QAction*>(QString::fromLatin1(name));
}

std::vector<std::string> ViewerWindowFixture::Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : Platform.Messages())
        texts.push_back(message.Text);
    return texts;
}

}  // namespace mivo::test
