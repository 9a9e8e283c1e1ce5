// An import changes the configured database completely or not at all: a report that cannot be
// written, a file that would empty a table, a file of which no row passes, a value that is not a
// finite number, a database left with a hot journal by a killed import.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/Error.h"
#include "common/IniFile.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/InstallationCheck.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/NewInstallation.h"
#include "core/dataimport/TableExport.h"
#include "core/dataimport/TableImport.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

// Header of the CROPS files written here; these three columns suffice for an import, LAI being
// optional.
const char* const kCropsHeader = "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_ID\n";

/// A row's message ends with what is wrong (it may begin with the row's key).
::testing::AssertionResult EndsWith(const std::string& message, const std::string& end) {
    // The size test comes first: with a shorter message, message.size() - end.size() would wrap
    // around as an unsigned value.
    if (message.size() >= end.size() && message.compare(message.size() - end.size(), end.size(), end) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << message << "\" does not end with \"" << end << "\"";
}

class ImportSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layout = CreateNewInstallation(dir.File("inst"), false);
        // Every test starts with CROPS holding "1 Wheat, 2 Maize"; Auto mode writes here because
        // the new table is empty.
        ASSERT_TRUE(Import(dir.Write("first.csv", std::string(kCropsHeader) + "1,Wheat,10\n2,Maize,11\n"),
                           TImportOptions::TMode::Auto)
                        .Written);
    }
    // Every import in this file goes to CROPS of the fixture's installation.
    TImportOptions Options(const std::string& file, TImportOptions::TMode mode) const {
        TImportOptions options;
        options.Folder = layout.Folder;
        options.Table = "CROPS";
        options.File = file;
        options.Mode = mode;
        return options;
    }
    TImportResult Import(const std::string& file, TImportOptions::TMode mode) const {
        return ImportTable(Options(file, mode));
    }
    std::string Crops(const std::string& database = "") const {
        // An empty argument reads the fixture's MIVO database; a path reads a copy instead.
        SqliteDatabase db(database.empty() ? layout.MivoDatabase : database,
                          SqliteDatabase::OpenMode::ReadOnly);
        // group_concat gives NULL for an empty table, which value_or turns into "", the expected
        // text after emptying.
        return db
            .QueryText(
                "SELECT group_concat(APPLICATION_CROP_ID || ' ' || APPLICATION_CROP_NAME, ', ') FROM CROPS")
            .value_or("");
    }

    test::TempDir dir;
    demo::TInstallationLayout layout;
};

TEST_F(ImportSafetyTest, AReportThatCannotBeWrittenFailsTheImportBeforeAnyRowIsCommitted) {
    // The whole file's bytes, so the comparison below catches any write, not just changed rows.
    const std::string before = test::ReadFile(layout.MivoDatabase);
    TImportOptions options = Options(dir.Write("new.csv", std::string(kCropsHeader) + "3,Barley,12\n"),
                                     TImportOptions::TMode::Replace);
    // The report's folder does not exist; the import must fail on it before it touches the
    // database.
    options.ReportFile = dir.File("missing/r.csv");
    EXPECT_THROW_MSG(ImportTable(options), EMivoError,
                     "Cannot write \"" + options.ReportFile + "\": the folder " + dir.File("missing") +
                         " does not exist.");
    EXPECT_EQ(test::ReadFile(layout.MivoDatabase), before);
    options.ReportFile = dir.File("r.csv");
    // With a writable report the same import goes through; it had no problems, so the report holds
    // only its header.
    EXPECT_TRUE(ImportTable(options).Written);
    EXPECT_EQ(Crops(), "3 Barley");
    EXPECT_EQ(test::ReadFile(options.ReportFile), "file,line,column,value,rule,problem,severity\n");
}

TEST_F(ImportSafetyTest, NothingReplacesATableUnlessSomeRowPassesOrEmptyingIsAsked) {
    // Each case replaces CROPS; Written must be true exactly when the table no longer holds the
    // setup's two rows. A blank line and a line of empty fields count as no rows even with
    // SkipInvalid; in "every row invalid", x is not a whole number and 4,b, lacks the required
    // focus id, so nothing passes and the old rows stay.
    const struct {
        const char* Name;
        std::string Text;
        bool SkipInvalid, AllowEmpty;
        std::string Crops;
        const char* Problem;
    } cases[] = {
        {"header only", kCropsHeader, false, false, "1 Wheat, 2 Maize",
         "the file has no rows; replacing with it would empty CROPS (--allow-empty does so)"},
        {"header and blank lines", std::string(kCropsHeader) + "\n,,\n", true, false, "1 Wheat, 2 Maize",
         "the file has no rows; replacing with it would empty CROPS (--allow-empty does so)"},
        {"every row invalid, skipped", std::string(kCropsHeader) + "x,a,10\n4,b,\n", true, false,
         "1 Wheat, 2 Maize", "'x' is not a whole number"},
        {"one row passes, the rest skipped", std::string(kCropsHeader) + "x,a,10\n4,b,12\n", true, false,
         "4 b", "'x' is not a whole number"},
        {"emptying asked", kCropsHeader, false, true, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TImportOptions options = Options(dir.Write("replace.csv", c.Text), TImportOptions::TMode::Replace);
        options.SkipInvalid = c.SkipInvalid;
        options.AllowEmpty = c.AllowEmpty;
        const TImportResult result = ImportTable(options);
        EXPECT_EQ(Crops(), c.Crops);
        EXPECT_EQ(result.Written, c.Crops != "1 Wheat, 2 Maize");
        if (c.Problem) {
            ASSERT_FALSE(result.Report.Problems().empty());
            EXPECT_TRUE(EndsWith(result.Report.Problems()[0].Message, c.Problem));
        }
        // A refused import also reports that the data did not pass.
        if (!result.Written) {
            EXPECT_FALSE(result.Passed);
        }
    }
}

TEST_F(ImportSafetyTest, NonFiniteNumbersOfADatabaseSourceAreRefusedWithLineAndColumn) {
    const std::string source = dir.File("source.sqlite");
    {
        SqliteDatabase db(source, SqliteDatabase::OpenMode::Create);
        // 9e999 exceeds the largest double, so SQLite stores it as +inf, and -9e999 as -inf.
        db.Execute(
            "CREATE TABLE CROPS (APPLICATION_CROP_ID INTEGER, APPLICATION_CROP_NAME TEXT, "
            "FOCUS_INTERCEPTION_CROP_ID INTEGER, LAI REAL);"
            "INSERT INTO CROPS VALUES (5, 'Rye', 10, 2.5), (6, 'Oats', 10, 9e999), (7, 'Hops', 10, -9e999);");
    }
    const TImportResult result = Import(source, TImportOptions::TMode::Replace);
    EXPECT_FALSE(result.Written);
    // Both infinite values are errors; Line counts the table's rows from 1 (Oats row 2, Hops row
    // 3), and File names the database file and its table.
    ASSERT_EQ(result.Report.Errors(), 2) << result.Text();
    EXPECT_EQ(result.Report.Problems()[0].File, "source.sqlite table CROPS");
    EXPECT_EQ(result.Report.Problems()[0].Line, 2);
    EXPECT_EQ(result.Report.Problems()[0].Column, "LAI");
    EXPECT_EQ(result.Report.Problems()[0].Value, "inf");
    EXPECT_TRUE(EndsWith(result.Report.Problems()[0].Message, "'inf' is not a finite number"));
    EXPECT_EQ(result.Report.Problems()[1].Line, 3);
    EXPECT_EQ(result.Report.Problems()[1].Value, "-inf");
    EXPECT_TRUE(EndsWith(result.Report.Problems()[1].Message, "'-inf' is not a finite number"));
    // One bad row refuses the whole replace: the setup's rows stay.
    EXPECT_EQ(Crops(), "1 Wheat, 2 Maize");
}

/// A copy of a database beside the real one is never picked; the configuration decides.
TEST_F(ImportSafetyTest, ImportCheckAndExportUseTheConfiguredDatabasesOnly) {
    // A backup that sorts before the real file, and an older copy named in no configuration.
    fs::copy_file(layout.MivoDatabase, layout.Folder + "databases/MIVO_aaa_backup.sqlite");
    // The MIVO backup sorts before the real file by name, and the USAGE copy is named by no
    // configuration; neither may be picked.
    fs::copy_file(layout.UsageDatabase, layout.Folder + "databases/USAGE_backup.sqlite");
    const TImportResult imported = Import(dir.Write("new.csv", std::string(kCropsHeader) + "3,Barley,12\n"),
                                          TImportOptions::TMode::Replace);
    ASSERT_TRUE(imported.Written);
    // One warning for each copy lying beside the configured databases.
    EXPECT_EQ(imported.Report.Warnings(), 2) << imported.Text();
    EXPECT_EQ(Crops(), "3 Barley");
    // The import changed only the configured database; the backup keeps the setup's rows.
    EXPECT_EQ(Crops(layout.Folder + "databases/MIVO_aaa_backup.sqlite"), "1 Wheat, 2 Maize");
    TInstallationDatabases databases(layout.Folder);
    EXPECT_TRUE(databases.Problems().empty());
    ASSERT_EQ(databases.Warnings().size(), 2u);
    EXPECT_EQ(databases.Warnings()[1],
              layout.Folder +
                  "databases/USAGE_backup.sqlite also holds a usage database; it is not used: the "
                  "configuration names " +
                  layout.UsageDatabase + ".");
    bool warned = false;
    const TValidationReport check = CheckInstallation(layout.Folder);
    for (const TValidationProblem& p : check.Problems())
        warned = warned || (p.Warning && p.Message == databases.Warnings()[1]);
    EXPECT_TRUE(warned);

    // The configuration may name a database anywhere; export and import then use that one.
    const std::string elsewhere = dir.File("elsewhere.sqlite");
    // This copy holds the two old rows while the configured database now holds one, so an export
    // of 2 rows shows that the configured path was read.
    fs::copy_file(layout.Folder + "databases/MIVO_aaa_backup.sqlite", elsewhere);
    IniFile ini(layout.ConfigurationFile);
    ini.Set(TInstallationDatabases::kSection, "MivoDbFileName", elsewhere);
    ini.Save();
    EXPECT_EQ(ExportTable(layout.Folder, "CROPS", dir.File("crops.csv")), 2);
    // A relative name counts from the installation folder, as the message shows; the file does not
    // exist, so export fails and one problem is listed.
    ini.Set(TInstallationDatabases::kSection, "MivoDbFileName", "databases/none.sqlite");
    ini.Save();
    EXPECT_THROW_MSG(ExportTable(layout.Folder, "CROPS", dir.File("crops.csv")), EMivoError,
                     "The installation " + layout.Folder + " has no MIVO database.");
    ASSERT_EQ(TInstallationDatabases(layout.Folder).Problems().size(), 1u);
    EXPECT_EQ(TInstallationDatabases(layout.Folder).Problems()[0],
              "No MIVO database: " + layout.Folder +
                  "databases/none.sqlite, named by [ReferenceDatabases] "
                  "MivoDbFileName of " +
                  layout.ConfigurationFile + ", does not exist.");
}

/// A writer killed in the middle of its transaction leaves a hot journal; the next reader rolls it
/// back instead of refusing the database.
TEST_F(ImportSafetyTest, ADatabaseLeftWithAHotJournalIsRolledBackOnTheNextOpen) {
    // The contents before the killed write, compared once the journal has been rolled back.
    const std::string before = Crops();
    // The writer runs in a child process so that it can die with its transaction open while this
    // process goes on.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A small page cache makes the writer spill changed pages into the database file before
        // it commits, as a large import does.
        SqliteDatabase db(layout.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        // With a cache of two pages the changed pages cannot all stay in memory, so SQLite writes
        // some into the database file before commit and keeps the original pages in the rollback
        // journal.
        db.Execute("PRAGMA cache_size = 2; BEGIN; DELETE FROM CROPS;");
        // 2000 rows of over 200 bytes each fill hundreds of pages, far more than the cache.
        for (int i = 0; i < 2000; ++i)
            db.Execute(
                "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID) "
                "VALUES (" +
                std::to_string(100 + i) + ", '" + std::string(200, 'x') + "', 1)");
        // _exit ends the process without destructors, so the database is never closed; the
        // operating system drops its locks and the journal is left hot.
        _exit(0);  // killed: no commit, no rollback
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The journal's presence shows that the database file was changed without a commit.
    ASSERT_TRUE(fs::exists(layout.MivoDatabase + "-journal"));

    // A read-only reader comes first, as `mivo check` and `export-table` do.
    EXPECT_EQ(ExportTable(layout.Folder, "CROPS", dir.File("crops.csv")), 2);
    EXPECT_EQ(Crops(), before);
    // A write after the recovery appends to the restored rows.
    EXPECT_TRUE(Import(dir.Write("new.csv", std::string(kCropsHeader) + "3,Barley,12\n"),
                       TImportOptions::TMode::Append)
                    .Written);
    EXPECT_EQ(Crops(), before + ", 3 Barley");
}

}  // namespace
}  // namespace mivo
