/*
 * Tests table import against a demo installation built once for the whole suite. Each case exports
 * a demo table to CSV and takes its header and first row. It breaks one field, or repeats the key,
 * and imports the result. It then checks the single problem reported and that the database file is
 * byte for byte unchanged. Rows that a run only leaves out are imported into a copy of the demo:
 * one warning each, and the rows are still written. Update mode, also run on a copy, refuses a
 * file with unknown or repeated keys. Otherwise it changes only the named column of the rows it
 * finds by key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/TableExport.h"
#include "core/dataimport/TableImport.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

/// The fields of one CSV line (quotes honoured).
std::vector<std::string> SplitCsv(const std::string& line) {
    // Starts with one empty field, so a line without commas gives one field. A doubled quote
    // inside quotes adds one quote; every other quote stays in the field, so "3,5" comes back with
    // its quotes.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += '"', ++i;
        else if (c == '"')
            quoted = !quoted, fields.back() += c;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Adds no quoting: each field goes back as it is, so a value written with its quotes stays one
// field.
std::string JoinCsv(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + fields[i];
    return line;
}

/// One demo installation for the suite; no case may change it.
class BadRowTest : public ::testing::Test {
  protected:
    // The installation is shared by every case, so cases that import and write use a copy of its
    // folder.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        demo::TDemoOptions options;
        options.Folder = dir_->File("demo");
        summary_ = std::make_unique<demo::TDemoSummary>(demo::CreateDemoInstallation(options));
    }
    static void TearDownTestSuite() {
        summary_.reset();
        dir_.reset();
    }

    /// Header and first row of the demo's table, as exported.
    static std::pair<std::vector<std::string>, std::vector<std::string>> FirstRow(const std::string& table) {
        // The export is kept under the table's name in dir_, so each table is exported once per
        // suite.
        const std::string file = dir_->File(table + ".csv");
        if (!std::filesystem::exists(file))
            ExportTable(summary_->Folder, table, file);
        std::istringstream in(test::ReadFile(file));
        std::string header, row;
        std::getline(in, header);
        std::getline(in, row);
        return {SplitCsv(header), SplitCsv(row)};
    }

    static std::unique_ptr<test::TempDir> dir_;
    static std::unique_ptr<demo::TDemoSummary> summary_;
};

std::unique_ptr<test::TempDir> BadRowTest::dir_;
std::unique_ptr<demo::TDemoSummary> BadRowTest::summary_;

TEST_F(BadRowTest, EachBrokenRuleGivesItsReportLineAndWritesNothing) {
    const struct {
        const char* Table;
        const char* Column;
        const char* Value;  ///< nullptr: the row is repeated (a duplicate key)
        const char* Rule;
        const char* Message;
    } cases[] = {
        {"CROPS", "APPLICATION_CROP_ID", "1 a", "a whole number", "'1 a' is not a whole number"},
        {"CROPS", "FOCUS_INTERCEPTION_CROP_ID", "", "a value is required", "no value"},
        {"CROPS", "INTERCEPTION_MIN", "1.5", "0 to 1", "1.5 is outside 0 to 1"},
        {"CROPS", "LAI", "\"3,5\"", "a number", "'3,5' is not a number; --decimal-comma reads it as 3.5"},
        {"CROPS", "FALLOW_STAGE", "maybe", "yes or no (1 or 0)", "'maybe' is not a yes/no value"},
        {"CROPS", "APPLICATION_CROP_ID", nullptr, "a unique key", "the key '1' is already on line 2"},
        {"CROP_CALENDAR", "HARVEST_DAY", "367", "0 to 366", "367 is outside 0 to 366"},
        {"GRIDCELLS_10K", "SOILTEXTURECLASS", "9", "0 to 8", "9 is outside 0 to 8"},
        {"GRIDCELLS_10K", "HYDROSOILGROUP", "5", "1 to 4", "5 is outside 1 to 4"},
        {"GRIDCELLS_10K", "SOIL_PH", "14.5", "0 to 14", "14.5 is outside 0 to 14"},
        {"GRIDCELLS_10K", "OC_TOPSOIL_PCT", "101", "0 to 100", "101 is outside 0 to 100"},
        {"GRIDCELLS_10K", "PRECIP_JUL_mm", "-3", "at least 0", "-3 is outside at least 0"},
        {"TER_BIRDS_ASS", "SEEDS", "120", "0 to 100", "120 is outside 0 to 100"},
        {"TER_PARAMETERS", "Perc_Dry_Soil", "-1", "0 to 100", "-1 is outside 0 to 100"},
        {"COMPOUNDS", "COMPOUND_ID", "C12", "a whole number", "'C12' is not a whole number"},
        {"APPLICATIONS", "APPLICATION_DATE", "2009-13-01", "a date (yyyy-mm-dd)",
         "'2009-13-01' is not a date"},
        {"APPLICATIONS", "YEAR", "", "a value is required", "no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + c.Column + " " + (c.Value ? c.Value : "(repeated row)"));
        auto [header, row] = FirstRow(c.Table);
        std::string text = JoinCsv(header) + "\n";
        if (c.Value) {
            bool found = false;
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header[i] == c.Column)
                    row[i] = c.Value, found = true;
            ASSERT_TRUE(found);
            text += JoinCsv(row) + "\n";
        } else {
            // The key of the demo's first row, twice.
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header[i] == c.Column)
                    row[i] = "1";
            text += JoinCsv(row) + "\n" + JoinCsv(row) + "\n";
        }
        // COMPOUNDS live in the compound database and APPLICATIONS in the usage database. Every
        // other table here lives in the main database.
        const std::string database = std::string(c.Table) == "COMPOUNDS"      ? summary_->CompoundDatabase
                                     : std::string(c.Table) == "APPLICATIONS" ? summary_->UsageDatabase
                                                                              : summary_->MivoDatabase;
        const std::string before = test::ReadFile(database);
        TImportOptions options;
        options.Folder = summary_->Folder;
        options.Table = c.Table;
        options.File = dir_->Write("bad.csv", text);
        options.Mode = TImportOptions::TMode::Replace;
        const TImportResult result = ImportTable(options);
        EXPECT_FALSE(result.Written);
        EXPECT_FALSE(result.Passed);
        // Exactly one error is expected, so a change that also breaks a second rule fails the
        // case.
        ASSERT_EQ(result.Report.Errors(), 1) << result.Text();
        const TValidationProblem& p = result.Report.Problems().front();
        EXPECT_EQ(p.File, "bad.csv");
        EXPECT_EQ(p.Line, c.Value ? 2 : 3);
        EXPECT_EQ(p.Column, c.Column);
        EXPECT_EQ(p.Rule, c.Rule);
        EXPECT_EQ(p.Message, c.Message);
        EXPECT_EQ(test::ReadFile(database), before);
    }
}

// Each case starts again from the demo's first application row. Replace mode leaves the copy
// holding only that one row afterwards.
TEST_F(BadRowTest, RowsTheRunLeavesOutAreWarningsAndStillWritten) {
    // An application with no events or an unknown compound is left out of a run with a message,
    // as the demo's own defective rows are; the import reports it and writes it.
    const struct {
        const char* Column;
        const char* Value;
        const char* Rule;
    } cases[] = {
        {"NR_OF_APPLICATION_EVENTS", "0", "1 to 100"},
        {"APPLICATION_INTERVAL_d", "400", "0 to 365"},
        {"COMPOUND_ID", "424242", "a COMPOUND_ID of COMPOUNDS"},
        {"METHOD_OF_APPLICATION", "CATAPULT",
         "one of 'DUST', 'GB', 'GI', 'GS', 'GSUP', 'LVM', 'MANUAL', 'MANUP', 'SPRGRH', 'SS' or 'ST'"},
    };
    // The copy keeps these writes away from the shared installation.
    test::TempDir copy;
    std::filesystem::copy(summary_->Folder, copy.File("demo"), std::filesystem::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Column);
        auto [header, row] = FirstRow("APPLICATIONS");
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == c.Column)
                row[i] = c.Value;
        TImportOptions options;
        options.Folder = copy.File("demo");
        options.Table = "APPLICATIONS";
        options.File = copy.Write("one.csv", JoinCsv(header) + "\n" + JoinCsv(row) + "\n");
        options.Mode = TImportOptions::TMode::Replace;
        const TImportResult result = ImportTable(options);
        EXPECT_TRUE(result.Written);
        ASSERT_EQ(result.Report.Warnings(), 1) << result.Text();
        EXPECT_EQ(result.Report.Errors(), 0);
        EXPECT_EQ(result.Report.Problems()[0].Rule, c.Rule);
        EXPECT_EQ(result.Report.Problems()[0].Line, 2);
    }
}

TEST_F(BadRowTest, UpdateChangesTheNamedColumnsOfTheRowsItFindsByKey) {
    test::TempDir copy;
    std::filesystem::copy(summary_->Folder, copy.File("demo"), std::filesystem::copy_options::recursive);
    const std::string grid = copy.File("demo/databases/MIVO_demo.sqlite");
    // Opens the database read-only for each query. A query with no value gives "NULL".
    auto query = [&grid](const std::string& sql) {
        SqliteDatabase db(grid, SqliteDatabase::OpenMode::ReadOnly);
        return db.QueryText(sql).value_or("NULL");
    };
    const std::string first = query("SELECT ID_10K FROM GRIDCELLS_10K ORDER BY rowid LIMIT 1");
    const std::string second = query("SELECT ID_10K FROM GRIDCELLS_10K ORDER BY rowid LIMIT 1 OFFSET 1");
    const std::string cells = query("SELECT COUNT(*) FROM GRIDCELLS_10K");
    // Joins every SLOPE_PCT into one text, so any change to a column the update does not name
    // would show.
    const std::string untouched = query("SELECT group_concat(SLOPE_PCT) FROM GRIDCELLS_10K");
    TImportOptions options;
    options.Folder = copy.File("demo");
    options.Table = "GRIDCELLS_10K";
    options.Mode = TImportOptions::TMode::Update;

    const std::string before = test::ReadFile(grid);
    options.File = copy.Write("bad.csv", "id_10k;soil_ph\n" + first + ";5.5\nnowhere;6\n" + first + ";6\n");
    const TImportResult refused = ImportTable(options);
    EXPECT_FALSE(refused.Written);
    ASSERT_EQ(refused.Report.Errors(), 2) << refused.Text();
    EXPECT_EQ(refused.Report.Problems()[0].Message, "the key 'nowhere' is not in the table");
    EXPECT_EQ(refused.Report.Problems()[1].Message, "the key '" + first + "' is already on line 2");
    EXPECT_EQ(test::ReadFile(grid), before);

    options.File = copy.Write("ph.csv", "id_10k;soil_ph\n" + first + ";5.5\n" + second + ";-9999\n");
    const TImportResult result = ImportTable(options);
    ASSERT_TRUE(result.Written) << result.Text();
    EXPECT_EQ(query("SELECT SOIL_PH FROM GRIDCELLS_10K WHERE ID_10K = '" + first + "'"), "5.5");
    // The value -9999 is stored as a real number, which SQLite prints as "-9999.0".
    EXPECT_EQ(query("SELECT SOIL_PH FROM GRIDCELLS_10K WHERE ID_10K = '" + second + "'"), "-9999.0");
    // Update must neither add nor remove rows.
    EXPECT_EQ(query("SELECT COUNT(*) FROM GRIDCELLS_10K"), cells);
    EXPECT_EQ(query("SELECT group_concat(SLOPE_PCT) FROM GRIDCELLS_10K"), untouched);
}

}  // namespace
}  // namespace mivo
