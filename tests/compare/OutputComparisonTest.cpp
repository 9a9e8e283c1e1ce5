// Two small outputs compared against a hand computation: per pair, aggregated, with a status that
// differs, pairs in one output only, and the same result whether or not the pair orders agree.
#include <gtest/gtest.h>

#include <cmath>

#include "compare/OutputComparison.h"
#include "support/TestSupport.h"

namespace mivo::compare {
namespace {

const std::string kHeader =
    "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,CompoundID,Compound,ApplicationCrop,"
    "FloweringWeedsInCrop,WP6-TE,bees,STATUS_bees,Load_drift_aqua_kg\r\n";

std::string Row(const std::string& cell, const std::string& application, const std::string& region,
                const std::string& compound, int month, const std::string& bees, int status,
                const std::string& drift) {
    return cell + ",1,2,XA," + region + "," + application + ",2010," + std::to_string(month) + "," +
           compound + ",\"Compound " + compound + "\",\"Wheat\",0,0," + bees + "," + std::to_string(status) +
           "," + drift + "\r\n";
}

// Base and alternative: pair (c1, 7) halves its bees value and drift; (c2, 7) keeps bees, its status
// differs; (c1, 8) of another compound and region goes from 0 to 0.5 drift; (c3, 9) is only in the
// base. The files' last lines differ, which keeps the order.
const std::string kBase =
    kHeader + Row("c1", "7", "XA1", "101", 5, "4", 0, "2") + Row("c2", "7", "XA1", "101", 5, "1", 0, "1") +
    Row("c1", "8", "XA2", "102", 6, "3", 0, "0") + Row("c3", "9", "XA2", "102", 6, "1", 0, "1");
const std::string kAlternative = kHeader + Row("c1", "7", "XA1", "101", 5, "2", 0, "1") +
                                 Row("c2", "7", "XA1", "101", 5, "1", 2, "0.5") +
                                 Row("c1", "8", "XA2", "102", 6, "3", 0, "0.5");
// The same pairs in another order, and (c4, 9) only in it.
const std::string kShuffled =
    kHeader + Row("c1", "7", "XA1", "101", 5, "2", 0, "1") + Row("c4", "9", "XA2", "102", 6, "1", 0, "1") +
    Row("c1", "8", "XA2", "102", 6, "3", 0, "0.5") + Row("c2", "7", "XA1", "101", 5, "1", 2, "0.5");

TEST(OutputComparisonTest, PairsAndAggregatesAsComputedByHand) {
    for (const std::string* alternative : {&kAlternative, &kShuffled}) {
        test::TempDir dir;
        TOutputComparison comparison(',', '.');
        const auto result =
            comparison.Run(dir.Write("base.csv", kBase), dir.Write("alt.csv", *alternative), dir.File("cmp"));
        SCOPED_TRACE(alternative == &kShuffled ? "shuffled" : "same order");
        EXPECT_EQ(result.SameOrder, alternative == &kAlternative);
        EXPECT_EQ(result.Indicators, (std::vector<std::string>{"bees", "Load_drift_aqua_kg"}));
        EXPECT_EQ(result.Pairs, 3);
        EXPECT_EQ(result.OnlyInBase, 1);
        const bool shuffled = alternative == &kShuffled;
        EXPECT_EQ(result.OnlyInAlternative, shuffled ? 1 : 0);

        // Region XA1: bees only from (c1, 7), since (c2, 7) changed status: 4 -> 2, a 50 % reduction;
        // drift from both: 3 -> 1.5.
        const auto& xa1 = result.Groups.at("Region").at("XA1");
        EXPECT_DOUBLE_EQ(xa1[0].Base, 4);
        EXPECT_DOUBLE_EQ(xa1[0].Alternative, 2);
        EXPECT_EQ(xa1[0].Pairs, 1);
        EXPECT_EQ(xa1[0].StatusDiffers, 1);
        EXPECT_DOUBLE_EQ(xa1[0].ReductionPct(), 50);
        EXPECT_DOUBLE_EQ(xa1[1].Base, 3);
        EXPECT_DOUBLE_EQ(xa1[1].Alternative, 1.5);
        EXPECT_EQ(xa1[1].Pairs, 2);
        // Region XA2: drift 0 -> 0.5 has no reduction in percent; bees unchanged.
        const auto& xa2 = result.Groups.at("Region").at("XA2");
        EXPECT_TRUE(std::isnan(xa2[1].ReductionPct()));
        EXPECT_DOUBLE_EQ(xa2[1].Alternative, 0.5);
        EXPECT_DOUBLE_EQ(xa2[0].ReductionPct(), 0);
        EXPECT_DOUBLE_EQ(result.Groups.at("Compound").at("101 Compound 101")[1].ReductionPct(), 50);
        EXPECT_EQ(result.Groups.at("Month").at("6")[0].Pairs, 1);
        EXPECT_EQ(result.Groups.at("Crop").at("Wheat")[1].Pairs, 3);

        const auto pairs = test::ReadFile(dir.File("cmp_pairs.csv"));
        EXPECT_EQ(
            pairs.substr(0, pairs.find("\r\n")),
            "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,CompoundID,Compound,ApplicationCrop,"
            "base_bees,alternative_bees,change_bees,relative_change_bees,reduction_pct_bees,STATUS_base_bees,"
            "STATUS_alternative_bees,base_Load_drift_aqua_kg,alternative_Load_drift_aqua_kg,"
            "change_Load_drift_aqua_kg,relative_change_Load_drift_aqua_kg,reduction_pct_Load_drift_aqua_kg");
        // Per pair: base, alternative, change, relative change, reduction in percent; no change where
        // the status differs or the base is 0.
        EXPECT_NE(pairs.find("c1,1,2,XA,XA1,7,2010,5,101,\"Compound "
                             "101\",\"Wheat\",4,2,-2,-0.5,50,0,0,2,1,-1,-0.5,50\r\n"),
                  std::string::npos)
            << pairs;
        EXPECT_NE(
            pairs.find(
                "c2,1,2,XA,XA1,7,2010,5,101,\"Compound 101\",\"Wheat\",1,1,,,,0,2,1,0.5,-0.5,-0.5,50\r\n"),
            std::string::npos)
            << pairs;
        EXPECT_NE(pairs.find("\"Wheat\",3,3,0,0,0,0,0,0,0.5,0.5,,\r\n"), std::string::npos) << pairs;
        EXPECT_EQ(test::ReadFile(dir.File("cmp_unmatched.csv")),
                  "GridCell,ApplicationID,CompoundID,NUTS1,Only in\r\nc3,9,102,XA2,\"base\"\r\n" +
                      std::string(shuffled ? "c4,9,102,XA2,\"alternative\"\r\n" : ""));
        const auto html = test::ReadFile(dir.File("cmp.html"));
        EXPECT_NE(html.find("3 pairs in both; 1 only in the base, " + std::to_string(shuffled ? 1 : 0) +
                            " only in the alternative"),
                  std::string::npos);
        EXPECT_EQ(html.find("matched through an index") != std::string::npos, shuffled);
        // Largest reductions first: the 50 % of XA1 heads the region's table.
        EXPECT_NE(html.find("<h2>By region</h2>\n<h3>Largest "
                            "reductions</h3>\n<table><tr><th>Region</th><th>Indicator</th>"
                            "<th>Base</th><th>Alternative</th><th>Reduction (%)</th><th>Pairs</th><th>Status "
                            "differs</th></tr>\n<tr><td>XA1</td><td>bees</td>"),
                  std::string::npos)
            << html;
    }
}

TEST(OutputComparisonTest, ThePairsFileGetsTheBaseMetadataSoTheViewerKnowsTheCase) {
    test::TempDir dir;
    const std::string meta = "[CaseDefinition]\r\nStartYear=2010\r\nEndYear=2010\r\n\r\n";
    dir.Write("base_meta.txt", meta);
    const auto result = TOutputComparison(',', '.').Run(dir.Write("base.csv", kBase),
                                                        dir.Write("alt.csv", kAlternative), dir.File("cmp"));
    EXPECT_EQ(result.Files.back(), dir.File("cmp_pairs_meta.txt"));
    EXPECT_EQ(test::ReadFile(dir.File("cmp_pairs_meta.txt")),
              meta + "[Comparison]\r\nBase=" + dir.File("base.csv") +
                  "\r\nAlternative=" + dir.File("alt.csv") + "\r\n\r\n");
}

TEST(OutputComparisonTest, OutputsOfDifferentShapeAreRefused) {
    test::TempDir dir;
    TOutputComparison comparison(',', '.');
    const std::string base = dir.Write("base.csv", kBase);
    EXPECT_THROW(comparison.Run(base, dir.Write("other.csv", "GridCell,ApplicationID\r\n"), dir.File("x")),
                 ECompare);
    EXPECT_THROW(comparison.Run(dir.Write("empty.csv", ""), base, dir.File("x")), ECompare);
    EXPECT_THROW(comparison.Run(base, dir.Write("ragged.csv", kHeader + "c1,1\r\n"), dir.File("x")),
                 ECompare);
}

}  // namespace
}  // namespace mivo::compare
