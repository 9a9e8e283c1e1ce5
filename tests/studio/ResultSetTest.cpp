/*
 * Tests TResultSet, whose table holds the group columns, then mean, min, max and classwidth, then
 * one frequency per class. Each test appends rows with AddGroup and moves the cursor with First
 * before calling a per-row getter, because those getters read the current record. The tests cover
 * class bounds, the two percentile rules (report and cumulative graph), the per-unit geo table,
 * sort, filter and saved state, and delimited text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/core/ResultSet.h"

namespace mivo::studio::test {
namespace {

// Appends a group row with class bounds 0..max and the given class counts.
std::size_t AddGroup(TResultSet& set, const std::vector<std::string>& values, double mean, double max,
                     const std::vector<std::int64_t>& counts) {
    // Min is 0 and the width is max / n, so the class bounds are spaced evenly from 0 to max;
    // counts.at throws if fewer counts than classes are given.
    TMemTable& t = set.GetTable();
    const std::size_t row = t.Append();
    for (std::size_t i = 0; i < values.size(); ++i)
        t.SetString(row, static_cast<int>(i), values[i]);
    const int m = set.MeanField();
    const int n = set.GetClassCount();
    t.SetFloat(row, m, mean);
    t.SetFloat(row, m + 1, 0);
    t.SetFloat(row, m + 2, max);
    // For example, max 8 over 4 classes gives width 2 and upper bounds 2, 4, 6 and 8.
    t.SetFloat(row, m + 3, max / n);
    for (int c = 0; c < n; ++c)
        t.SetInteger(row, m + 4 + c, counts.at(static_cast<std::size_t>(c)));
    return row;
}

TEST(ResultSet, LayoutAndClassBounds) {
    TResultSet set({"Year=year", "NUTS1=region"}, 4, {});
    const TMemTable& t = set.GetTable();
    // Two group columns, four statistics and four class counts make 10 fields.
    ASSERT_EQ(t.FieldCount(), 2 + 4 + 4);
    // The text after "=" in a group spec becomes the field caption.
    EXPECT_EQ(t.Field(0).Caption, "year");
    EXPECT_EQ(t.Field(2).Name, "mean");
    EXPECT_EQ(t.Field(5).Name, "classwidth");
    EXPECT_EQ(t.Field(6).Name, "frequency class 1");
    EXPECT_EQ(t.Field(9).Name, "frequency class 4");
    AddGroup(set, {"2005", "NL1"}, 1, 8, {1, 0, 0, 1});
    // The bounds and the attribute text below are read from the current record.
    set.GetTable().First();
    EXPECT_EQ(set.GetClassCount(), 4);
    EXPECT_DOUBLE_EQ(set.GetClassUpperBound(0), 2.0);
    EXPECT_DOUBLE_EQ(set.GetClassUpperBound(3), 8.0);
    EXPECT_DOUBLE_EQ(set.GetClassLowerBound(3), 6.0);
    // Group values are joined with " / " in column order.
    EXPECT_EQ(set.GetAttributeText(), "2005 / NL1");
    EXPECT_TRUE(set.HasData());
}

TEST(ResultSet, ReportPercentileAndCumulativeMedianDifferOnCounts532) {
    TResultSet set({"ALL=*"}, 3, {});
    // With width 1 the lower bound of class i is i, and the 10 records make half equal 5.
    AddGroup(set, {"*"}, 1, 3, {5, 3, 2});
    set.GetTable().First();
    EXPECT_EQ(set.GetTotalCount(), 10);
    // The report takes the first class reaching half of the records (S = 5 >= 5)...
    EXPECT_EQ(set.ReportPercentile(0.5f), 0.0);
    // ...the cumulative graph the first class exceeding it (S = 8 > 5).
    EXPECT_EQ(set.CumulativeMarker(0.5f), 1.0);
    // 0.95 × 10 = 9.5 is first reached and exceeded at the running count of 10 in class 2, so both
    // rules agree.
    EXPECT_EQ(set.ReportPercentile(0.95f), 2.0);
    EXPECT_EQ(set.CumulativeMarker(0.95f), 2.0);
}

TEST(ResultSet, ReportFractionsAreSinglePrecision) {
    // Ten records, one per class: p0.10 x 10 lies just above 1 in single precision, so the class
    // reaching it is the second one.
    TResultSet set({"ALL=*"}, 10, {});
    AddGroup(set, {"*"}, 1, 10, std::vector<std::int64_t>(10, 1));
    set.GetTable().First();
    // kReportFractions[1] is 0.10; the first class's running count of 1 falls short of the
    // product, so the lower bound of class 1, namely 1, is reported.
    EXPECT_EQ(set.ReportPercentile(kReportFractions[1]), 1.0);
    // Index 6 is 0.95: 9.5 is first reached at class 9, giving 9.
    EXPECT_EQ(set.ReportPercentile(kReportFractions[6]), 9.0);
    // Index 3 is 0.50: 5 is reached exactly at class 4, giving 4.
    EXPECT_EQ(set.ReportPercentile(kReportFractions[3]), 4.0);
}

TEST(ResultSet, EmptyGroupHasNoPercentileAndNoMarker) {
    // No statistics are set and all counts are zero.
    TResultSet set({"ALL=*"}, 3, {});
    TMemTable& t = set.GetTable();
    const std::size_t row = t.Append();
    t.SetString(row, 0, "*");
    for (int c = 0; c < 3; ++c)
        t.SetInteger(row, set.MeanField() + 4 + c, 0);
    t.First();
    EXPECT_EQ(set.ReportPercentile(0.5f), std::nullopt);
    EXPECT_EQ(set.CumulativeMarker(0.5f), std::nullopt);
    EXPECT_FALSE(set.HasData());
}

TEST(ResultSet, GeoTableWeighsMeansByCountsAndLeavesUnitsWithoutRecordsWithoutMean) {
    TResultSet set({"NUTS1=region", "Year=year", "X=X", "Y=Y"}, 1, {});
    // Geo rows are keyed by the NUTS1 value, one per distinct unit.
    set.SetGeoColumn("NUTS1");
    AddGroup(set, {"NL1", "2005", "10", "20"}, 2, 2, {1});
    AddGroup(set, {"NL1", "2006", "10", "20"}, 4, 4, {3});
    // A unit whose only group has no records.
    TMemTable& t = set.GetTable();
    const std::size_t empty = t.Append();
    t.SetString(empty, 0, "NL2");
    t.SetInteger(empty, set.MeanField() + 4, 0);
    // The unit NL2 has only a zero-count group.
    set.BuildGeoTable();

    TMemTable& geo = set.GetGeoTable();
    EXPECT_EQ(geo.RecordCount(), 2u);
    ASSERT_TRUE(geo.FindKey("geo", "NL1"));
    EXPECT_EQ(geo.AsInteger(geo.FieldIndex("count")), 4);
    // The values field is the sum of mean × count: 2 × 1 + 4 × 3 = 14, and mean = 14 / 4 = 3.5.
    EXPECT_DOUBLE_EQ(geo.AsFloat(geo.FieldIndex("values")), 14.0);
    EXPECT_DOUBLE_EQ(geo.AsFloat(geo.FieldIndex("mean")), 3.5);
    // The coordinate comes from the X group column of the unit's rows.
    EXPECT_EQ(geo.AsInteger(geo.FieldIndex("x")), 10);
    ASSERT_TRUE(geo.FindKey("geo", "NL2"));
    EXPECT_EQ(geo.AsInteger(geo.FieldIndex("count")), 0);
    // A unit with no records keeps a null mean rather than dividing by zero.
    EXPECT_TRUE(geo.IsNull(geo.FieldIndex("mean")));
    EXPECT_FALSE(geo.FindKey("geo", "NL9"));
    // The result is 4, the largest group mean, not the unit mean of 3.5.
    EXPECT_DOUBLE_EQ(set.GetMaxMean(), 4.0);
}

TEST(ResultSet, SortFilterAndStateRoundTrip) {
    TResultSet set({"Year=year", "NUTS1=region"}, 1, {});
    AddGroup(set, {"2005", "NL1"}, 1, 1, {1});
    AddGroup(set, {"2005", "NL2"}, 3, 3, {1});
    AddGroup(set, {"2006", "NL1"}, 2, 2, {1});
    TMemTable& t = set.GetTable();
    auto order = [&] {
        std::vector<std::string> texts;
        for (t.First(); !t.Eof(); t.Next())
            texts.push_back(set.GetAttributeText());
        return texts;
    };
    // The descending index orders rows by mean: 3, 2, 1.
    set.SortDescending();
    EXPECT_EQ(order(), (std::vector<std::string>{"2005 / NL2", "2006 / NL1", "2005 / NL1"}));

    t.First();
    t.Next();  // stands on 2006 / NL1
    // The saved state covers the index, the filter and the current record.
    set.SaveState();
    // The filter uses column names, and the 'nl1' literal still matches NL1.
    t.SetFilterText("(Year = '2005') and (NUTS1 = 'nl1')");
    t.SetFiltered(true);
    EXPECT_EQ(order(), (std::vector<std::string>{"2005 / NL1"}));
    // The index is cleared so that RestoreState is seen to bring the descending index back.
    t.SetIndexName("");
    set.RestoreState();
    EXPECT_EQ(t.IndexName(), TResultSet::kDescendingIndex);
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(set.GetAttributeText(), "2006 / NL1");
    EXPECT_EQ(t.RecordCount(), 3u);
    // An unbalanced filter expression throws.
    EXPECT_THROW(t.SetFilterText("(Year = 2005"), EMivoError);
}

TEST(ResultSet, DelimitedTextQuotesOnlyTexts) {
    TResultSet set({"Year=year"}, 2, {});
    AddGroup(set, {"2005"}, 1.5, 2, {1, 2});
    EXPECT_EQ(
        set.GetTable().DelimitedText(';', ','),
        "\"Year\";\"mean\";\"min\";\"max\";\"classwidth\";\"frequency class 1\";\"frequency class 2\"\r\n"
        "\"2005\";1,5;0;2;1;1;2\r\n");
}

}  // namespace
}  // namespace mivo::studio::test
