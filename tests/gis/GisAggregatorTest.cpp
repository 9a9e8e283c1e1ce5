/*
 * Tests TGisAggregator, which turns rows of a model output into one table of statistics per
 * requested level. The Aggregate helper shows the order it needs: build it from the source's
 * column names and a request, call Add after each successful Next, then take the tables from
 * Finish, one per level in request order. Hand-checked rows test statistics, filters and
 * break-downs. A second path through the explorer's result database checks that means and
 * percentiles agree with its distribution report, and that the database read as a source gives the
 * same values. The last tests pin error messages and the parsing of requests.
 */
#include "gis/GisAggregator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "gis/CsvOutputSource.h"
#include "gis/GisError.h"
#include "gis/GisFixture.h"
#include "gis/ResultDatabaseSource.h"
#include "studio/StudioFixture.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultSet.h"

namespace mivo::gis::test {
namespace {

using mivo::test::ScopedConsolePlatform;

// Cell A: three assessed values and three rows that are not (status 3, the missing value, empty);
// cell B: two values, 12 the largest of all; cell C: a row whose indicator does not apply.
std::vector<TRowDef> HandRows() {
    // Fields are cell, compound, value and status. A and B lie in region XA1 and C in XA2, as the
    // expected units show. Only 1.03, 2.07 and 3.01 count in A (sum 6.11); B adds 4 and 12, the
    // largest value, so classes are 12 / 240 = 0.05 wide.
    return {{"10kmE400N300", "X", "1.03", "0"},  {"10kmE400N300", "X", "2.07", "0"},
            {"10kmE400N300", "X", "3.01", "1"},  {"10kmE400N300", "X", "0", "3"},
            {"10kmE400N300", "X", "-9999", "0"}, {"10kmE400N300", "X", "", ""},
            {"10kmE401N300", "X", "4", "2"},     {"10kmE401N300", "Y", "12", "0"},
            {"10kmE403N302", "X", "0", "5"}};
}

// The indicator is always groundwater; the default statistics are every one the first test checks
// by hand.
TGisRequest Request(std::vector<std::string> levels,
                    const std::string& statistics = "mean,max,sum,count,p05,p50,p90,p95") {
    TGisRequest request;
    request.Levels = std::move(levels);
    request.Indicators = {"groundwater"};
    request.Statistics = ParseStatistics(statistics);
    return request;
}

std::vector<TGisTable> Aggregate(const std::string& file, const TGisRequest& request) {
    TCsvOutputSource source(file, ',', '.');
    TGisAggregator aggregator(source.Columns(), request);
    while (source.Next())
        aggregator.Add(source);
    return aggregator.Finish();
}

const TGisUnit& UnitOf(const TGisTable& table, const std::string& code) {
    for (const TGisUnit& unit : table.Units) {
        if (unit.Code == code)
            return unit;
    }
    throw std::runtime_error("no unit " + code);
}

// Throws rather than returning a default when the statistic or unit is absent, so a misnamed
// expectation fails instead of comparing against zero.
double ValueOf(const TGisTable& table, const std::string& code, const std::string& statistic) {
    for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
        if (table.Statistics[s].Name == statistic)
            return UnitOf(table, code).Values[table.ValueIndex(0, s)];
    }
    throw std::runtime_error("no statistic " + statistic);
}

TEST(GisAggregator, StatisticsPerUnitByHand) {
    GisFixture fx;
    const auto tables =
        Aggregate(fx.WriteOutput("out.csv", HandRows()), Request({"GridCell", "NUTS1", "NUTS0"}));
    ASSERT_EQ(tables.size(), 3u);
    const TGisTable& grid = tables[0];
    ASSERT_EQ(grid.Units.size(), 3u);
    // Classes of 12 / 240 = 0.05 wide from 0: a percentile is the lower bound of the value's class.
    struct TCase {
        const TGisTable* Table;
        std::string Code;
        std::map<std::string, double> Expected;
        std::int64_t NotAssessed;
    };
    // A's median 2.07 lies in class 41 (2.07 / 0.05 = 41.4), giving 2.05; B's 12 falls into the
    // last class, 239 x 0.05 = 11.95. NotAssessed counts the excluded rows, so the country XA has
    // 4: A's three plus C's one.
    const std::vector<TCase> cases = {
        {&grid,
         "10kmE400N300",
         {{"mean", 6.11 / 3},
          {"max", 3.01},
          {"sum", 6.11},
          {"count", 3},
          {"p05", 1.0},
          {"p50", 2.05},
          {"p90", 3.0},
          {"p95", 3.0}},
         3},
        {&grid,
         "10kmE401N300",
         {{"mean", 8},
          {"max", 12},
          {"sum", 16},
          {"count", 2},
          {"p05", 4.0},
          {"p50", 4.0},
          {"p90", 11.95},
          {"p95", 11.95}},
         0},
        {&tables[1],
         "XA1",
         {{"mean", 22.11 / 5},
          {"max", 12},
          {"sum", 22.11},
          {"count", 5},
          {"p05", 1.0},
          {"p50", 3.0},
          {"p90", 11.95}},
         3},
        {&tables[2], "XA", {{"count", 5}, {"p50", 3.0}}, 4},
    };
    for (const TCase& c : cases) {
        for (const auto& [statistic, expected] : c.Expected)
            EXPECT_NEAR(ValueOf(*c.Table, c.Code, statistic), expected, 1e-9) << c.Code << " " << statistic;
        EXPECT_EQ(UnitOf(*c.Table, c.Code).NotAssessed[0], c.NotAssessed) << c.Code;
    }
    // A unit whose rows are all "not assessed" has a count of 0 and no other value.
    EXPECT_EQ(ValueOf(grid, "10kmE403N302", "count"), 0);
    // A missing value is NaN, not 0, so std::isnan is the check.
    for (const char* statistic : {"mean", "max", "sum", "p50"})
        EXPECT_TRUE(std::isnan(ValueOf(grid, "10kmE403N302", statistic))) << statistic;
    EXPECT_EQ(UnitOf(grid, "10kmE403N302").NotAssessed[0], 1);
}

TEST(GisAggregator, FilterAndBreakDownDecideUnitsAndClassBounds) {
    GisFixture fx;
    TGisRequest request = Request({"GridCell"}, "count,p50");
    // Lower-case "x" is expected to match compound X, and two NUTS1 filters keep rows of either
    // region rather than none; the Y row holding 12 drops out.
    request.Filters = {{"Compound", "x"}, {"NUTS1", "XA1"}, {"NUTS1", "XA2"}};
    const auto filtered = Aggregate(fx.WriteOutput("out.csv", HandRows()), request);
    // Without B's 12 the largest value is 4: classes 4 / 240 wide, and A's median 2.07 falls into the
    // class from 124 x 4 / 240.
    EXPECT_NEAR(ValueOf(filtered[0], "10kmE400N300", "p50"), 124 * 4.0 / 240, 1e-9);
    EXPECT_EQ(ValueOf(filtered[0], "10kmE401N300", "count"), 1);

    // The break-down adds compound to each unit's key: XA1/X holds four values (A's three and B's
    // 4), XA1/Y one, and the test expects the X unit first.
    request = Request({"NUTS1"}, "count");
    request.By = {"Compound"};
    // Reads the out.csv written above again, without rewriting it.
    const auto split = Aggregate(fx.Dir().File("out.csv"), request);
    ASSERT_EQ(split[0].Units.size(), 3u);  // XA1/X, XA1/Y, XA2/X
    EXPECT_EQ(split[0].Units[1].Code, "XA1");
    EXPECT_EQ(split[0].Units[1].ByValues, std::vector<std::string>{"Y"});
    EXPECT_EQ(split[0].Units[1].Values[0], 1);
    EXPECT_EQ(split[0].Units[0].Values[0], 4);
}

// The percentiles are those of the explorer's distribution report for a break-down by the unit's
// level, computed from the same rows in a result database.
TEST(GisAggregator, PercentilesEqualTheExplorersReport) {
    ScopedConsolePlatform platform;
    GisFixture fx;
    studio::test::ResultDbFixture db;
    std::vector<TRowDef> rows;
    db.Db().BeginTransaction();
    // Ninety rows, thirty per cell, go both to the CSV and to the result database with their
    // country and region.
    for (int i = 0; i < 90; ++i) {
        const auto& cell = GisFixture::Cells()[static_cast<std::size_t>(i % 3)];
        // A whole number of eighths, which std::to_string's six decimals write exactly, so both
        // paths read the same double; i = 3 gives 111 % 101 = 10, i.e. 1.25.
        const std::string value = std::to_string((i * 37 % 101) / 8.0);  // exact in binary
        rows.push_back({cell.Code, "X", value, "0"});
        db.AddRow({{"GridCell", cell.Code}, {"NUTS0", "XA"}, {"NUTS1", cell.Region}, {"groundwater", value}});
    }
    db.Db().Commit();
    const auto tables = Aggregate(fx.WriteOutput("out.csv", rows),
                                  Request({"GridCell", "NUTS1"}, "mean,count,p05,p10,p25,p50,p75,p90,p95"));
    studio::TAggregatorProxy proxy(db.Path());
    const std::vector<std::pair<std::string, const TGisTable*>> levels = {{"GridID", &tables[0]},
                                                                          {"NUTS1", &tables[1]}};
    for (const auto& [level, table] : levels) {
        // The explorer calls the grid level GridID; 240 matches the aggregator's class count, and
        // the NUTS0 filter keeps every row, as all lie in XA.
        studio::TResultSet& set = proxy.GetResultSet("groundwater", studio::TStrings{level + "=" + level},
                                                     240, studio::TStrings{"NUTS0=XA"});
        auto& rowsOfSet = set.GetTable();
        std::size_t groups = 0;
        // Means are compared within 1e-12; counts and percentiles must match exactly.
        for (rowsOfSet.First(); !rowsOfSet.Eof(); rowsOfSet.Next(), ++groups) {
            const std::string code = set.GetAttributeValue(0);
            EXPECT_NEAR(ValueOf(*table, code, "mean"), set.GetStatistic(0), 1e-12) << code;
            EXPECT_EQ(ValueOf(*table, code, "count"), static_cast<double>(set.GetTotalCount())) << code;
            // Indexed by p, so it must list the fractions in kReportFractions' order.
            const char* names[] = {"p05", "p10", "p25", "p50", "p75", "p90", "p95"};
            for (std::size_t p = 0; p < studio::kReportFractions.size(); ++p)
                EXPECT_EQ(ValueOf(*table, code, names[p]), *set.ReportPercentile(studio::kReportFractions[p]))
                    << level << " " << code << " " << names[p];
        }
        // Equal counts, with each group found by UnitOf, mean neither side has a unit the other
        // lacks.
        EXPECT_EQ(groups, table->Units.size()) << level;
    }
    // The result database itself as the input gives the same table.
    TResultDatabaseSource source(db.Path());
    TGisAggregator fromDatabase(source.Columns(),
                                Request({"GridCell", "NUTS1"}, "mean,count,p05,p10,p25,p50,p75,p90,p95"));
    while (source.Next())
        fromDatabase.Add(source);
    const auto again = fromDatabase.Finish();
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (const TGisUnit& unit : tables[t].Units)
            EXPECT_EQ(UnitOf(again[t], unit.Code).Values, unit.Values) << unit.Code;
    }
}

TEST(GisAggregator, DefaultIndicatorsAreTheColumnsWithAStatus) {
    // A column is an indicator only when a STATUS_ column of its name exists; WP8-GW and CIF have
    // none, and the STATUS_ columns are not indicators themselves.
    EXPECT_EQ(TGisAggregator::IndicatorColumns({"GridCell", "WP8-GW", "groundwater", "STATUS_groundwater",
                                                "CIF", "bees_acute_hazard", "STATUS_bees_acute_hazard"}),
              (std::vector<std::string>{"groundwater", "bees_acute_hazard"}));
}

TEST(GisAggregator, BadRequestsAndInputsAreNamed) {
    GisFixture fx;
    const std::string file = fx.WriteOutput("out.csv", HandRows());
    TCsvOutputSource source(file, ',', '.');
    TGisRequest request = Request({"GridCell"});
    // Unknown columns are refused when the aggregator is built, before any row is read.
    request.Indicators = {"nonsense"};
    EXPECT_THROW_MSG(TGisAggregator(source.Columns(), request), EGisError,
                     "The input has no indicator column \"nonsense\"");
    request = Request({"GridCell"});
    request.By = {"Crop"};
    EXPECT_THROW_MSG(TGisAggregator(source.Columns(), request), EGisError,
                     "The input has no break-down column \"Crop\"");

    // A number written with the other decimal separator is refused, not read as another value.
    const std::string comma = fx.WriteOutput("comma.csv", {{"10kmE400N300", "X", "1,5", "0"}}, ';');
    TCsvOutputSource commaSource(comma, ';', '.');
    TGisAggregator aggregator(commaSource.Columns(), Request({"GridCell"}));
    ASSERT_TRUE(commaSource.Next());
    EXPECT_THROW_MSG(
        aggregator.Add(commaSource), EGisError,
        comma +
            ", line 2, column \"groundwater\": \"1,5\" is not a number with the decimal separator \".\".");
    TCsvOutputSource rightSource(comma, ';', ',');
    TGisAggregator right(rightSource.Columns(), Request({"GridCell"}, "sum"));
    ASSERT_TRUE(rightSource.Next());
    right.Add(rightSource);
    EXPECT_EQ(right.Finish()[0].Units[0].Values[0], 1.5);

    // A file without rows is refused as soon as the source is opened.
    EXPECT_THROW_MSG(TCsvOutputSource(fx.Dir().Write("empty.csv", ""), ',', '.'), EGisError,
                     "The output file holds no rows: " + fx.Dir().File("empty.csv"));
}

TEST(GisRequest, StatisticsLevelsAndFilters) {
    // Names match case-insensitively and repeats are dropped, so "Mean" and "mean" give one entry,
    // leaving mean, p90, count.
    const auto statistics = ParseStatistics("Mean, p90,count,mean");
    ASSERT_EQ(statistics.size(), 3u);
    EXPECT_EQ(statistics[1].Name, "p90");
    EXPECT_EQ(statistics[1].Fraction, 0.9f);
    EXPECT_EQ(statistics[2].Kind, TGisStatistic::TKind::Count);
    EXPECT_THROW_MSG(
        ParseStatistics("mean,p99"), EGisError,
        "Unknown statistic \"p99\"; known: mean, max, sum, count, p05, p10, p25, p50, p75, p90, p95");
    // Levels come back in their canonical spelling; NUTS2 is not among the three known.
    EXPECT_EQ(ParseLevel("nuts1"), "NUTS1");
    EXPECT_THROW_MSG(ParseLevel("NUTS2"), EGisError,
                     "Unknown level \"NUTS2\"; known: GridCell, NUTS1, NUTS0");
    // A short break-down name maps onto its output column, and spaces around a filter's '=' are
    // trimmed.
    EXPECT_EQ(ByColumnName("crop"), "ApplicationCrop");
    EXPECT_EQ(ParseFilter("NUTS0 = NL"), (std::pair<std::string, std::string>{"NUTS0", "NL"}));
    EXPECT_THROW_MSG(ParseFilter("NL"), EGisError, "A filter reads LEVEL=CODE: NL");
}

}  // namespace
}  // namespace mivo::gis::test
