/*
 * Tests the per-compound report the viewer session builds from a loaded output file. Each test
 * loads a few rows through ViewerFixture, with metadata whose evaluation period is 2000-2005
 * unless stated otherwise. The report sums the indicator values and treated area of a compound
 * over the start year and over the end year, and derives the reduction and its percentage. A
 * status comes from the whole table. BuildReportGrid lays the same report out as text cells, and
 * CompoundList names the compounds that can be reported on.
 */
#include <gtest/gtest.h>

#include "OutputFileFixture.h"
#include "outputviewer/core/CompoundReport.h"

namespace mivo::test {
namespace {

// Only algae_acute_standing gets a value and a status. OutputLine writes 0 with status 0 for every
// other indicator.
OutputRow Row(const std::string& compound, int id, const std::string& year, double area, double algae,
              int algaeStatus = 0) {
    OutputRow row;
    row.Compound = compound;
    row.CompoundID = id;
    row.Year = year;
    row.Area = area;
    row.Values["algae_acute_standing"] = algae;
    row.Status["algae_acute_standing"] = algaeStatus;
    return row;
}

// Throws when the name is missing, so a wrong name fails the test instead of reading a bad
// reference.
const TReportLine& Line(const TCompoundReport& report, const std::string& name) {
    for (const auto& line : report.Lines) {
        if (line.Name == name)
            return line;
    }
    throw std::runtime_error("no line " + name);
}

TEST(CompoundReport, ReductionBetweenStartAndEndYear) {
    ViewerFixture f;
    // 4 + 6 in the start year sum to 10; 2.5 in the end year; other years do not count.
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("Abc", 7, "2000", 1.5, 4), Row("Abc", 7, "2000", 1500, 6),
                                        Row("Abc", 7, "2005", 2, 2.5), Row("Abc", 7, "2003", 9, 100)}),
              TLoadOutcome::Loaded);
    const auto report = f.Session->BuildReport("Abc");
    EXPECT_EQ(report.CompoundID, 7);
    EXPECT_DOUBLE_EQ(report.StartArea, 1501.5);
    EXPECT_DOUBLE_EQ(report.EndArea, 2);
    // There is one line per indicator, 29 in all.
    ASSERT_EQ(report.Lines.size(), 29u);
    const auto& algae = Line(report, "algae_acute_standing");
    EXPECT_DOUBLE_EQ(algae.StartValue, 10);
    EXPECT_DOUBLE_EQ(algae.EndValue, 2.5);
    // Reduction is start minus end, 10 - 2.5 = 7.5, and the percentage is 7.5 / 10 * 100 = 75.
    EXPECT_DOUBLE_EQ(algae.Reduction, 7.5);
    EXPECT_DOUBLE_EQ(algae.ReductionPercent, 75);
    const auto& fish = Line(report, "fish_acute_standing");  // all zero: no reduction
    EXPECT_EQ(fish.StartValue, 0);
    EXPECT_EQ(fish.Reduction, 0);
}

TEST(CompoundReport, GridTextsOfTheHeaderAndFirstLine) {
    ViewerFixture f;
    ASSERT_EQ(
        f.Load("p_c1_2000_2005", {Row("Abc", 7, "2000", 1500, 10, 2), Row("Abc", 7, "2005", 2, 2.5, 1)}),
        TLoadOutcome::Loaded);
    // Cells are addressed as Cell(column, row). Values are printed with three decimals and a
    // three-digit exponent, and the percentage as a whole number.
    const auto grid = f.Session->BuildReportGrid("Abc");
    // The project, case, years and database paths come from MetaFile. The status column shows the
    // start-year row's status 2.
    const std::vector<std::vector<std::string>> expected = {
        {"", "Abc", "", "", "", "", ""},
        {"", "Mivo Report", "", "", "", "", ""},
        {"", "Mivo version", "Mivo [Version: 1.0.0 - 1]", "", "", "", ""},
        {"", "Project", "p", "", "", "", ""},
        {"", "Case", "c1", "", "", "", ""},
        {"", "Mivo database", "mivo.sqlite", "in: /data/db/", "", "", ""},
        {"", "Use database", "usage.sqlite", "in: /data/db/", "", "", ""},
        {"", "Compound database", "compound.sqlite", "in: /data/db/", "", "", ""},
        {"", "Compound ID and name", "[7] Abc", "", "", "", ""},
        {"", "Evaluation period", "2000 - 2005", "", "", "", ""},
        {"", "Total area treated (ha) - Start year", "1.500E+003", "", "", "", ""},
        {"", "Total area treated (ha) - End year", "2.000E+000", "", "", "", ""},
        {"", "", "", "", "", "", ""},
        {"#", "Indicator", "Status", "Start year", "End year", "Reduction", "Reduction %"},
        {"", "Aquatic Indicators", "", "", "", "", ""},
        {"1)", "algae_acute_standing", "2", "1.000E+001", "2.500E+000", "7.500E+000", "75"},
        {"2)", "daphnia_acute_standing", "0", "0.000E+000", "0.000E+000", "0.000E+000", "0"}};
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        for (int col = 0; col < 7; ++col) {
            EXPECT_EQ(grid.Cell(col, row), expected[row][col]) << "row " << row << ", column " << col;
        }
    }
    // Group titles sit on rows of their own; numbering runs on; the 29th line ends in row 46.
    EXPECT_EQ(grid.Cell(1, 27), "Groundwater Indicator");
    EXPECT_EQ(grid.Cell(0, 28), "13)");
    EXPECT_EQ(grid.Cell(1, 29), "Terrestrial Indicators");
    EXPECT_EQ(grid.Cell(1, 37), "Occupational Indicators");
    EXPECT_EQ(grid.Cell(0, 46), "29)");
    EXPECT_EQ(grid.Cell(1, 46), "resident_chronic");
    EXPECT_EQ(grid.Cell(1, 47), "");
}

TEST(CompoundReport, EdgeCasesOfYearsAndSums) {
    ViewerFixture f;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("OnlyStart", 1, "2000", 3, 10), Row("Negative", 2, "2000", 3, -5),
                                        Row("Negative", 2, "2005", 3, 4), Row("Growing", 3, "2000", 1, 1),
                                        Row("Growing", 3, "2005", 1, 5)}),
              TLoadOutcome::Loaded);

    // With no end-year row, the end values and area are 0, and the reduction and its percentage
    // stay 0 instead of being computed.
    const auto onlyStart = f.Session->BuildReport("OnlyStart");
    EXPECT_DOUBLE_EQ(onlyStart.StartArea, 3);
    EXPECT_EQ(onlyStart.EndArea, 0);
    EXPECT_EQ(Line(onlyStart, "algae_acute_standing").EndValue, 0);
    EXPECT_EQ(Line(onlyStart, "algae_acute_standing").Reduction, 0);
    EXPECT_EQ(Line(onlyStart, "algae_acute_standing").ReductionPercent, 0);

    // The start sum -5 is not above 0, so it is kept as 0, and the reduction against an end value
    // of 4 is 0 too.
    const auto negative = f.Session->BuildReport("Negative");  // a sum of 0 or below keeps 0
    EXPECT_EQ(Line(negative, "algae_acute_standing").StartValue, 0);
    EXPECT_EQ(Line(negative, "algae_acute_standing").Reduction, 0);

    // 1 in the start year to 5 in the end year: the reduction is 1 - 5 = -4, and -400 % is shown
    // as "< -100".
    const auto growing = f.Session->BuildReportGrid("Growing");  // 1 -> 5 is -400 %
    EXPECT_EQ(growing.Cell(5, 15), "-4.000E+000");
    EXPECT_EQ(growing.Cell(6, 15), "< -100");

    // A compound with no rows gets ID -9999 and zero areas. The grid still shows it as "[-9999]
    // NotThere".
    const auto absent = f.Session->BuildReport("NotThere");
    EXPECT_EQ(absent.CompoundID, -9999);
    EXPECT_EQ(absent.StartArea, 0);
    EXPECT_EQ(f.Session->BuildReportGrid("NotThere").Cell(2, 8), "[-9999] NotThere");
}

TEST(CompoundReport, StatusIsTakenOverTheWholeTable) {
    ViewerFixture f;
    // Status 5 (does not apply) is above 3 and left out; 2 of another compound and another year counts.
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("A", 1, "2000", 1, 1, 1), Row("B", 2, "2003", 1, 1, 2),
                                        Row("C", 3, "2005", 1, 1, 5)}),
              TLoadOutcome::Loaded);
    for (const std::string compound : {"A", "C", "Nobody"}) {
        SCOPED_TRACE(compound);
        const auto report = f.Session->BuildReport(compound);
        EXPECT_EQ(Line(report, "algae_acute_standing").Status, 2);
        EXPECT_EQ(Line(report, "groundwater").Status, 0);
    }
    // The SQL must match this text exactly, with "<= 3" in the WHERE clause.
    EXPECT_EQ(
        TCompoundReportBuilder::StatusQuery("groundwater"),
        "SELECT Max([STATUS_groundwater]) AS MaxOfSTATUS FROM [Values] WHERE ([STATUS_groundwater] <= 3);");
}

TEST(CompoundReport, StartYearEqualToEndYearCountsEveryRowAsStart) {
    ViewerFixture f;
    // Start and end year are both 2000. Every row then counts for the start only, so the end
    // values and area are 0.
    ASSERT_EQ(f.Load("p_c1_2000_2000", {Row("A", 1, "2000", 2, 3)}, "p", "c1", "2000", "2000"),
              TLoadOutcome::Loaded);
    const auto report = f.Session->BuildReport("A");
    EXPECT_DOUBLE_EQ(Line(report, "algae_acute_standing").StartValue, 3);
    EXPECT_EQ(Line(report, "algae_acute_standing").EndValue, 0);
    EXPECT_EQ(report.EndArea, 0);
}

TEST(CompoundReport, CompoundListHoldsStartAndEndYearCompoundsInNameOrder) {
    ViewerFixture f;
    ASSERT_EQ(f.Load("p_c1_2000_2005", {Row("beta", 1, "2005", 1, 1), Row("Alpha", 2, "2000", 1, 1),
                                        Row("Middle", 3, "2003", 1, 1), Row("Gamma", 4, "2000", 1, 1),
                                        Row("Alpha", 2, "2005", 1, 1)}),
              TLoadOutcome::Loaded);
    // Only compounds with a row in the start or end year are listed, once each and sorted without
    // regard to case. "Middle" has only a 2003 row and is left out.
    EXPECT_EQ(f.Session->CompoundList(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));

    ViewerFixture undetermined;
    // The empty project means no metadata file is written, so the start year comes from the file
    // name.
    ASSERT_EQ(undetermined.Load("nometa", {Row("A", 1, "2000", 1, 1)}, ""), TLoadOutcome::Loaded);
    EXPECT_EQ(undetermined.Session->MetaData().StartYear, "nome");  // from the short file name
    ViewerFixture undeterminedMeta;
    const auto path =
        undeterminedMeta.Dir.Write("x_y_2000_2005.csv", OutputFile({Row("A", 1, "2000", 1, 1)}));
    // This metadata file has no years, so StartYear says it is undetermined, and no compound can
    // be listed.
    undeterminedMeta.Dir.Write("x_y_2000_2005_meta.txt", "[CaseDescription]\r\nProject=x\r\n");
    ASSERT_EQ(undeterminedMeta.Session->LoadOutputFile(path), TLoadOutcome::Loaded);
    EXPECT_EQ(undeterminedMeta.Session->MetaData().StartYear, "Start year undetermined");
    EXPECT_TRUE(undeterminedMeta.Session->CompoundList().empty());
}

}  // namespace
}  // namespace mivo::test
