#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "OutputFileFixture.h"
#include "common/FileUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ResultDatabaseExporter.h"

namespace mivo::test {
namespace {

/// A console platform with a scripted process list.
class ProcessPlatform : public ConsolePlatform {
  public:
    ProcessPlatform() {
        SetQuiet(true);
        SetRecordOnly(true);
        SetPlatform(this);
    }
    ~ProcessPlatform() override { SetPlatform(nullptr); }
    std::vector<ProcessInfo> ListProcesses() override { return running; }
    bool TerminateProcess(int pid) override {
        terminated.push_back(pid);
        std::erase_if(running, [&](const ProcessInfo& p) { return p.Pid == pid; });
        return true;
    }
    std::vector<ProcessInfo> running;
    std::vector<int> terminated;
};

std::vector<std::string> Texts(const ConsolePlatform& platform) {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages())
        texts.push_back(m.Text);
    return texts;
}

std::vector<std::string> Columns(SqliteDatabase& db, const std::string& table) {
    std::vector<std::string> columns;
    auto q = db.Prepare("SELECT name || ' ' || type FROM pragma_table_info(?) ORDER BY cid;");
    q.Bind(1, table);
    while (q.Step())
        columns.push_back(q.GetText(0));
    return columns;
}

OutputRow Row(const std::string& compound) {
    OutputRow row;
    row.Compound = compound;
    return row;
}

void CreateResultDatabase(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SqliteDatabase db(path, SqliteDatabase::OpenMode::Create);
    db.Execute(
        "CREATE TABLE [Sys$DataVersion] (sequenceno INTEGER, version TEXT);"
        "INSERT INTO [Sys$DataVersion] VALUES (1, 'first'), (2, 'latest');"
        "CREATE TABLE [SYS$CLIENTQUERIES] (name TEXT, sql TEXT);"
        "INSERT INTO [SYS$CLIENTQUERIES] VALUES ('GetIndicators', 'SELECT 1');");
}

TEST(ResultDatabaseExport, ExportingTwiceLeavesOneTableWithTheSecondFilesRows) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    CreateResultDatabase(resultDb);

    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("First"), Row("First")}), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());
    OutputRow second = Row("Second");
    second.FloweringWeeds = true;
    ASSERT_EQ(f.Load("p_c2_2000_2005", {second}, "p", "c2"), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());

    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'values';").value_or(-1), 1);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [VALUES];").value_or(-1), 1);
    EXPECT_EQ(db.QueryText("SELECT Compound FROM [VALUES];").value_or(""), "Second");
    EXPECT_EQ(db.QueryInt("SELECT FloweringWeedsInCrop FROM [VALUES];").value_or(-1), 1);
    // Same columns in the same order with the same types as the temporary table.
    const auto exported = Columns(db, "VALUES");
    EXPECT_EQ(exported, Columns(*f.Session->Database(), "Values"));
    EXPECT_EQ(exported.at(6), "Year TEXT(10)");
    EXPECT_EQ(exported.at(9), "CompoundID FLOAT");
    // The latest version row carries the stamp; the rest of the database is untouched.
    const std::string stamp =
        db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 2;").value_or("");
    EXPECT_EQ(stamp, "p : c2 (" + f.Session->FileDate() + ")");
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(p : c2 \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))"))) << stamp;
    EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion] WHERE sequenceno = 1;").value_or(""),
              "first");
    EXPECT_EQ(db.QueryText("SELECT sql FROM [SYS$CLIENTQUERIES];").value_or(""), "SELECT 1");
    EXPECT_FALSE(FileExists(resultDb + "x"));

    EXPECT_EQ(Texts(platform),
              (std::vector<std::string>{"Ready exporting to MivoStudio!\n\rFile: " + resultDb,
                                        "Ready exporting to MivoStudio!\n\rFile: " + resultDb}));
}

TEST(ResultDatabaseExport, AMissingResultDatabaseIsCreatedWithItsVersionRow) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    ASSERT_FALSE(FileExists(resultDb));
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    ASSERT_TRUE(f.Session->SaveToMivoStudio());
    SqliteDatabase db(resultDb, SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [VALUES];").value_or(-1), 1);
    EXPECT_EQ(db.QueryText("SELECT version FROM [Sys$DataVersion];").value_or(""), f.Session->VersionStamp());
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [Sys$DataVersion];").value_or(-1), 1);
}

TEST(ResultDatabaseExport, RunningResultExplorersAreEndedFirst) {
    ViewerFixture f;
    ProcessPlatform platform;
    platform.running = {{11, "MivoStudio"}, {12, "bash"}, {13, "mivostudio"}};
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    struct Recorder : IViewerProgress {
        void Show(const TProgressInfo& info) override {
            mainTexts.push_back(info.MainText + "|" + info.SubText);
        }
        void Hide() override {}
        std::vector<std::string> mainTexts;
    } progress;
    ASSERT_TRUE(f.Session->SaveToMivoStudio(&progress));
    EXPECT_EQ(platform.terminated, (std::vector<int>{11, 13}));
    ASSERT_FALSE(progress.mainTexts.empty());
    EXPECT_EQ(progress.mainTexts.front(), "Closing existing MivoStudio Windows..|");
    EXPECT_TRUE(std::count(progress.mainTexts.begin(), progress.mainTexts.end(),
                           "Exporting to MivoStudio|Cleaning up and compacting database.."));
}

TEST(ResultDatabaseExport, ErrorsAreShownAndTheReadyNoticeFollows) {
    ViewerFixture f;
    ProcessPlatform platform;
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    EXPECT_EQ(Texts(platform), std::vector<std::string>{"Please open a csv file first!"});
    platform.ClearMessages();

    const auto resultDb = f.Session->Paths().MivoStudioDatabaseFileName;
    f.Dir.Write("bin/studio/mivostudio.sqlite", std::string(4096, 'x'));  // not a database
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);
    EXPECT_FALSE(f.Session->SaveToMivoStudio());
    // The file does not even connect: one export error, then the notice.
    const auto texts = Texts(platform);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("An error occurred while exporting to the MivoStudio db\r\n", 0), 0u)
        << texts[0];
    EXPECT_NE(texts[0].find("file is not a database"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "Ready exporting to MivoStudio!\n\rFile: " + resultDb);
    EXPECT_EQ(ReadFile(resultDb), std::string(4096, 'x'));
}

TEST(ResultDatabaseExport, StartMivoStudio) {
    ViewerFixture f;
    ProcessPlatform platform;
    const auto program = f.Session->Paths().MivoStudioExecutableFileName;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A")}), TLoadOutcome::Loaded);

    // Declined export, program missing.
    platform.PushAnswer(mrNo);
    f.Session->StartMivoStudio();
    EXPECT_EQ(Texts(platform), (std::vector<std::string>{
                                   "Do you want to export the currently opened Output File to MivoStudio?",
                                   "Note that MivoStudio might display data from an earlier Output File!",
                                   "Cannot find the MivoStudio Executable: \"" + program +
                                       "\"\n\rPlease enter the correct file name in the " +
                                       f.Session->Paths().MainIniFileName +
                                       " file, Section [Setup] and restart this software."}));
    EXPECT_FALSE(FileExists(f.Session->Paths().MivoStudioDatabaseFileName));

    // Accepted export, program present: exported, then started without arguments.
    platform.ClearMessages();
    f.Dir.Write("bin/studio/MivoStudio", "#!/bin/sh\n");
    platform.PushAnswer(mrYes);
    f.Session->StartMivoStudio();
    EXPECT_TRUE(FileExists(f.Session->Paths().MivoStudioDatabaseFileName));
    EXPECT_EQ(platform.StartedPrograms().size(), 1u);
    EXPECT_EQ(Texts(platform).back(),
              "Ready exporting to MivoStudio!\n\rFile: " + f.Session->Paths().MivoStudioDatabaseFileName);
}

TEST(ResultDatabaseExport, CompactingReplacesTheFileAndFailsCleanly) {
    TempDir dir;
    const auto path = dir.File("r.sqlite");
    CreateResultDatabase(path);
    {
        SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadWrite);
        db.Execute(
            "CREATE TABLE big (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
            "i < 2000) INSERT INTO big SELECT hex(randomblob(100)) FROM n; DROP TABLE big;");
    }
    const auto before = FileSize(path);
    EXPECT_TRUE(TResultDatabaseExporter::CompactDatabase(path));
    EXPECT_LT(FileSize(path), before);
    EXPECT_FALSE(FileExists(path + "x"));
    EXPECT_FALSE(TResultDatabaseExporter::CompactDatabase(dir.File("absent.sqlite")));
}

}  // namespace
}  // namespace mivo::test
