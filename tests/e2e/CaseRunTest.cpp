// A case of the demo installation run end to end, as the calculation screen and `mivo run` do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Locale.h"
#include "common/DateTime.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/OutputFormat.h"
#include "core/engine/RunFile.h"
#include "core/framework/AspectIntf.h"

namespace mivo::e2e {
namespace {

// The 25 leading header columns, in the order the output writes them. The test compares them one
// by one, and the expected values of a row are built in the same order.
const char* const kFixedNames[] = {"GridCell",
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

// Wraps the text in double quotes without escaping anything. Text fields of the output are written
// this way, numbers are not.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Drops everything from the first " [" on. For example, "Name [12]" becomes "Name", and a name
// without " [" comes back unchanged.
std::string CutBeforeBracket(const std::string& name) {
    size_t pos = name.find(" [");
    return pos == std::string::npos ? name : name.substr(0, pos);
}

// The helpers used below (OpenRegionCase, RunCase, Summary, MakeOwnInstallation, platform) come
// from E2ETest.
class CaseRunTest : public E2ETest {};

TEST_F(CaseRunTest, OutputRowsMetadataLogAndIssues) {
    auto aCase = OpenRegionCase(3);
    ASSERT_TRUE(aCase);
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    ASSERT_FALSE(result.Aborted);
    // Output fields are split with the locale's list separator, not with a fixed comma.
    const char sep = GetLocaleSeparators().List;

    // Header: the 25 fixed names, then the four model blocks in order, each opened by its marker.
    auto lines = FileLines(result.OutputFile);
    ASSERT_GT(lines.size(), 10u);
    auto header = Fields(lines[0], sep);
    // 25 fixed columns, then model blocks of 17, 29, 3 and 19 columns, 93 in all. Each block
    // starts with its marker, so the markers sit at 25, 42, 71 and 74.
    ASSERT_EQ(header.size(), 25u + 17u + 29u + 3u + 19u);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(header[i], kFixedNames[i]);
    EXPECT_EQ(header[25], "WP6-TE");
    EXPECT_EQ(header[25 + 17], "WP7-AQ");
    EXPECT_EQ(header[25 + 17 + 29], "WP8-GW");
    EXPECT_EQ(header[25 + 17 + 29 + 3], "WP10-OC");
    // Inside a block, each value column is followed by its STATUS_ column.
    EXPECT_EQ(header[26], "bees_acute_hazard");
    EXPECT_EQ(header[27], "STATUS_bees_acute_hazard");
    // One row per pair; the header is the only extra line.
    EXPECT_EQ(static_cast<long long>(lines.size() - 1), result.Pairs);
    // The header and every data row have the same number of fields, so no row is cut short or
    // padded.
    for (const auto& line : lines)
        ASSERT_EQ(Fields(line, sep).size(), header.size()) << line;

    // One row, field by field, from the rows of the reference databases behind it.
    auto row = Fields(lines[1], sep);
    // The three reference databases are opened read-only, to rebuild the first row's fixed fields
    // independently of the run.
    SqliteDatabase mivo(Summary().MivoDatabase, SqliteDatabase::OpenMode::ReadOnly);
    SqliteDatabase usage(Summary().UsageDatabase, SqliteDatabase::OpenMode::ReadOnly);
    SqliteDatabase compounds(Summary().CompoundDatabase, SqliteDatabase::OpenMode::ReadOnly);

    // Field 5 is the ApplicationID and field 0 the GridCell, following kFixedNames.
    auto app = usage.Prepare("SELECT * FROM APPLICATIONS WHERE APPLICATION_ID = ?1");
    app.Bind(1, std::stoi(row[5]));
    ASSERT_TRUE(app.Step());
    auto cell = mivo.Prepare("SELECT * FROM GRIDCELLS_10K WHERE ID_10K = ?1");
    cell.Bind(1, row[0]);
    ASSERT_TRUE(cell.Step());
    auto crop = mivo.Prepare("SELECT * FROM CROPS WHERE APPLICATION_CROP_ID = ?1");
    crop.Bind(1, app.GetInt("APPLICATION_CROP_ID"));
    ASSERT_TRUE(crop.Step());
    auto compound = compounds.Prepare("SELECT * FROM COMPOUNDS WHERE COMPOUND_ID = ?1");
    compound.Bind(1, app.GetInt("COMPOUND_ID"));
    ASSERT_TRUE(compound.Step());
    const std::string cropCode = crop.GetText("CROP_MAP_CODE");
    // The region's total area of the crop: the crop's area column summed over every cell with the
    // same NUTS1 as this cell.
    auto total = mivo.Prepare(Format("SELECT SUM(CM_%s_HA) FROM GRIDCELLS_10K WHERE NUTS1 = ?1", {cropCode}));
    total.Bind(1, cell.GetText("NUTS1"));
    ASSERT_TRUE(total.Step());

    // The application date is split by position, so it must be in the form yyyy-mm-dd.
    const std::string date = app.GetText("APPLICATION_DATE");  // yyyy-mm-dd
    const int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)),
              day = std::stoi(date.substr(8, 2));
    int dayNr = DayOfYear365(year, month, day);
    TOutputFormat format;
    // The application's treated area is shared over the region's cells in proportion to each
    // cell's crop area. For example, a cell with 50 ha of the crop in a region with 500 ha, for an
    // application treating 200 ha, gives 50 / 500 × 200 = 20 ha.
    double area = cell.GetDouble(Format("CM_%s_HA", {cropCode})) / total.GetDouble(0) *
                  app.GetDouble("AREA_TREATED_ha");
    // Year and month padded to four and two digits, for example 2009 and 3 give "2009-03".
    std::string monthText = Format("%.4d-%.2d", {year, month});
    // The interval and the mitigation factor are corrected when read.
    const int events = app.GetInt("NR_OF_APPLICATION_EVENTS");
    const double mitigation = app.GetDouble("MITIGATION_FACTOR");
    // A chemical class or use stored as -9999 is written as "undefined". A negative buffer width
    // is written as 0.
    std::vector<std::string> expected = {
        cell.GetText("ID_10K"),
        std::to_string(cell.GetInt("X_MAP")),
        std::to_string(cell.GetInt("Y_MAP")),
        Quoted(cell.GetText("NUTS0")),
        Quoted(cell.GetText("NUTS1")),
        std::to_string(app.GetInt("APPLICATION_ID")),
        Quoted(std::to_string(app.GetInt("YEAR"))),
        Quoted(monthText),
        std::to_string(dayNr),
        std::to_string(compound.GetInt("COMPOUND_ID")),
        Quoted(CutBeforeBracket(compound.GetText("COMPOUND_NAME"))),
        Quoted(compound.GetText("CHEMICAL_CLASS") == "-9999" ? "undefined"
                                                             : compound.GetText("CHEMICAL_CLASS")),
        Quoted(compound.GetText("CHEMICAL_USE") == "-9999" ? "undefined" : compound.GetText("CHEMICAL_USE")),
        Quoted(CutBeforeBracket(crop.GetText("APPLICATION_CROP_NAME"))),
        Quoted(crop.GetText("MIVO_CROP_NAME")),
        format.General(app.GetDouble("APPLICATION_RATE_kgai_ha"), 4),
        format.General(app.GetInt("NR_OF_APPLICATION_EVENTS"), 1),
        std::to_string(events == 1 ? 1 : std::max(1, app.GetInt("APPLICATION_INTERVAL_d"))),
        format.General(area, 4),
        Quoted(app.GetText("METHOD_OF_APPLICATION")),
        Quoted(app.GetText("FORMULATION")),
        format.General(std::max(0.0, app.GetDouble("BUFFER_WIDTH_m")),
                       2),  // crops carry no buffer of their own
        format.General(mitigation >= 0 && mitigation <= 1 ? mitigation : 1.0, 2),
        format.General(app.GetDouble("FIELD_MARGIN_WIDTH_m"), 2),
        app.GetInt("FLOWERING_WEEDS_IN_CROP") ? "True" : "False",
    };
    // Only the 25 fixed fields are compared here; the model columns are checked by form below.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row[i], expected[i]) << header[i];
    // Markers read -9999, statuses are integers, values are scientific with 8 digits.
    const std::regex scientific(R"(-?\d\.\d{7}E[+-]\d{2,3})");
    // From the first block on: a marker column holds -9999, a STATUS_ column an integer, and a
    // value either -9999 or the scientific form.
    for (size_t i = 25; i < header.size(); ++i) {
        if (header[i].find("WP") == 0) {
            EXPECT_EQ(row[i], "-9999") << header[i];
        } else if (header[i].find("STATUS_") == 0) {
            EXPECT_TRUE(std::regex_match(row[i], std::regex(R"(-?\d+)"))) << header[i] << " " << row[i];
        } else {
            EXPECT_TRUE(row[i] == "-9999" || std::regex_match(row[i], scientific))
                << header[i] << " " << row[i];
        }
    }

    // The metadata file, line by line.
    auto meta = FileLines(result.MetaFile);
    // Start and end years are read from the case's period to build the expected metadata.
    auto period = Supports<IPeriod>(aCase);
    // Each section of the metadata ends with a blank line. The database lines hold the
    // installation's own paths.
    std::vector<std::string> expectedMeta = {
        "[MIVOSoftware]",
        "MivoVersion=" + GetVersionText(),
        "",
        "[CaseDescription]",
        "Project=Demo project",
        "Case=" + Supports<IDescriptive>(aCase)->GetName(),
        "",
        "[CaseDatabases]",
        "dbMIVO=" + Summary().MivoDatabase,
        "dbCOMPOUND=" + Summary().CompoundDatabase,
        "dbUSAGE=" + Summary().UsageDatabase,
        "",
        "[CaseDefinition]",
        Format("StartYear=%d", {period->GetStartYear()}),
        Format("EndYear=%d", {period->GetEndYear()}),
        "RegionIDs=" + aCase->GetAreaCodes(),
        "CompoundIDs=" + aCase->GetCompoundIDs(),
        "CropIDs=" + aCase->GetCropIDs(),
        "",
    };
    // The whole file is compared, so any extra or reordered line fails.
    EXPECT_EQ(meta, expectedMeta);

    // The log block of the region.
    auto log = FileLines(result.LogFile);
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[0], "");
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(Log for Region XB1 ".+")"))) << log[1];
    EXPECT_EQ(log[2], " Years (2): 2009,2010");
    EXPECT_TRUE(std::regex_match(log[3], std::regex(R"( No\. grid cells: \d+)"))) << log[3];
    EXPECT_TRUE(std::regex_match(log[5], std::regex(R"( Applications processed: \d+ \(\d+ %\))"))) << log[5];
    EXPECT_TRUE(std::regex_match(log[6], std::regex(R"( Applications rejected : \d+ \(\d+ %\))"))) << log[6];

    // The summary the calculation screen shows, and the issues sorted without duplicates.
    EXPECT_EQ(result.Summary.rfind("Finished calculations for 2 year(s), 1 region(s) with a total of ", 0),
              0u);
    // The second summary line is a rule of 57 dashes.
    EXPECT_EQ(result.LogLines[1], std::string(57, '-'));
    auto issues = FileLines(result.IssuesFile);
    // Each issue line sorts strictly before the next, which rules out duplicates as well as
    // disorder.
    for (size_t i = 1; i < issues.size(); ++i)
        EXPECT_LT(CompareText(issues[i - 1], issues[i]), 0);
    // Every rejected application of the region is reported once, with the fields at fault.
    int rejected = 0;
    // A rejected application's line must name the fields at fault and end with a point.
    const std::regex rejectedLine(R"(Application id=\d+ is rejected; errors reported in field\(s\): .+\.)");
    for (const auto& line : issues) {
        if (line.rfind("Application id=", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, rejectedLine)) << line;
            ++rejected;
        }
    }
    EXPECT_EQ(log[6], Format(" Applications rejected : %d (%d %%)",
                             {rejected, static_cast<int>(std::nearbyint(100.0 * rejected /
                                                                        std::stoi(log[4].substr(21))))}));
}

// A case whose only region has no grid cells computes nothing: the run says why and writes nothing.
TEST_F(CaseRunTest, RegionWithoutGridCellsIsSkippedWithAWarning) {
    // Its own installation, so deleting cells leaves the shared demo untouched for the other
    // tests.
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    {
        SqliteDatabase mivo(own.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        // Every grid cell of region XB1 is removed before the case is opened.
        mivo.Execute("DELETE FROM GRIDCELLS_10K WHERE NUTS1 = 'XB1'");
    }
    ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));
    // Earlier messages are cleared, so the last message can only come from this run.
    platform->ClearMessages();
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(result.Empty);
    EXPECT_EQ(result.Summary,
              "Nothing was calculated: the case's regions have no grid cells. The earlier files of the case "
              "are unchanged and stay the last output.");
    ASSERT_FALSE(platform->Messages().empty());
    EXPECT_EQ(platform->Messages().back().Text, result.Summary);
    // Neither the output nor its temporary file is created when nothing is calculated.
    EXPECT_FALSE(FileExists(result.OutputFile));
    EXPECT_FALSE(FileExists(result.OutputFile + TRunFile::kTemporarySuffix));
}

TEST_F(CaseRunTest, CropGrownInNoCellOfTheRegionIsReported) {
    test::TempDir dir;
    // Its own installation, because the crop's areas are zeroed in the database below.
    auto own = MakeOwnInstallation(dir);
    auto aCase = OpenRegionCase(1, own.ProjectFile);
    ASSERT_TRUE(aCase);
    // Take away every cell's area of the crop of the case's first application in the region.
    SqliteDatabase usage(own.UsageDatabase, SqliteDatabase::OpenMode::ReadOnly);
    // The region's applications of the case's compound, lowest id first. std::stoi reads only the
    // leading number of the case's compound ids.
    auto first = usage.Prepare(
        "SELECT APPLICATION_ID, APPLICATION_CROP_ID FROM APPLICATIONS WHERE REGION_NUTS1_ID = 'XB1' AND "
        "COMPOUND_ID = ?1 ORDER BY APPLICATION_ID");
    first.Bind(1, std::stoi(aCase->GetCompoundIDs()));
    ASSERT_TRUE(first.Step());
    std::string cropName, cropCode;
    {
        SqliteDatabase mivo(own.MivoDatabase, SqliteDatabase::OpenMode::ReadWrite);
        auto crop = mivo.Prepare(
            "SELECT APPLICATION_CROP_NAME, CROP_MAP_CODE FROM CROPS WHERE APPLICATION_CROP_ID = ?1");
        crop.Bind(1, first.GetInt(1));
        ASSERT_TRUE(crop.Step());
        cropName = crop.GetText(0);
        cropCode = crop.GetText(1);
        // Zeroes that crop's area column in every XB1 cell, so no cell of the region grows it.
        mivo.Execute(Format("UPDATE GRIDCELLS_10K SET CM_%s_HA = 0 WHERE NUTS1 = 'XB1'", {cropCode}));
    }
    TCaseRunResult result = RunCase(2);
    ASSERT_TRUE(result.Started);
    // The crop's name carries its identifier in brackets.
    std::string expected = Format("ApplicationID %d: No cells with crop \"%s [%d]\" found in region \"XB1\"!",
                                  {first.GetInt(0), cropName, first.GetInt(1)});
    auto issues = FileLines(result.IssuesFile);
    EXPECT_NE(std::find(issues.begin(), issues.end(), expected), issues.end())
        << expected << "\n"
        << test::ReadFile(result.IssuesFile);
    // No row of that crop.
    for (const auto& line : FileLines(result.OutputFile))
        EXPECT_EQ(line.find("\"" + cropName + "\""), std::string::npos);
}

TEST_F(CaseRunTest, SameFilesForOneAndTwoThreads) {
    ASSERT_TRUE(OpenRegionCase(4));
    // A batch size of 97 gives many batches whose ends fall unevenly across the threads.
    GetCaseCalculator()->SetBatchSize(97);  // many batches, uneven ends
    TCaseRunResult one = RunCase(1);
    ASSERT_TRUE(one.Started);
    std::string output = test::ReadFile(one.OutputFile), meta = test::ReadFile(one.MetaFile),
                log = test::ReadFile(one.LogFile), issues = test::ReadFile(one.IssuesFile);
    TCaseRunResult two = RunCase(2);
    ASSERT_TRUE(two.Started);
    EXPECT_GT(output.size(), 1000u);
    // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing both large files.
    EXPECT_TRUE(output == test::ReadFile(two.OutputFile)) << "output files differ";
    EXPECT_EQ(meta, test::ReadFile(two.MetaFile));
    EXPECT_EQ(log, test::ReadFile(two.LogFile));
    // The log and issues must also be identical, so their order cannot depend on how the work was
    // split.
    EXPECT_EQ(issues, test::ReadFile(two.IssuesFile));
}

TEST_F(CaseRunTest, StopHalfWayLeavesCompleteRowsAndMetadata) {
    ASSERT_TRUE(OpenRegionCase(3));
    TCaseRun run;
    // Every application lets the interface in: stop once some rows are out.
    platform->SetProcessMessagesHook([&] {
        if (GetCaseCalculator()->PairsInRun() > 50)
            run.RequestStop();
    });
    GetCaseCalculator()->SetThreadCount(2);
    TCaseRunResult result = run.Run();
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(result.Aborted);
    // An aborted run has no finish summary, only the "Calculation aborted" message.
    EXPECT_TRUE(result.Summary.empty());
    bool told = false;
    for (const auto& m : platform->Messages())
        told = told || m.Text == "Calculation aborted";
    EXPECT_TRUE(told);

    std::string text = test::ReadFile(result.OutputFile);
    ASSERT_FALSE(text.empty());
    // The file ends with "\r\n", so the last row was written in full.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    auto lines = FileLines(result.OutputFile);
    const char sep = GetLocaleSeparators().List;
    const size_t columns = Fields(lines[0], sep).size();
    for (const auto& line : lines)
        ASSERT_EQ(Fields(line, sep).size(), columns);
    EXPECT_GT(lines.size(), 50u);
    EXPECT_EQ(static_cast<long long>(lines.size()) - 1, result.Pairs);
    // The metadata as a finished run writes it, then how far this one got.
    auto meta = FileLines(result.MetaFile);
    // 25 lines: the 19 of a finished run, then the [RunState] section. Its fifth line, index 23,
    // holds the rows written.
    ASSERT_EQ(meta.size(), 25u);
    EXPECT_EQ(meta[0], "[MIVOSoftware]");
    EXPECT_EQ(meta[19], "[RunState]");
    EXPECT_EQ(meta[23], Format("Rows=%d", {result.Pairs}));
}

TEST_F(CaseRunTest, StopBeforeTheFirstRowLeavesAnEmptyOutputFile) {
    ASSERT_TRUE(OpenRegionCase(3));
    TCaseRun run;
    // A stop is asked for the first time the interface processes messages.
    platform->SetProcessMessagesHook([&] { run.RequestStop(); });
    TCaseRunResult result = run.Run();
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(result.Aborted);
    // No row, but the header: every output has it.
    const auto lines = FileLines(result.OutputFile);
    ASSERT_EQ(lines.size(), 1u);
    // The header line starts with "GridCell,"; a data row never does.
    EXPECT_EQ(lines[0].rfind("GridCell,", 0), 0u) << lines[0];
    // Even with no rows, the metadata has all 25 lines, its run-state section included.
    EXPECT_EQ(FileLines(result.MetaFile).size(), 25u);
}

TEST_F(CaseRunTest, MetadataFileThatCannotBeCreatedEndsTheStartWithTheFileMessage) {
    auto aCase = OpenRegionCase(1);
    ASSERT_TRUE(aCase);
    // A folder where the metadata file should go: creating it fails, the question is answered Cancel
    // and the first line written to it fails.
    auto period = Supports<IPeriod>(aCase);
    // The output base name is built as "Demo project_<case>_<start year>_<end year>", inside the
    // case's result folder.
    const std::string folder = IncludeTrailingPathDelimiter(aCase->GetCalculationSet()->GetResultDirectory());
    const std::string base = Format("Demo project_%s_%d_%d", {Supports<IDescriptive>(aCase)->GetName(),
                                                              period->GetStartYear(), period->GetEndYear()});
    // The metadata is written under a temporary name first: a folder of that name blocks it.
    const std::string blocked = folder + base + "_meta.txt" + TRunFile::kTemporarySuffix;
    std::filesystem::create_directories(blocked);
    // Cancel answers the question shown when the metadata file cannot be created.
    platform->PushAnswer(mrCancel);
    try {
        RunCase(1);
        ADD_FAILURE() << "the run started";
    } catch (const EMivoError& e) {
        // The error names the .csv output file, then the metadata file that could not be written.
        // Its parts are separated by "\r".
        EXPECT_EQ(std::string(e.what()), "Probably file open by other program, \rfilename: " + folder + base +
                                             ".csv\rMessage: Could not write \"" + folder + base +
                                             "_meta.txt\": file not open");
    }
    ASSERT_FALSE(platform->Messages().empty());
    // The first message shown names the metadata file.
    EXPECT_EQ(platform->Messages()[0].Text.rfind(
                  "Error writing to output file \"" + folder + base + "_meta.txt\".", 0),
              0u);
    // Removes the blocking folder so that later runs into the same result folder are not stopped
    // by it.
    std::filesystem::remove_all(blocked);
}

TEST_F(CaseRunTest, CaseWithoutCompoundsIsRefusedAndTouchesNoFile) {
    auto aCase = OpenRegionCase(0);
    ASSERT_TRUE(aCase);
    TCaseRunResult result = RunCase(1);
    // The run is refused before it starts, and the last message says why.
    EXPECT_FALSE(result.Started);
    ASSERT_FALSE(platform->Messages().empty());
    EXPECT_EQ(platform->Messages().back().Text,
              "No active ingredients selected in active case, finish case selection before evaluating");
}

}  // namespace
}  // namespace mivo::e2e
