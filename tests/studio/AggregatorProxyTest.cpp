/*
 * Checks TAggregatorProxy against a ResultDbFixture database. Each test fills rows, opens a proxy
 * on the fixture's path and asks for a result set by indicator, breakdown levels, class count and
 * filters. It then reads that set's statistics and class frequencies for the row under the table
 * cursor. In these tests statistic 0 reads the mean, 1 the minimum, 2 the maximum and 3 the class
 * width. Every test creates a ScopedConsolePlatform before anything else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "studio/StudioFixture.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/Settings.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {
namespace {

using mivo::test::ScopedConsolePlatform;

// Collects the frequency of each class as the set reports it; the tests move the table cursor to a
// group before calling this.
std::vector<std::int64_t> ClassCounts(const TResultSet& set) {
    std::vector<std::int64_t> counts;
    for (int c = 0; c < set.GetClassCount(); ++c)
        counts.push_back(set.GetClassFrequency(c));
    return counts;
}

// Moves the table's cursor to the row whose first group column reads `value`.
void GotoGroup(TResultSet& set, const std::string& value) {
    TMemTable& table = set.GetTable();
    // Scans every row from the first; the cursor stays on the match, so the caller reads that
    // group next.
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.AsString(0) == value)
            return;
    }
    // Reached only when no row matched. FAIL returns from this helper alone, so the calling test
    // goes on with the cursor at Eof.
    FAIL() << "no group " << value;
}

// The cache key is the parsed request: the same request given as a list or as CRLF text is one
// entry, and a different class count is another.
TEST(AggregatorProxy, IdenticalRequestsShareOneResultSetAndOtherClassCountsDoNot) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    fx.AddRow({{"NUTS1", "NL1"}, {"Year", "2005"}, {"groundwater", "1"}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& first = proxy.GetResultSet("groundwater", TStrings{"Year=year"}, 240, TStrings{"NUTS1=NL1"});
    // Text with a trailing CRLF parses to the same single level and filter as the list form above.
    TResultSet& again = proxy.GetResultSet("groundwater", "Year=year\r\n", 240, "NUTS1=NL1\r\n");
    EXPECT_EQ(&first, &again);
    TResultSet& other = proxy.GetResultSet("groundwater", TStrings{"Year=year"}, 239, TStrings{"NUTS1=NL1"});
    EXPECT_NE(&first, &other);
    EXPECT_EQ(proxy.CachedResultSets(), 2u);
    // The caption comes from the fixture's indicator table, not from the request.
    EXPECT_EQ(first.Request().IndicatorCaption, "Groundwater: leaching to groundwater");
}

// Without breakdown levels the set has a single row, named ALL, whose caption and value are both
// "*".
TEST(AggregatorProxy, NoBreakDownGivesOneRowAll) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    for (const char* v : {"1", "2", "6", "-9999"})
        fx.AddRow({{"NUTS1", "NL1"}, {"groundwater", v}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& set = proxy.GetResultSet("groundwater", TStrings{}, 3, TStrings{});
    TMemTable& table = set.GetTable();
    ASSERT_EQ(table.RecordCount(), 1u);
    table.First();
    EXPECT_EQ(set.GetAttributeName(0), "ALL");
    EXPECT_EQ(set.GetAttributeCaption(0), "*");
    EXPECT_EQ(set.GetAttributeValue(0), "*");
    // The missing value -9999 is not a value.
    EXPECT_DOUBLE_EQ(set.GetStatistic(0), 3.0);
    // With a maximum of 6 and 3 classes the width is 6 / 3 = 2. Values 1, 2 and 6 then fall in
    // classes 0, 1 and 2, the 6 being held in the last class.
    EXPECT_DOUBLE_EQ(set.GetStatistic(2), 6.0);
    EXPECT_DOUBLE_EQ(set.GetStatistic(3), 2.0);
    EXPECT_EQ(ClassCounts(set), (std::vector<std::int64_t>{1, 1, 1}));
    // No level to group by means the SQL has no GROUP BY.
    EXPECT_EQ(set.Request().Sql.find("GROUP BY"), std::string::npos);
    // Only attribute index 0 exists here, so index 1 raises the bounds error with the index in its
    // text.
    EXPECT_THROW_MSG(set.GetAttributeValue(1), EListError, "AttributeIndex out of bounds (1)");
}

TEST(AggregatorProxy, TwoHundredFortyClassesOfMaximum24) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    for (const char* v : {"0", "24", "0.05", "12"})
        fx.AddRow({{"Year", "2005"}, {"groundwater", v}});
    fx.AddRow({{"Year", "2006"}, {"groundwater", "3"}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& set = proxy.GetResultSet("groundwater", TStrings{"Year=year"}, 240, TStrings{});
    GotoGroup(set, "2005");
    // 24 / 240 gives a width of 0.1, so a value v lands in class floor(v / 0.1). For example 12
    // lands in class 120.
    EXPECT_NEAR(set.GetStatistic(3), 0.1, 1e-15);
    const auto counts = ClassCounts(set);
    EXPECT_EQ(counts[0], 2);    // 0 and 0.05
    EXPECT_EQ(counts[120], 1);  // 12
    EXPECT_EQ(counts[239], 1);  // 24, at the maximum
    // The total counts the group's four values, whatever class they fell in.
    EXPECT_EQ(set.GetTotalCount(), 4);
    // The other group shares the class bounds up to the overall maximum.
    GotoGroup(set, "2006");
    // Group 2006 holds only the value 3, yet its maximum reads 24, the largest over all groups.
    EXPECT_DOUBLE_EQ(set.GetStatistic(2), 24.0);
    // 3 / 0.1 = 30 with the shared width.
    EXPECT_EQ(ClassCounts(set)[30], 1);
}

TEST(AggregatorProxy, ValuesAllZeroOrBelowFallIntoTheFirstClass) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    for (const char* v : {"0", "-2"})
        fx.AddRow({{"Year", "2005"}, {"groundwater", v}});
    for (const char* v : {"-1", "-3"})
        fx.AddRow({{"Year", "2006"}, {"groundwater", v}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& set = proxy.GetResultSet("groundwater", TStrings{"Year=year"}, 10, TStrings{});
    GotoGroup(set, "2005");
    EXPECT_DOUBLE_EQ(set.GetStatistic(2), 0.0);  // the group's own maximum
    // Both 0 and -2 are counted in class 0.
    EXPECT_EQ(ClassCounts(set)[0], 2);
    GotoGroup(set, "2006");
    EXPECT_DOUBLE_EQ(set.GetStatistic(2), -1.0);
    // With every value below zero the group's width comes out negative; the values still count in
    // class 0.
    EXPECT_LT(set.GetStatistic(3), 0.0);
    EXPECT_EQ(ClassCounts(set)[0], 2);
    // The total counts both values of group 2006.
    EXPECT_EQ(set.GetTotalCount(), 2);
}

TEST(AggregatorProxy, AChangeIndicatorsClassesReachDownToItsLowestValue) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    // Adds a change column and registers it as indicator 30, so the proxy accepts it as an
    // indicator.
    fx.Db().Execute(
        "ALTER TABLE [VALUES] ADD COLUMN [change_groundwater] FLOAT;"
        "INSERT INTO [INDICATORS] VALUES (30, 'change_groundwater', 'Change of groundwater');");
    for (const char* v : {"-6", "-3", "-1", "2"})
        fx.AddRow({{"Year", "2005"}, {"change_groundwater", v}});
    fx.AddRow({{"Year", "2006"}, {"change_groundwater", "-1"}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& set = proxy.GetResultSet("change_groundwater", TStrings{"Year=year"}, 4, TStrings{});
    GotoGroup(set, "2005");
    // The classes run from -6 to 2: a width of (2 - -6) / 4 = 2, with bounds -6, -4, -2, 0 and 2,
    // which puts one of -6, -3, -1, 2 in each class.
    EXPECT_DOUBLE_EQ(set.GetStatistic(1), -6.0);
    EXPECT_DOUBLE_EQ(set.GetStatistic(2), 2.0);
    EXPECT_DOUBLE_EQ(set.GetStatistic(3), 2.0);
    EXPECT_EQ(ClassCounts(set), (std::vector<std::int64_t>{1, 1, 1, 1}));
    // Negative percentiles are values, not rounding noise.
    EXPECT_DOUBLE_EQ(*set.ReportPercentile(0.25f), -6.0);
    // -6 and -4 are the lower bounds of the first two classes.
    EXPECT_DOUBLE_EQ(*set.ReportPercentile(0.5f), -4.0);
    GotoGroup(set, "2006");
    // Group 2006 uses 2005's bounds, so its -1 falls in class 2, [-2, 0).
    EXPECT_EQ(ClassCounts(set), (std::vector<std::int64_t>{0, 0, 1, 0}));
    // The group means are -2 for 2005 ((-6 - 3 - 1 + 2) / 4) and -1 for 2006. The set reports the
    // smallest and largest of them.
    EXPECT_DOUBLE_EQ(set.GetMinMean(), -2.0);
    EXPECT_DOUBLE_EQ(set.GetMaxMean(), -1.0);
}

TEST(AggregatorProxy, UnchangedPairsOfAChangeFormTheClassFromZero) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    fx.Db().Execute(
        "ALTER TABLE [VALUES] ADD COLUMN [change_groundwater] FLOAT;"
        "INSERT INTO [INDICATORS] VALUES (30, 'change_groundwater', 'Change of groundwater');");
    for (const char* v : {"-5", "0", "0", "0"})
        fx.AddRow({{"Year", "2005"}, {"change_groundwater", v}});
    TAggregatorProxy proxy(fx.Path());
    TResultSet& set = proxy.GetResultSet("change_groundwater", TStrings{}, 4, TStrings{});
    // The only row is ALL; the cursor must be on it before statistics are read.
    set.GetTable().First();
    // Three classes below zero reach down past -5; the fourth starts at 0.
    EXPECT_NEAR(set.GetStatistic(3), 5.0 / 3, 1e-12);
    EXPECT_NEAR(set.GetStatistic(1), -5.0, 1e-9);
    // With a width of 5/3 the classes are [-5, -10/3), [-10/3, -5/3), [-5/3, 0) and [0, 5/3]. The
    // -5 lands in the first class and the three zeros in the last.
    EXPECT_EQ(ClassCounts(set), (std::vector<std::int64_t>{1, 0, 0, 3}));
    EXPECT_EQ(*set.ReportPercentile(0.5f), 0.0);
    EXPECT_NEAR(*set.ReportPercentile(0.05f), -5.0, 1e-9);
}

TEST(AggregatorProxy, OnePassCountingEqualsOneQueryPerGroup) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    // Groups with NULL keys, a blank-padded key and missing values: the awkward cases of matching a
    // value to its group.
    const std::vector<std::map<std::string, std::string>> rows = {
        {{"NUTS1", "NL1"}, {"Compound", "a"}, {"groundwater", "0.4"}},
        {{"NUTS1", "NL1"}, {"Compound", "a"}, {"groundwater", "2.5"}},
        {{"NUTS1", "NL1"}, {"Compound", "b"}, {"groundwater", "1.25"}},
        {{"NUTS1", "NL2"}, {"Compound", "a"}, {"groundwater", "-9999"}},
        {{"NUTS1", "NL2"}, {"Compound", "a"}, {"groundwater", "4"}},
        {{"NUTS1", "NULL"}, {"Compound", "a"}, {"groundwater", "3"}},
        {{"NUTS1", "NL2 "}, {"Compound", "a"}, {"groundwater", "1"}},
        {{"NUTS1", "NL2"}, {"Compound", "NULL"}, {"groundwater", "2"}},
    };
    for (const auto& row : rows)
        fx.AddRow(row);
    // Renders each row as its attribute text followed by its class counts, so two proxies can be
    // compared line by line.
    auto distribution = [&](TAggregatorProxy& proxy) {
        TResultSet& set =
            proxy.GetResultSet("groundwater", TStrings{"NUTS1=region", "Compound=compound"}, 8, {});
        std::vector<std::string> lines;
        TMemTable& t = set.GetTable();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string line = set.GetAttributeText() + ":";
            for (const auto c : ClassCounts(set))
                line += " " + std::to_string(c);
            lines.push_back(line);
        }
        return lines;
    };
    TAggregatorProxy onePass(fx.Path());
    const auto together = distribution(onePass);
    // Removes the stored query GetDistrib_ClassAll. The second proxy therefore counts without it,
    // and both renderings must agree.
    fx.DeleteQuery("GetDistrib_ClassAll");
    TAggregatorProxy perGroup(fx.Path());
    const auto separately = distribution(perGroup);
    EXPECT_EQ(together, separately);
    // The six groups are NL1/a, NL1/b, NL2/a, NULL/a, "NL2 "/a and NL2/NULL. The blank-padded key
    // stays a group apart from NL2.
    EXPECT_EQ(together.size(), 6u);
}

TEST(AggregatorProxy, GeoColumnTimePositionAndMapSet) {
    ScopedConsolePlatform platform;
    // The fixture gets an attribute row, so NL1 has the name Noord-Nederland.
    ResultDbFixture fx({{"NUTS1", "NL1", "Noord-Nederland"}});
    fx.AddRow({{"NUTS1", "NL1"},
               {"Month", "2005-03"},
               {"GridCell", "17"},
               {"X_map", "15000"},
               {"Y_map", "25000"},
               {"groundwater", "2"}});
    TAggregatorProxy proxy(fx.Path());
    EXPECT_EQ(proxy.AreaLevels(), (std::vector<std::string>{"NUTS0", "NUTS1", "GridID"}));
    // The position is the index of the first time level in the list: Month at index 1. A list
    // without a time level gives -1.
    EXPECT_EQ(proxy.GetTimePosition({"Compound=c", "Month=month", "Year=year"}), 1);
    EXPECT_EQ(proxy.GetTimePosition({"Compound=c"}), -1);

    TResultSet& set = proxy.GetResultSet("groundwater", TStrings{"Month=month", "NUTS1=region"}, 240, {});
    // NUTS1 is the breakdown's area level, so it becomes the geo column and the table gets a
    // GeoObject index.
    EXPECT_EQ(set.Request().GeoColumn, "NUTS1");
    EXPECT_TRUE(set.GetTable().HasIndex("GeoObject"));
    // Month is the first level of this request.
    EXPECT_EQ(set.TimePosition(), 0);
    EXPECT_EQ(set.TranslateValue("NUTS1", "NL1"), "Noord-Nederland");
    // A code without a name translates to itself.
    EXPECT_EQ(set.TranslateValue("NUTS1", "XX9"), "XX9");

    // A map request takes its levels and filter as CRLF text; with no class count given the set
    // has one class.
    TResultSet& grid = proxy.GetMapResultSet("groundwater", "GridID=GridID\r\nX=X\r\nY=Y", "NUTS1=NL1");
    EXPECT_EQ(grid.GetClassCount(), 1);
    // The geo table is built here, before it is read.
    grid.BuildGeoTable();
    TMemTable& geo = grid.GetGeoTable();
    // The row for grid cell 17 carries the X_map and Y_map values as x and y, and the cell's mean.
    ASSERT_TRUE(geo.FindKey("geo", "17"));
    EXPECT_EQ(geo.AsInteger(geo.FieldIndex("x")), 15000);
    EXPECT_EQ(geo.AsInteger(geo.FieldIndex("y")), 25000);
    EXPECT_DOUBLE_EQ(geo.AsFloat(geo.FieldIndex("mean")), 2.0);
}

TEST(AggregatorProxy, AFailedRequestLeavesNothingInTheCacheAndRangeErrors) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    TAggregatorProxy proxy(fx.Path());
    // An unknown indicator throws, and nothing is stored under the failed request.
    EXPECT_THROW(proxy.GetResultSet("no_such_indicator", TStrings{}, 10, TStrings{}), EMivoError);
    EXPECT_EQ(proxy.CachedResultSets(), 0u);
    // 1001 classes is out of range.
    EXPECT_THROW(proxy.GetResultSet("groundwater", TStrings{}, 1001, TStrings{}), ERangeError);
    TStrings many;
    for (int i = 0; i < 256; ++i)
        many.push_back("Year");
    // 256 breakdown levels is out of range even with a single class.
    EXPECT_THROW(proxy.GetResultSet("groundwater", many, 1, TStrings{}), ERangeError);
    EXPECT_EQ(proxy.CachedResultSets(), 0u);
}

TEST(AggregatorProxy, OnlyTheDatabasesOwnNamesReachTheStatements) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    fx.AddRow({{"NUTS1", "NL1"}, {"Compound", "a"}, {"groundwater", "1"}});
    fx.AddRow({{"NUTS1", "NL2"}, {"Compound", "b"}, {"groundwater", "2"}});
    TAggregatorProxy proxy(fx.Path());
    const std::string db = proxy.GetDatabaseName();
    // The indicator name is checked against the database's own indicators before any SQL is built.
    EXPECT_THROW_MSG(proxy.GetResultSet("groundwater] FROM [VALUES] --", TStrings{}, 1, TStrings{}),
                     EMivoError,
                     "\"groundwater] FROM [VALUES] --\" is not an indicator of the result database " + db);
    // The level is the text before the first '=', here "1) OR (1", and it must name a level of the
    // database.
    EXPECT_THROW_MSG(proxy.GetResultSet("groundwater", TStrings{"1) OR (1=1"}, 1, TStrings{}), EMivoError,
                     "\"1) OR (1\" is not a level of the result database " + db);
    // A filter's level name is checked the same way.
    EXPECT_THROW_MSG(proxy.GetResultSet("groundwater", TStrings{}, 1, TStrings{"NUTS1 OR 1=1"}), EMivoError,
                     "\"NUTS1 OR 1\" is not a level of the result database " + db);
    // A filter value is a value, however it reads.
    TResultSet& set =
        proxy.GetResultSet("groundwater", TStrings{}, 1, TStrings{"NUTS1=1' OR Compound='b' OR '1'='1"});
    // The value is compared as one literal, so no row has it and the total is 0.
    EXPECT_EQ(set.GetTotalCount(), 0);
    TResultSet& one = proxy.GetResultSet("groundwater", TStrings{}, 1, TStrings{"nuts1=NL1"});
    // The level name matches regardless of case and selects the single NL1 row.
    EXPECT_EQ(one.GetTotalCount(), 1);
    // The map's grid level and its coordinates are levels too.
    EXPECT_NO_THROW(
        proxy.GetResultSet("groundwater", TStrings{"GridID=GridID", "X=X", "Y=Y"}, 1, TStrings{}));
}

// Points the settings at a file in the fixture's folder; saving writes the proxy's database path
// there.
TEST(AggregatorProxy, SaveDatabaseNameWritesTheSettingOrSaysTheFolderIsNotWritable) {
    ScopedConsolePlatform platform;
    ResultDbFixture fx;
    const std::string ini = fx.Dir().File("MivoStudio.ini");
    SetSettingsFile(ini);
    TAggregatorProxy proxy(fx.Path());
    EXPECT_TRUE(proxy.SaveDatabaseName());
    EXPECT_EQ(GetSettings().Read(TSettings::DatabaseName), fx.Path());

    SetSettingsFile(fx.Dir().File("no/such/folder/MivoStudio.ini"));
    // A folder that does not exist makes the save return false and post exactly one message.
    EXPECT_FALSE(proxy.SaveDatabaseName());
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_NE(platform->Messages()[0].Text.find("You do not have the access rights to write to "),
              std::string::npos);
    // Clears the settings file so the fixture's folder is not used after this test.
    SetSettingsFile("");
}

}  // namespace
}  // namespace mivo::studio::test
