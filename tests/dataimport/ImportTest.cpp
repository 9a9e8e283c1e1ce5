/*
 * Checks table import into a new, empty installation made for each test: the same rows from
 * different separators, quotes, line ends and encodings; a decimal comma and a column map; types
 * kept from XLSX, ODS and SQLite sources; every reference table of a demo installation exported
 * and imported back unchanged; the rules of the Auto, Append and Replace modes; skipped rows, dry
 * runs and the CSV report; and a failing write leaving the database file byte for byte as before.
 * Query, Import and Content run an import with a chosen mode or read a database back.
 */
#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include <charconv>
#include <filesystem>
#include <memory>

#include "common/Error.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/InstallationCheck.h"
#include "core/dataimport/NewInstallation.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/TableExport.h"
#include "core/dataimport/TableImport.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

// Reads one value from a database opened read-only; a NULL or missing value becomes the text
// "NULL", which keeps it apart from an empty string.
std::string Query(const std::string& file, const std::string& sql) {
    SqliteDatabase db(file, SqliteDatabase::OpenMode::ReadOnly);
    return db.QueryText(sql).value_or("NULL");
}

// Auto, the default, writes into an empty table and throws on one that already has rows.
TImportResult Import(const std::string& folder, const std::string& table, const std::string& file,
                     TImportOptions::TMode mode = TImportOptions::TMode::Auto) {
    TImportOptions options;
    options.Folder = folder;
    options.Table = table;
    options.File = file;
    options.Mode = mode;
    return ImportTable(options);
}

/// A new, empty installation per test: imports change it.
class ImportTest : public ::testing::Test {
  protected:
    void SetUp() override { layout = CreateNewInstallation(dir.File("inst"), false); }
    // The path of the MIVO database, which holds CROPS.
    std::string Crops() const { return layout.MivoDatabase; }

    test::TempDir dir;
    demo::TInstallationLayout layout;
};

TEST_F(ImportTest, CsvSeparatorsQuotesAndLatin1AllReadTheSameRows) {
    // The same two rows three ways: commas, with a quoted field holding a comma and the name in
    // UTF-8; semicolons, with lower-case column names and CRLF line ends; tabs, with an unquoted
    // comma and the name as a single Latin-1 byte. All three must store the same UTF-8 text, and
    // an empty LAI must become NULL.
    const struct {
        const char* Name;
        std::string Text;
    } files[] = {
        {"comma.csv",
         "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_ID,LAI\n"
         "1,\"Wheat, winter\",10,3.5\n2,Caf\xC3\xA9,11,\n"},
        {"semicolon.csv",
         "application_crop_id;application_crop_name;focus_interception_crop_id;lai\r\n"
         "1;\"Wheat, winter\";10;3.5\r\n2;Caf\xC3\xA9;11;\r\n"},
        {"tab.txt",
         "APPLICATION_CROP_ID\tAPPLICATION_CROP_NAME\tFOCUS_INTERCEPTION_CROP_ID\tLAI\n"
         "1\tWheat, winter\t10\t3.5\n2\tCaf\xE9\t11\t\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        // The lower-case table name "crops" is accepted; Replace lets each file overwrite the rows
        // of the one before.
        const TImportResult result =
            Import(layout.Folder, "crops", dir.Write(f.Name, f.Text), TImportOptions::TMode::Replace);
        EXPECT_TRUE(result.Written) << result.Text();
        EXPECT_EQ(result.RowsWritten, 2);
        EXPECT_EQ(Query(Crops(), "SELECT APPLICATION_CROP_NAME FROM CROPS WHERE APPLICATION_CROP_ID = 1"),
                  "Wheat, winter");
        EXPECT_EQ(Query(Crops(), "SELECT APPLICATION_CROP_NAME FROM CROPS WHERE APPLICATION_CROP_ID = 2"),
                  "Caf\xC3\xA9");
        // typeof shows that 3.5 is stored as a real, not as the text "3.5".
        EXPECT_EQ(Query(Crops(), "SELECT typeof(LAI) || ':' || LAI FROM CROPS WHERE APPLICATION_CROP_ID = 1"),
                  "real:3.5");
        EXPECT_EQ(Query(Crops(), "SELECT LAI IS NULL FROM CROPS WHERE APPLICATION_CROP_ID = 2"), "1");
    }
}

TEST_F(ImportTest, DecimalCommaOnlyWhenAskedAndColumnsMappedByName) {
    const std::string file = dir.Write("crops.csv", "Id;Name;Focus;LAI\n7;Barley;10;\"2,5\"\n");
    TImportOptions options;
    options.Folder = layout.Folder;
    options.Table = "CROPS";
    options.File = file;
    // ColumnMap pairs each table column with a file column; "name" finds the file's "Name", so
    // names match regardless of case, and the unmapped LAI is found under its own name.
    options.Validation.ColumnMap = {{"APPLICATION_CROP_ID", "Id"},
                                    {"APPLICATION_CROP_NAME", "name"},
                                    {"FOCUS_INTERCEPTION_CROP_ID", "Focus"}};
    const TImportResult refused = ImportTable(options);
    EXPECT_FALSE(refused.Written);
    ASSERT_EQ(refused.Report.Errors(), 1) << refused.Text();
    // Without DecimalComma, "2,5" is one error whose message points to --decimal-comma.
    EXPECT_EQ(refused.Report.Problems()[0].Message, "'2,5' is not a number; --decimal-comma reads it as 2.5");

    options.Validation.DecimalComma = true;
    const TImportResult result = ImportTable(options);
    ASSERT_TRUE(result.Written) << result.Text();
    EXPECT_EQ(Query(Crops(), "SELECT APPLICATION_CROP_NAME || ' ' || LAI FROM CROPS"), "Barley 2.5");
}

/// Writes a workbook with GDAL: one sheet "Crops" with a header row and two rows.
std::string WriteWorkbook(const std::string& file, const char* driverName) {
    // Creates a vector dataset with the named driver, without raster size or bands, and one table
    // layer without geometry; the four typed fields let the import show that integers and reals
    // keep their types.
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName(driverName);
    GDALDatasetH ds = GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "Crops", nullptr, wkbNone, nullptr);
    const struct {
        const char* Name;
        OGRFieldType Type;
    } fields[] = {{"APPLICATION_CROP_ID", OFTInteger},
                  {"APPLICATION_CROP_NAME", OFTString},
                  {"FOCUS_INTERCEPTION_CROP_ID", OFTInteger},
                  {"INTERCEPTION_MAX", OFTReal}};
    for (const auto& f : fields) {
        OGRFieldDefnH field = OGR_Fld_Create(f.Name, f.Type);
        OGR_L_CreateField(layer, field, TRUE);
        OGR_Fld_Destroy(field);
    }
    // Two rows: ids 1 and 2, focus ids 21 and 22, INTERCEPTION_MAX 0.1 and 0.2.
    for (int i = 1; i <= 2; ++i) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldInteger(feature, 0, i);
        OGR_F_SetFieldString(feature, 1, i == 1 ? "Maize" : "Potatoes");
        OGR_F_SetFieldInteger(feature, 2, 20 + i);
        OGR_F_SetFieldDouble(feature, 3, 0.1 * i);
        EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
        OGR_F_Destroy(feature);
    }
    // Closing writes the workbook to disk before the import reads it.
    GDALClose(ds);
    return file;
}

TEST_F(ImportTest, XlsxOdsAndSqliteSourcesKeepTheirTypes) {
    for (const auto& [name, driver] : {std::pair{"crops.xlsx", "XLSX"}, std::pair{"crops.ods", "ODS"}}) {
        SCOPED_TRACE(name);
        TImportOptions options;
        options.Folder = layout.Folder;
        options.Table = "CROPS";
        options.File = WriteWorkbook(dir.File(name), driver);
        options.Sheet = "Crops";
        options.Mode = TImportOptions::TMode::Replace;
        const TImportResult result = ImportTable(options);
        ASSERT_TRUE(result.Written) << result.Text();
        // The expected text shows the focus ids as integers and the maximum as the reals 0.1 and
        // 0.2.
        EXPECT_EQ(Query(Crops(),
                        "SELECT group_concat(APPLICATION_CROP_NAME || '/' || FOCUS_INTERCEPTION_CROP_ID || "
                        "'/' || INTERCEPTION_MAX, ';') FROM CROPS"),
                  "Maize/21/0.1;Potatoes/22/0.2");
    }
    // Another installation's database: the table of the same name.
    const std::string other = dir.File("other.sqlite");
    {
        SqliteDatabase db(other, SqliteDatabase::OpenMode::Create);
        db.Execute(
            "CREATE TABLE CROPS (APPLICATION_CROP_ID INTEGER, APPLICATION_CROP_NAME TEXT, "
            "FOCUS_INTERCEPTION_CROP_ID INTEGER, LAI REAL); INSERT INTO CROPS VALUES (5, 'e', 50, 1.25);");
    }
    // From a database file the table named like the target is read; Replace drops the workbook
    // rows.
    const TImportResult result = Import(layout.Folder, "CROPS", other, TImportOptions::TMode::Replace);
    ASSERT_TRUE(result.Written) << result.Text();
    EXPECT_EQ(Query(Crops(), "SELECT APPLICATION_CROP_ID || '/' || LAI FROM CROPS"), "5/1.25");
}

/// The shortest text that reads back as exactly this double, or the number to `digits` significant
/// digits.
std::string NumberText(double value, int digits) {
    // 40 bytes is more than the longest shortest-form text of a double, so to_chars does not run
    // out of room.
    char buffer[40];
    // Without a digit count to_chars writes the shortest text that reads back as the same double,
    // e.g. 0.30000000000000004 for 0.1 + 0.2; with 15 digits it writes 0.3.
    const auto end =
        digits > 0
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr
            : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

/// Every row of a table with each value and its stored type, in row order; reals exact, or to
/// `digits` significant digits.
std::string Content(const std::string& file, const std::string& table, int digits = 0) {
    SqliteDatabase db(file, SqliteDatabase::OpenMode::ReadOnly);
    // The table name is quoted; rows come in rowid order, so a change of order also counts as a
    // difference.
    auto statement = db.Prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
    std::string content;
    while (statement.Step()) {
        for (int i = 0; i < statement.ColumnCount(); ++i) {
            const SqliteValueType type = statement.ValueType(i);
            // Each value carries its stored type (i, r, t or NULL), so a number stored as text
            // differs from the same number stored as a real.
            content += type == SqliteValueType::Null      ? std::string("NULL")
                       : type == SqliteValueType::Integer ? "i" + statement.GetText(i)
                       : type == SqliteValueType::Float   ? "r" + NumberText(statement.GetDouble(i), digits)
                                                          : "t" + statement.GetText(i);
            content += "|";
        }
        content += "\n";
    }
    return content;
}

TEST_F(ImportTest, EveryTableExportedAndImportedBackThroughCsvXlsxAndOdsIsUnchanged) {
    // The demo installation is the source; its tables are exported from it and imported into the
    // fixture's empty installation.
    test::TempDir demoDir;
    demo::TDemoOptions demoOptions;
    demoOptions.Folder = demoDir.File("demo");
    const auto demo = demo::CreateDemoInstallation(demoOptions);
    // Maps a table's database name to that installation's file; any name but MIVO and COMPOUND
    // means the usage database.
    const auto fileOf = [](const auto& installation, std::string_view database) {
        return database == "MIVO"       ? installation.MivoDatabase
               : database == "COMPOUND" ? installation.CompoundDatabase
                                        : installation.UsageDatabase;
    };
    // Replacing a table's rows keeps its indexes (they are made again over the new rows).
    const std::string indexes =
        "SELECT group_concat(name || ':' || sql, ';') FROM sqlite_master WHERE type = 'index'";
    // The new installation has this index before any import; it must be the same after three full
    // rounds of Replace.
    const std::string usageIndexes = Query(layout.UsageDatabase, indexes);
    ASSERT_NE(usageIndexes.find("APPLICATIONS_YEAR_REGION"), std::string::npos);
    // Each format replaces every table again, so each round overwrites the rows of the one before.
    for (const char* ext : {".csv", ".xlsx", ".ods"}) {
        // In the order a new installation is filled, so that references resolve.
        for (const TReferenceTable& table : ReferenceTables()) {
            const std::string name(table.Name);
            SCOPED_TRACE(name + ext);
            const std::string file = dir.File(name + ext);
            const int rows = ExportTable(demo.Folder, name, file);
            const TImportResult result = Import(layout.Folder, name, file, TImportOptions::TMode::Replace);
            ASSERT_TRUE(result.Written) << result.Text();
            // As many rows written as exported: none was left out.
            EXPECT_EQ(result.RowsWritten, rows);
            // A text file carries every number exactly; a workbook cell to the 15 digits a
            // spreadsheet shows.
            const int digits = std::string(ext) == ".csv" ? 0 : 15;
            EXPECT_EQ(Content(fileOf(layout, table.Database()), name, digits),
                      Content(fileOf(demo, table.Database()), name, digits));
        }
    }
    EXPECT_EQ(Query(layout.UsageDatabase, indexes), usageIndexes);
}

TEST_F(ImportTest, NonEmptyTableNeedsReplaceOrAppendAndAppendKeepsKeysUnique) {
    const std::string first = dir.Write(
        "a.csv", "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_ID\n1,a,10\n2,b,10\n");
    // Auto writes into the empty table; the second Auto below meets a non-empty table and throws
    // instead of reporting.
    ASSERT_TRUE(Import(layout.Folder, "CROPS", first).Written);
    EXPECT_THROW(Import(layout.Folder, "CROPS", first), EMivoError);
    // Appending the same keys refuses both rows, one error per duplicate key, and writes nothing.
    const TImportResult again = Import(layout.Folder, "CROPS", first, TImportOptions::TMode::Append);
    EXPECT_FALSE(again.Written);
    ASSERT_EQ(again.Report.Errors(), 2);
    EXPECT_EQ(again.Report.Problems()[0].Message, "the key '1' is already in the table");
    const std::string more =
        dir.Write("b.csv", "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_ID\n3,c,10\n");
    // A new key appends, leaving three rows.
    EXPECT_TRUE(Import(layout.Folder, "CROPS", more, TImportOptions::TMode::Append).Written);
    EXPECT_EQ(Query(Crops(), "SELECT COUNT(*) FROM CROPS"), "3");
}

TEST_F(ImportTest, SkipInvalidWritesTheValidRowsAndDryRunWritesNothing) {
    // Rows 1 and 4 are valid; x is not a whole number, and row 3 lacks the required focus id.
    const std::string file = dir.Write("c.csv",
                                       "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_"
                                       "ID\n1,a,10\nx,b,10\n3,c,\n4,d,10\n");
    TImportOptions options;
    options.Folder = layout.Folder;
    options.Table = "CROPS";
    options.File = file;
    options.SkipInvalid = true;
    options.DryRun = true;
    // With SkipInvalid the dry run passes, yet it writes nothing.
    const TImportResult dry = ImportTable(options);
    EXPECT_TRUE(dry.Passed);
    EXPECT_FALSE(dry.Written);
    EXPECT_EQ(Query(Crops(), "SELECT COUNT(*) FROM CROPS"), "0");
    options.DryRun = false;
    const TImportResult result = ImportTable(options);
    EXPECT_TRUE(result.Written);
    EXPECT_EQ(result.RowsWritten, 2);
    EXPECT_EQ(result.RowsLeftOut, 2);
    EXPECT_EQ(Query(Crops(), "SELECT group_concat(APPLICATION_CROP_ID) FROM CROPS"), "1,4");
    const std::string report = dir.File("report.csv");
    result.Report.WriteCsv(report);
    EXPECT_EQ(test::ReadFile(report),
              "file,line,column,value,rule,problem,severity\n"
              "c.csv,3,APPLICATION_CROP_ID,x,a whole number,'x' is not a whole number,error\n"
              "c.csv,4,FOCUS_INTERCEPTION_CROP_ID,,a value is required,no value,error\n");
}

TEST_F(ImportTest, FileWithoutARequiredColumnOrWithAnUnknownMapWritesNothing) {
    const std::string file = dir.Write("d.csv", "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,LAI\n1,a,2\n");
    const TImportResult result = Import(layout.Folder, "CROPS", file);
    EXPECT_FALSE(result.Passed);
    ASSERT_EQ(result.Report.Errors(), 1);
    EXPECT_EQ(result.Report.Problems()[0].Column, "FOCUS_INTERCEPTION_CROP_ID");
    EXPECT_EQ(result.Report.Problems()[0].Line, 1);
    // An unknown table or a missing file throws instead of giving a report.
    EXPECT_THROW(Import(layout.Folder, "NO_SUCH_TABLE", file), EMivoError);
    EXPECT_THROW(Import(layout.Folder, "CROPS", dir.File("missing.csv")), EMivoError);
}

TEST_F(ImportTest, AFailureWhileWritingLeavesTheDatabaseByteIdentical) {
    {
        SqliteDatabase db(Crops(), SqliteDatabase::OpenMode::ReadWrite);
        // Row 99 gives Replace something to delete, and the trigger aborts the insert of id 3
        // after ids 1 and 2 went in.
        db.Execute(
            "INSERT INTO CROPS (APPLICATION_CROP_ID, APPLICATION_CROP_NAME, FOCUS_INTERCEPTION_CROP_ID) "
            "VALUES (99, 'z', 1);"
            "CREATE TRIGGER fail_half_way BEFORE INSERT ON CROPS WHEN NEW.APPLICATION_CROP_ID = 3 "
            "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
    }
    // Read after the trigger is made, so the trigger is part of the expected state.
    const std::string before = test::ReadFile(Crops());
    const std::string file = dir.Write("e.csv",
                                       "APPLICATION_CROP_ID,APPLICATION_CROP_NAME,FOCUS_INTERCEPTION_CROP_"
                                       "ID\n1,a,10\n2,b,10\n3,c,10\n4,d,10\n");
    EXPECT_THROW(Import(layout.Folder, "CROPS", file, TImportOptions::TMode::Replace), EMivoError);
    // The deletion of 99 and the inserts of 1 and 2 are all undone: the file is unchanged byte for
    // byte.
    EXPECT_EQ(test::ReadFile(Crops()), before);
}

}  // namespace
}  // namespace mivo
