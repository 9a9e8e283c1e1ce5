/*
 * Unit tests of the data builders behind the studio's graphs and attribute tree, run on result
 * sets filled by hand instead of from a database. AddGroup appends one group row: its group
 * values, then, from MeanField on, the mean, half the mean, the max, the max divided by the class
 * count, and one record count per class. CumulativeGraphData, PieGraphData and TimeSeriesData are
 * checked for titles, points, markers, slices and count-weighted means. TAttributeTree is checked
 * for its nodes and for the filter and path texts it derives from them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Format.h"
#include "studio/core/AttributeTree.h"
#include "studio/core/GraphData.h"
#include "studio/core/ResultSet.h"

namespace mivo::studio::test {
namespace {

// A group row with class bounds 0..max, the given class counts and min/max of its values.
void AddGroup(TResultSet& set, const std::vector<std::string>& values, double mean, double max,
              const std::vector<std::int64_t>& counts) {
    TMemTable& t = set.GetTable();
    const std::size_t row = t.Append();
    for (std::size_t i = 0; i < values.size(); ++i)
        t.SetString(row, static_cast<int>(i), values[i]);
    const int m = set.MeanField();
    const int n = set.GetClassCount();
    t.SetFloat(row, m, mean);
    t.SetFloat(row, m + 1, mean / 2);
    t.SetFloat(row, m + 2, max);
    // With max 8 and four classes this stores 2, the class width that places the cumulative points
    // of the first test at x = 0, 2, 4, 6 and 8.
    t.SetFloat(row, m + 3, max / n);
    // counts needs one entry per class; at() throws if it holds fewer.
    for (int c = 0; c < n; ++c)
        t.SetInteger(row, m + 4 + c, counts.at(static_cast<std::size_t>(c)));
}

TRequestData Request() {
    TRequestData r;
    r.IndicatorCaption = "Fish";
    return r;
}

TEST(CumulativeGraphData, PercentagesPerClassAndMarkers) {
    // The 4 matches the four class counts that each group below supplies, since GetClassCount
    // drives AddGroup's loop.
    TResultSet set({"Year=year"}, 4, Request());
    AddGroup(set, {"2005"}, 1, 8, {1, 0, 2, 0});
    AddGroup(set, {"2006"}, 1, 8, {0, 0, 0, 0});  // a group without records adds nothing
    AddGroup(set, {"2007"}, 1, 8, {0, 1, 0, 0});
    // Summed over the groups, the classes hold 1, 1, 2 and 0 records, so n = 4 and the cumulative
    // shares are 25, 50, 100 and 100 %. Each point pairs a class's lower bound with the share up
    // to and including that class, and the last point, at 8, repeats 100.
    const auto data = CumulativeGraphData(set);
    EXPECT_EQ(data.Title, "Fish cumulative distribution (n = 4)");
    ASSERT_EQ(data.Points.size(), 5u);
    const double expected[][2] = {{0, 25}, {2, 50}, {4, 100}, {6, 100}, {8, 100}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(data.Points[i].X, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(data.Points[i].Y, expected[i][1]) << i;
    }
    EXPECT_DOUBLE_EQ(data.AxisMinimum, 0);
    EXPECT_DOUBLE_EQ(data.AxisMaximum, 8);
    // The axis runs from 0 to 8 in five steps: 8 / 5 = 1.6.
    EXPECT_DOUBLE_EQ(data.AxisIncrement, 1.6);
    ASSERT_EQ(data.Markers.size(), 3u);
    // The median is the lower bound of the first class whose cumulative count exceeds 2: class 3.
    EXPECT_DOUBLE_EQ(data.Markers[0].Value, 4);
    // The median marker's line runs at the 50 % level and then drops to 0 on the axis.
    EXPECT_DOUBLE_EQ(data.Markers[0].Line[1].Y, 50);
    EXPECT_DOUBLE_EQ(data.Markers[0].Line[2].Y, 0);
}

TEST(CumulativeGraphData, ASelectionWithoutRecordsIsEmpty) {
    TResultSet set({"Year=year"}, 4, Request());
    AddGroup(set, {"2005"}, 0, 0, {0, 0, 0, 0});
    const auto data = CumulativeGraphData(set);
    // When all class counts are 0, n = 0: there are no points and no markers, yet the title is
    // still built.
    EXPECT_TRUE(data.Empty());
    EXPECT_EQ(data.Title, "Fish cumulative distribution (n = 0)");
    EXPECT_TRUE(data.Points.empty());
    EXPECT_TRUE(data.Markers.empty());

    // A result set with no rows at all is empty as well.
    TResultSet none({"Year=year"}, 4, Request());
    EXPECT_TRUE(CumulativeGraphData(none).Empty());
}

TEST(PieGraphData, ElevenRowsKeepTheirOrderAndMoreAreSortedWithTheRestInOther) {
    struct Case {
        int Rows;
        std::size_t Slices;
        std::string FirstLegend;
        std::string LastLegend;
    };
    // Row i has mean i and i + 1 records.
    const Case cases[] = {
        {11, 11, "[1] g00", "[11] g10"},
        {12, 12, "[1] g11", "[12] g00"},
        {15, 13, "[1] g14", "other (3 items)"},
    };
    // Row i gets one class holding i + 1 records. With 11 rows the slices keep row order; from 12
    // rows on they are sorted by mean, highest first. Past 12, the rest go into one other slice,
    // so 15 rows give 12 + 1 = 13 slices.
    for (const auto& c : cases) {
        TResultSet set({"Group=group"}, 1, Request());
        for (int i = 0; i < c.Rows; ++i)
            AddGroup(set, {Format("g%.2d", {i})}, i, 20, {i + 1});
        const auto pie = PieGraphData(set);
        ASSERT_EQ(pie.Slices.size(), c.Slices) << c.Rows;
        EXPECT_EQ(pie.Slices.front().LegendText, c.FirstLegend) << c.Rows;
        EXPECT_EQ(pie.Slices.back().LegendText, c.LastLegend) << c.Rows;
        // Total is the record count 1 + 2 + … + Rows, so 15 rows give 120.
        EXPECT_EQ(pie.Total, c.Rows * (c.Rows + 1) / 2) << c.Rows;
    }
    TResultSet set({"Group=group"}, 1, Request());
    for (int i = 0; i < 15; ++i)
        AddGroup(set, {Format("g%.2d", {i})}, i, 20, {i + 1});
    const auto pie = PieGraphData(set);
    EXPECT_EQ(pie.Title, "Fish relative frequencies (n = 120)");
    EXPECT_DOUBLE_EQ(pie.Slices.back().Value, 1 + 2 + 3);  // the three smallest means
    EXPECT_EQ(pie.Slices.back().Colour, kWhite);
    // The other slice holds g00 to g02 with 1 + 2 + 3 = 6 records: 6 / 120 = 5.0 %. g14 has 15
    // records: 15 / 120 = 12.5 %.
    EXPECT_EQ(pie.Slices.back().MarkText, "other: 5.0%");
    EXPECT_EQ(pie.Slices.front().MarkText, "g14: 12.5%");
    EXPECT_EQ(pie.Slices.front().Colour, PiePalette(0));
}

TEST(TimeSeriesData, KeysSortAsTextAndMeansAreWeighted) {
    TResultSet set({"Month=month", "Crop=crop"}, 1, Request());
    // Column 0 (Month) is the time key; without this call the builder returns nothing, as noTime
    // shows below.
    set.SetTimePosition(0);
    AddGroup(set, {"2", "a"}, 4, 10, {1});
    AddGroup(set, {"10", "a"}, 1, 10, {1});
    AddGroup(set, {"1", "a"}, 2, 10, {1});
    AddGroup(set, {"1", "b"}, 5, 10, {3});
    AddGroup(set, {"3", "b"}, 0, 10, {0});  // no records: no value
    // Keys sort as text, so "10" lands between "1" and "2". Key "1" joins two rows: (2 × 1 + 5 ×
    // 3) / (1 + 3) = 17 / 4 = 4.25 over 4 records. Key "3" has no records, so its point has no
    // value but is still listed.
    const auto points = TimeSeriesData(set);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].Key, "1");
    EXPECT_EQ(points[1].Key, "10");
    EXPECT_EQ(points[2].Key, "2");
    EXPECT_DOUBLE_EQ(*points[0].Value, (2 * 1 + 5 * 3) / 4.0);
    EXPECT_EQ(points[0].Count, 4);
    EXPECT_DOUBLE_EQ(points[0].Minimum, 0);  // the accumulators start at 0
    EXPECT_DOUBLE_EQ(points[0].Maximum, 10);
    EXPECT_EQ(points[3].Key, "3");
    EXPECT_FALSE(points[3].Value.has_value());

    TResultSet noTime({"Crop=crop"}, 1, Request());
    AddGroup(noTime, {"a"}, 1, 1, {1});
    EXPECT_TRUE(TimeSeriesData(noTime).empty());
}

TEST(AttributeTree, NodesFiltersAndPathTexts) {
    TResultSet set({"Year=year", "Crop=crop"}, 1, Request());
    AddGroup(set, {"2005", "wheat"}, 1, 1, {1});
    AddGroup(set, {"2005", "O'Neil's rye"}, 1, 1, {1});
    AddGroup(set, {"2006", "WHEAT"}, 1, 1, {1});
    AddGroup(set, {"2006", "wheat"}, 1, 1, {1});  // the same value ignoring case: one node
    TAttributeTree tree;
    // Build nests one level per group column: 2005 gets wheat and O'Neil's rye, while 2006 gets a
    // single crop node because its two spellings count as one.
    tree.Build(set);
    const TAttributeNode& root = tree.Root();
    EXPECT_EQ(root.Caption, "all records");
    EXPECT_EQ(root.DisplayName, "scope");
    ASSERT_EQ(root.Children.size(), 2u);
    ASSERT_EQ(root.Children[0]->Children.size(), 2u);
    ASSERT_EQ(root.Children[1]->Children.size(), 1u);
    const TAttributeNode& rye = *root.Children[0]->Children[1];
    EXPECT_EQ(TAttributeTree::FilterOf(root), "");
    // FilterOf uses the field names and doubles single quotes inside the SQL literals. PathText
    // uses the captions and puts the values in double quotes unchanged. For the root both texts
    // are empty.
    EXPECT_EQ(TAttributeTree::FilterOf(rye), "(Year = '2005') and (Crop = 'O''Neil''s rye')");
    EXPECT_EQ(TAttributeTree::PathText(rye), "year = \"2005\" and crop = \"O'Neil's rye\"");
    EXPECT_EQ(TAttributeTree::PathText(root), "");

    // Each ApplyFilter replaces the previous one instead of narrowing it: the 2006 node filters on
    // Year alone and keeps both its rows, and the root's empty filter brings back all four.
    TAttributeTree::ApplyFilter(set, rye);
    EXPECT_EQ(set.GetTable().RecordCount(), 1u);
    TAttributeTree::ApplyFilter(set, *root.Children[1]);
    EXPECT_EQ(set.GetTable().RecordCount(), 2u);
    TAttributeTree::ApplyFilter(set, root);
    EXPECT_EQ(set.GetTable().RecordCount(), 4u);
}

}  // namespace
}  // namespace mivo::studio::test
