/*
 * Turns the per-group indicator sums of a comparison result into two reports: a spreadsheet
 * workbook and an HTML summary page. Ranked orders one aggregation's groups and indicators for
 * both reports. The kCounts table of member pointers gives every counting column its heading and
 * its value, so both reports show the same counts in the same order. The reports only read the
 * result, which must outlive this reporter because it is held by reference. WriteSummary raises
 * ECompare when the page could not be written.
 */
#include "compare/ComparisonReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "common/TextUtils.h"
#include "outputviewer/core/XlsxWorkbook.h"

namespace mivo::compare {

namespace {

// These names are looked up as keys of result_.Groups; a name with no entry yields an empty sheet
// or empty tables instead of a failure.
const char* const kAggregations[] = {"Region", "Compound", "Crop", "Month"};

// Sums points into the result's group map, so a row is only valid while that map is left
// unchanged.
struct TRanked {
    std::string Group;
    size_t Indicator;
    const TIndicatorSums* Sums;
};

// Every group and indicator of an aggregation: the ranked totals first, largest reduction first,
// then those without a reduction to rank, in group order.
std::vector<TRanked> Ranked(const TGroupSums& groups) {
    std::vector<TRanked> rows;
    for (const auto& [group, sums] : groups)
        for (size_t i = 0; i < sums.size(); ++i)
            rows.push_back({group, i, &sums[i]});
    // Comparable totals sort before the others, and larger reductions come first among them;
    // stable_sort keeps group order for ties and for every non-comparable row. For example,
    // reductions 10, NaN, 30 become 30, 10, NaN.
    std::stable_sort(rows.begin(), rows.end(), [](const TRanked& a, const TRanked& b) {
        if (a.Sums->Comparable() != b.Sums->Comparable())
            return a.Sums->Comparable();
        return a.Sums->Comparable() && a.Sums->ReductionPct() > b.Sums->ReductionPct();
    });
    return rows;
}

// NaN becomes an empty cell. %.6G keeps six significant digits: 1234567 prints as 1.23457E+06 and
// 0.5 prints as 0.5.
std::string Figure(double value) {
    if (std::isnan(value))
        return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6G", value);
    return buffer;
}

// A member pointer lets one loop read any of the six counts from a TIndicatorSums.
struct TCountColumn {
    const char* Head;
    std::int64_t TIndicatorSums::*Count;
};

// The order of these entries is the column order in both reports, and each heading sits beside its
// value.
const TCountColumn kCounts[] = {
    {"Pairs summed (assessed in both)", &TIndicatorSums::Pairs},
    {"Assessed in the base only", &TIndicatorSums::OnlyBaseAssessed},
    {"Assessed in the alternative only", &TIndicatorSums::OnlyAlternativeAssessed},
    {"Assessed in neither", &TIndicatorSums::NeitherAssessed},
    {"Missing in the alternative", &TIndicatorSums::MissingInAlternative},
    {"Missing in the base", &TIndicatorSums::MissingInBase},
};

}  // namespace

const char* const TComparisonReport::kCoverage =
    "Base and alternative are totals over the pairs assessed in both outputs: a number other than "
    "-9999 whose status, where the indicator has one, is -1, 0, 1 or 2 (3 input missing, 4 failed and "
    "5 does not apply are not assessed). Pairs assessed in one output only or in neither, and pairs "
    "found in one output only, are counted in their own columns and never summed. The reduction is "
    "(base - alternative) / base of these totals; only totals with pairs summed and a base other than "
    "0 are ranked.";

void TComparisonReport::WriteWorkbook(const std::string& fileName) const {
    TXlsxWorkbook workbook(fileName);
    const int about = workbook.AddWorksheet("About");
    workbook.WriteText(about, 0, 0, "What the totals cover", true);
    workbook.WriteText(about, 1, 0, kCoverage);
    const std::pair<const char*, std::int64_t> counts[] = {
        {"Pairs in both outputs", result_.Pairs},
        {"Pairs only in the base", result_.OnlyInBase},
        {"Pairs only in the alternative", result_.OnlyInAlternative}};
    // The bound 3 is the size of counts.
    for (int i = 0; i < 3; ++i) {
        workbook.WriteText(about, 3 + i, 0, counts[i].first);
        workbook.WriteNumber(about, 3 + i, 1, static_cast<double>(counts[i].second), "0");
    }
    workbook.SetColumnWidth(about, 0, 32);
    for (const char* aggregation : kAggregations) {
        const int sheet = workbook.AddWorksheet(aggregation);
        // There are six fixed headings, so the count columns start at column 6, which the row loop
        // below relies on.
        const char* heads[] = {aggregation, "Indicator", "Base", "Alternative", "Change", "Reduction (%)"};
        int column = 0;
        for (const char* head : heads)
            workbook.WriteText(sheet, 0, column++, head, true);
        for (const auto& count : kCounts)
            workbook.WriteText(sheet, 0, column++, count.Head, true);
        int row = 1;
        const auto found = result_.Groups.find(aggregation);
        for (const TRanked& r :
             found != result_.Groups.end() ? Ranked(found->second) : std::vector<TRanked>{}) {
            const TIndicatorSums& s = *r.Sums;
            workbook.WriteText(sheet, row, 0, r.Group);
            workbook.WriteText(sheet, row, 1, result_.Indicators[r.Indicator]);
            // Without summed pairs the totals are just zeros, so these cells stay blank instead of
            // showing 0.
            if (s.Pairs > 0) {
                workbook.WriteNumber(sheet, row, 2, s.Base, "0.000E+00");
                workbook.WriteNumber(sheet, row, 3, s.Alternative, "0.000E+00");
                workbook.WriteNumber(sheet, row, 4, s.Alternative - s.Base, "0.000E+00");
            }
            // Reductions are only written where ReductionPct is finite, meaning there are pairs
            // and a non-zero base.
            if (s.Comparable())
                workbook.WriteNumber(sheet, row, 5, s.ReductionPct(), "0.00");
            // This must equal the number of heads above, or the counts shift under the wrong
            // headings.
            column = 6;
            for (const auto& count : kCounts)
                workbook.WriteNumber(sheet, row, column++, static_cast<double>(s.*count.Count), "0");
            ++row;
        }
        workbook.SetColumnWidth(sheet, 0, 30);
        workbook.SetColumnWidth(sheet, 1, 28);
    }
    workbook.Save();
}

void TComparisonReport::WriteSummary(const std::string& fileName, const std::string& baseFile,
                                     const std::string& alternativeFile,
                                     const std::string& unmatchedFile) const {
    // Write failures are not checked line by line; the stream's failed state is tested once after
    // close.
    std::ofstream html(fileName, std::ios::binary | std::ios::trunc);
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Comparison</title>"
            "<style>body{font-family:sans-serif}table{border-collapse:collapse}td,th{border:1px solid #ccc;"
            "padding:2px 6px}td.n{text-align:right}</style></head><body>\n";
    html << "<h1>Comparison of two outputs</h1>\n<p>Base: " << EscapeMarkup(baseFile)
         << "<br>Alternative: " << EscapeMarkup(alternativeFile) << "</p>\n";
    html << "<p>" << result_.Pairs << " pairs in both; " << result_.OnlyInBase << " only in the base, "
         << result_.OnlyInAlternative << " only in the alternative (listed in " << EscapeMarkup(unmatchedFile)
         << ").</p>\n";
    html << "<p>" << EscapeMarkup(kCoverage) << "</p>\n";
    // FallbackLine and Partitioned only mean something once the two files have stopped matching
    // line by line.
    if (!result_.SameOrder)
        html << "<p>The pair orders part at line " << result_.FallbackLine
             << " of the base; from there pairs "
             << (result_.Partitioned ? "were matched through partition files on disk"
                                     : "waited for their match")
             << ".</p>\n";
    auto table = [&](const std::string& title, const std::vector<TRanked>& rows, const char* aggregation) {
        html << "<h3>" << EscapeMarkup(title) << "</h3>\n<table><tr><th>" << aggregation
             << "</th><th>Indicator</th><th>Base</th><th>Alternative</th><th>Reduction (%)</th>";
        for (const auto& count : kCounts)
            html << "<th>" << EscapeMarkup(count.Head) << "</th>";
        html << "</tr>\n";
        for (const TRanked& r : rows) {
            html << "<tr><td>" << EscapeMarkup(r.Group) << "</td><td>"
                 << EscapeMarkup(result_.Indicators[r.Indicator]) << "</td><td class=n>"
                 << Figure(r.Sums->Base) << "</td><td class=n>" << Figure(r.Sums->Alternative)
                 << "</td><td class=n>" << Figure(r.Sums->ReductionPct()) << "</td>";
            for (const auto& count : kCounts)
                html << "<td class=n>" << r.Sums->*count.Count << "</td>";
            html << "</tr>\n";
        }
        html << "</table>\n";
    };
    // Caps each table at 20 rows.
    const size_t shown = 20;
    for (const char* aggregation : kAggregations) {
        const auto found = result_.Groups.find(aggregation);
        const auto ranked = found != result_.Groups.end() ? Ranked(found->second) : std::vector<TRanked>{};
        std::vector<TRanked> reductions, increases;
        // Because Ranked puts the largest reductions first, a forward walk collects the biggest
        // positive reductions.
        for (const TRanked& r : ranked)
            if (r.Sums->Comparable() && r.Sums->ReductionPct() > 0 && reductions.size() < shown)
                reductions.push_back(r);
        // A backward walk skips the non-comparable tail and reaches the most negative reductions
        // first. For example, 30, 5, -2, -40, NaN gives reductions 30, 5 and increases -40, -2.
        for (auto it = ranked.rbegin(); it != ranked.rend(); ++it)
            if (it->Sums->Comparable() && it->Sums->ReductionPct() < 0 && increases.size() < shown)
                increases.push_back(*it);
        html << "<h2>By " << LowerCase(aggregation) << "</h2>\n";
        table("Largest reductions", reductions, aggregation);
        table("Largest increases", increases, aggregation);
    }
    html << "</body></html>\n";
    html.close();
    // A failure in any earlier write or in close leaves the stream failed, so this one check
    // covers the whole page.
    if (!html)
        throw ECompare("Could not write \"" + fileName + "\".");
}

}  // namespace mivo::compare
