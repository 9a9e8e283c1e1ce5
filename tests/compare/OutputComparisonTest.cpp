// Two small outputs with every combination of assessed and not assessed values, and pairs in one
// output only, compared against totals the test computes itself from its own table; the same
// result whether the outputs keep one order, are shuffled within their regions, or go through the
// partition files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "compare/OutputComparison.h"
#include "support/TestSupport.h"

namespace mivo::compare {
namespace {

const std::string kHeader =
    "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,CompoundID,Compound,ApplicationCrop,"
    "FloweringWeedsInCrop,WP6-TE,bees,STATUS_bees,Load_drift_aqua_kg\r\n";

// One side of a pair: the bees value and its status as written, and the drift load (no status).
struct Side {
    std::string Bees, Status, Drift;
};

struct Pair {
    std::string Cell, Application, Region, Compound;
    int Month;
    std::optional<Side> Base, Alternative;
};

// Values are sums of halves and quarters, so every total is exact whatever order pairs are summed in.
const std::vector<Pair> kPairs = {
    // XA1: assessed in both (status 0 and -1 / 2), base only, alternative only, neither (status 4
    // and 3; and -9999 under status 0), missing in the alternative.
    {"c1", "7", "XA1", "101", 5, Side{"4", "0", "2"}, Side{"2", "0", "1"}},
    {"c2", "7", "XA1", "101", 5, Side{"1", "0", "1"}, Side{"0", "3", "0.5"}},
    {"c3", "7", "XA1", "101", 5, Side{"0", "5", "-9999"}, Side{"3", "1", "0.25"}},
    {"c4", "7", "XA1", "101", 5, Side{"0", "4", ""}, Side{"0", "3", ""}},
    {"c5", "7", "XA1", "101", 5, Side{"-9999", "0", "1"}, Side{"-9999", "0", "1"}},
    {"c6", "8", "XA1", "101", 6, Side{"2.5", "-1", "0.5"}, Side{"0.5", "2", "0.75"}},
    {"c7", "8", "XA1", "101", 6, Side{"1", "0", "1"}, std::nullopt},
    // XA2: an increase, a pair of the alternative only, a status of -9999 (no status: not assessed).
    {"c1", "9", "XA2", "102", 6, Side{"8", "1", "0"}, Side{"10", "1", "0.5"}},
    {"c2", "9", "XA2", "102", 6, std::nullopt, Side{"1", "0", "1"}},
    {"c3", "9", "XA2", "102", 6, Side{"1", "-9999", "1"}, Side{"1", "0", "2"}},
    {"c4", "9", "XA2", "102", 6, Side{"2", "0", "4"}, Side{"2", "0", "4"}},
    // XA3: nothing to rank for bees (assessed in neither, or a base of 0).
    {"c1", "10", "XA3", "103", 7, Side{"0", "3", "0"}, Side{"0", "3", "0"}},
    {"c2", "10", "XA3", "103", 7, Side{"0", "0", "0"}, Side{"1", "0", "0"}},
};

std::string Row(const Pair& p, const Side& s) {
    return p.Cell + ",1,2,XA,\"" + p.Region + "\"," + p.Application + ",\"2010\"," + std::to_string(p.Month) +
           "," + p.Compound + ",\"Compound " + p.Compound + "\",\"Wheat\",False,-9999," + s.Bees + "," +
           s.Status + "," + s.Drift + "\r\n";
}

// The file of one side: in table order, or with each region's rows reversed.
std::string File(bool base, bool reversed) {
    std::vector<std::string> rows;
    std::string text = kHeader, region;
    auto flush = [&] {
        if (reversed)
            std::reverse(rows.begin(), rows.end());
        for (const auto& row : rows)
            text += row;
        rows.clear();
    };
    for (const Pair& p : kPairs) {
        if (p.Region != region)
            flush();
        region = p.Region;
        const auto& side = base ? p.Base : p.Alternative;
        if (side)
            rows.push_back(Row(p, *side));
    }
    flush();
    return text;
}

// The totals as a risk assessor would compute them from the table: a value counts when it is a
// number other than -9999 and its status, where there is one, is -1, 0, 1 or 2.
struct Expected {
    double Base = 0, Alternative = 0;
    std::int64_t Pairs = 0, OnlyBase = 0, OnlyAlternative = 0, Neither = 0, MissingInAlternative = 0,
                 MissingInBase = 0;
};

std::optional<double> Value(const std::string& value, const std::string* status) {
    if (value.empty() || value == "-9999")
        return std::nullopt;
    if (status && !(*status == "-1" || *status == "0" || *status == "1" || *status == "2"))
        return std::nullopt;
    return std::stod(value);
}

std::map<std::string, Expected> ExpectedByRegion(bool bees) {
    std::map<std::string, Expected> sums;
    for (const Pair& p : kPairs) {
        Expected& e = sums[p.Region];
        if (!p.Alternative) {
            ++e.MissingInAlternative;
            continue;
        }
        if (!p.Base) {
            ++e.MissingInBase;
            continue;
        }
        const auto x = bees ? Value(p.Base->Bees, &p.Base->Status) : Value(p.Base->Drift, nullptr);
        const auto y =
            bees ? Value(p.Alternative->Bees, &p.Alternative->Status) : Value(p.Alternative->Drift, nullptr);
        if (x && y) {
            e.Base += *x;
            e.Alternative += *y;
            ++e.Pairs;
        } else {
            ++(x ? e.OnlyBase : y ? e.OnlyAlternative : e.Neither);
        }
    }
    return sums;
}

std::string Figure(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6G", value);
    return buffer;
}

// The group, indicator and reduction of each row of a table of the summary page, in order.
std::vector<std::string> HtmlRows(const std::string& html, const std::string& heading) {
    std::vector<std::string> rows;
    size_t at = html.find("<h2>By region</h2>");
    at = html.find("<h3>" + heading + "</h3>", at);
    const size_t end = html.find("</table>", at);
    for (at = html.find("<tr><td>", at); at < end; at = html.find("<tr><td>", at + 1)) {
        std::vector<std::string> cells;
        for (size_t cell = html.find("<td", at); cell < html.find("</tr>", at);
             cell = html.find("<td", cell + 1))
            cells.push_back(
                html.substr(html.find('>', cell) + 1, html.find("</td>", cell) - html.find('>', cell) - 1));
        rows.push_back(cells.at(0) + " " + cells.at(1) + " " + cells.at(4));
    }
    return rows;
}

TEST(OutputComparisonTest, TotalsCoverPairsAssessedInBothAndEveryOtherPairIsCounted) {
    const auto bees = ExpectedByRegion(true), drift = ExpectedByRegion(false);
    // The test's own totals, checked once by hand: XA1 sums c1 and c6 only.
    ASSERT_EQ(bees.at("XA1").Base, 6.5);
    ASSERT_EQ(bees.at("XA1").Alternative, 2.5);
    ASSERT_EQ(bees.at("XA1").Neither, 2);

    struct Variant {
        const char* Name;
        bool Reversed;
        std::int64_t WaitingBytes, WaitingRows;
    };
    const std::int64_t bytes = TOutputComparison::kWaitingBytes, rows = TOutputComparison::kWaitingRows;
    std::set<std::string> firstPairs;
    for (const Variant& variant : {Variant{"in step", false, bytes, rows},
                                   Variant{"reversed regions, waiting in memory", true, bytes, rows},
                                   Variant{"reversed regions, waiting on disk", true, 1, rows},
                                   Variant{"through partitions", true, bytes, 1}}) {
        SCOPED_TRACE(variant.Name);
        test::TempDir dir;
        TOutputComparison comparison(',', '.');
        comparison.SetWaitingBytes(variant.WaitingBytes);
        comparison.SetWaitingRows(variant.WaitingRows);
        const auto result =
            comparison.Run(dir.Write("base.csv", File(true, false)),
                           dir.Write("alt.csv", File(false, variant.Reversed)), dir.File("cmp"));
        EXPECT_EQ(result.Indicators, (std::vector<std::string>{"bees", "Load_drift_aqua_kg"}));
        EXPECT_EQ(result.Pairs, 11);
        EXPECT_EQ(result.OnlyInBase, 1);
        EXPECT_EQ(result.OnlyInAlternative, 1);
        EXPECT_EQ(result.Partitioned, variant.WaitingRows == 1);

        for (const auto* expected : {&bees, &drift}) {
            const size_t indicator = expected == &bees ? 0 : 1;
            for (const auto& [region, e] : *expected) {
                SCOPED_TRACE(region + (indicator == 0 ? " bees" : " drift"));
                const TIndicatorSums& s = result.Groups.at("Region").at(region).at(indicator);
                EXPECT_EQ(s.Base, e.Base);
                EXPECT_EQ(s.Alternative, e.Alternative);
                EXPECT_EQ(s.Pairs, e.Pairs);
                EXPECT_EQ(s.OnlyBaseAssessed, e.OnlyBase);
                EXPECT_EQ(s.OnlyAlternativeAssessed, e.OnlyAlternative);
                EXPECT_EQ(s.NeitherAssessed, e.Neither);
                EXPECT_EQ(s.MissingInAlternative, e.MissingInAlternative);
                EXPECT_EQ(s.MissingInBase, e.MissingInBase);
                if (e.Pairs > 0 && e.Base != 0)
                    EXPECT_EQ(s.ReductionPct(), (e.Base - e.Alternative) / e.Base * 100.0);
                else
                    EXPECT_FALSE(s.Comparable());
            }
        }
        // The other aggregations hold the same pairs under their own groups.
        EXPECT_EQ(result.Groups.at("Compound").at("101 Compound 101")[0].Base, bees.at("XA1").Base);
        EXPECT_EQ(result.Groups.at("Month").at("7")[0].Pairs, 1);
        std::int64_t driftPairs = 0;
        for (const auto& [region, e] : drift)
            driftPairs += e.Pairs;
        EXPECT_EQ(result.Groups.at("Crop").at("Wheat")[1].Pairs, driftPairs);

        // The lists rank only totals with pairs summed and a base other than 0, largest first.
        std::vector<std::pair<double, std::string>> ranked;
        for (const auto* expected : {&bees, &drift})
            for (const auto& [region, e] : *expected)
                if (e.Pairs > 0 && e.Base != 0)
                    ranked.push_back({(e.Base - e.Alternative) / e.Base * 100.0,
                                      region + (expected == &bees ? " bees " : " Load_drift_aqua_kg ")});
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> reductions, increases;
        for (const auto& [pct, name] : ranked)
            if (pct > 0)
                reductions.push_back(name + Figure(pct));
        for (auto it = ranked.rbegin(); it != ranked.rend(); ++it)
            if (it->first < 0)
                increases.push_back(it->second + Figure(it->first));
        const std::string html = test::ReadFile(dir.File("cmp.html"));
        EXPECT_EQ(HtmlRows(html, "Largest reductions"), reductions);
        EXPECT_EQ(HtmlRows(html, "Largest increases"), increases);
        EXPECT_NE(html.find("totals over the pairs assessed in both outputs"), std::string::npos);
        ASSERT_FALSE(reductions.empty());
        ASSERT_FALSE(increases.empty());

        // Per pair: no number for a value not assessed, no change unless both are assessed, and the
        // statuses of both sides.
        const auto pairs = test::ReadFile(dir.File("cmp_pairs.csv"));
        EXPECT_EQ(
            pairs.substr(0, pairs.find("\r\n")),
            "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,CompoundID,Compound,ApplicationCrop,"
            "base_bees,alternative_bees,change_bees,relative_change_bees,reduction_pct_bees,STATUS_base_bees,"
            "STATUS_alternative_bees,base_Load_drift_aqua_kg,alternative_Load_drift_aqua_kg,"
            "change_Load_drift_aqua_kg,relative_change_Load_drift_aqua_kg,reduction_pct_Load_drift_aqua_kg");
        const std::string head = ",1,2,XA,\"XA1\",7,\"2010\",5,101,\"Compound 101\",\"Wheat\",";
        for (const std::string& line :
             {"c1" + head + "4,2,-2,-0.5,50,0,0,2,1,-1,-0.5,50\r\n",
              "c2" + head + "1,,,,,0,3,1,0.5,-0.5,-0.5,50\r\n", "c3" + head + ",3,,,,5,1,,0.25,,,\r\n",
              "c5" + head + ",,,,,0,0,1,1,0,0,0\r\n"})
            EXPECT_NE(pairs.find(line), std::string::npos) << line << pairs;
        std::set<std::string> lines;
        for (size_t at = 0; at < pairs.size(); at = pairs.find("\r\n", at) + 2)
            lines.insert(pairs.substr(at, pairs.find("\r\n", at) - at));
        if (firstPairs.empty())
            firstPairs = lines;
        EXPECT_EQ(lines, firstPairs);  // the same pairs, whatever the order they were matched in
        const auto unmatched = test::ReadFile(dir.File("cmp_unmatched.csv"));
        EXPECT_NE(unmatched.find("c7,8,101,\"XA1\",\"base\"\r\n"), std::string::npos) << unmatched;
        EXPECT_NE(unmatched.find("c2,9,102,\"XA2\",\"alternative\"\r\n"), std::string::npos) << unmatched;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_TRUE(entry.path().extension() == ".csv" || entry.path().extension() == ".xlsx" ||
                        entry.path().extension() == ".html")
                << entry.path();  // no partition or waiting file is left
    }
}

TEST(OutputComparisonTest, AfterPairsOneOutputLacksTheTwoComeBackInStep) {
    // 200 pairs of one region; the alternative lacks 4 of every 40, as after a dropped compound.
    // The lacking pairs wait until the region ends (20 of them); the alternative's rows read
    // ahead during a gap wait only until the base catches up, so no more than 24 rows ever wait.
    std::string base = kHeader, alternative = kHeader;
    for (int i = 0; i < 200; ++i) {
        const Pair p{"c" + std::to_string(i), "1", "XA1", "101", 5, Side{"1", "0", "1"}, std::nullopt};
        base += Row(p, *p.Base);
        if (i % 40 >= 4)
            alternative += Row(p, *p.Base);
    }
    test::TempDir dir;
    TOutputComparison comparison(',', '.');
    comparison.SetWaitingRows(24);
    const auto result =
        comparison.Run(dir.Write("base.csv", base), dir.Write("alt.csv", alternative), dir.File("cmp"));
    EXPECT_FALSE(result.Partitioned);
    EXPECT_EQ(result.Pairs, 180);
    EXPECT_EQ(result.OnlyInBase, 20);
    EXPECT_EQ(result.Groups.at("Region").at("XA1")[0].Base, 180);
    EXPECT_EQ(result.Groups.at("Region").at("XA1")[0].MissingInAlternative, 20);
}

TEST(OutputComparisonTest, ThePairsFileGetsTheBaseMetadataSoTheViewerKnowsTheCase) {
    test::TempDir dir;
    const std::string meta = "[CaseDefinition]\r\nStartYear=2010\r\nEndYear=2010\r\n\r\n";
    dir.Write("base_meta.txt", meta);
    const auto result = TOutputComparison(',', '.').Run(
        dir.Write("base.csv", File(true, false)), dir.Write("alt.csv", File(false, false)), dir.File("cmp"));
    EXPECT_EQ(result.Files.back(), dir.File("cmp_pairs_meta.txt"));
    EXPECT_EQ(test::ReadFile(dir.File("cmp_pairs_meta.txt")),
              meta + "[Comparison]\r\nBase=" + dir.File("base.csv") +
                  "\r\nAlternative=" + dir.File("alt.csv") + "\r\n\r\n");
}

TEST(OutputComparisonTest, OutputsThatCannotBeComparedAreRefused) {
    test::TempDir dir;
    TOutputComparison comparison(',', '.');
    const std::string base = dir.Write("base.csv", File(true, false));
    EXPECT_THROW(comparison.Run(base, dir.Write("other.csv", "GridCell,ApplicationID\r\n"), dir.File("x")),
                 ECompare);
    EXPECT_THROW(comparison.Run(dir.Write("empty.csv", ""), base, dir.File("x")), ECompare);
    EXPECT_THROW(comparison.Run(base, dir.Write("ragged.csv", kHeader + "c1,1\r\n"), dir.File("x")),
                 ECompare);
    // A region whose rows come back after another region's: waiting pairs would be misjudged.
    const Pair a{"c1", "1", "XA1", "101", 5, Side{"1", "0", "1"}, std::nullopt};
    const Pair b{"c1", "2", "XA2", "101", 5, Side{"1", "0", "1"}, std::nullopt};
    const std::string split =
        dir.Write("split.csv", kHeader + Row(a, *a.Base) + Row(b, *b.Base) + Row(a, *a.Base));
    try {
        comparison.Run(base, split, dir.File("x"));
        ADD_FAILURE() << "an output whose regions interleave is compared";
    } catch (const ECompare& e) {
        EXPECT_NE(
            std::string(e.what()).find("\"" + split + "\" line 4: the rows of region XA1 are not together"),
            std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace mivo::compare
