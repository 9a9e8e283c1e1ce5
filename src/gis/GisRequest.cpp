/*
 * Turns the text of a GIS request into its parts: a comma list into statistics, a name into one of
 * GisLevels(), a break-down name into an output column, and a "LEVEL=CODE" entry into a pair. Each
 * raises EGisError on input it cannot use. NeedsPercentiles tells whether any requested statistic
 * is a percentile.
 */
#include "gis/GisRequest.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "gis/GisError.h"
#include "studio/core/ResultSet.h"

namespace mivo::gis {

namespace {

// The percentile names and the report's fractions they stand for.
const std::vector<std::string> kPercentileNames = {"p05", "p10", "p25", "p50", "p75", "p90", "p95"};

}  // namespace

bool TGisRequest::NeedsPercentiles() const {
    return std::any_of(Statistics.begin(), Statistics.end(),
                       [](const TGisStatistic& s) { return s.Kind == TGisStatistic::TKind::Percentile; });
}

std::vector<TGisStatistic> ParseStatistics(const std::string& list) {
    std::vector<TGisStatistic> result;
    for (const std::string& raw : SplitString(list, ',')) {
        // Entries are trimmed and lower-cased before matching, so " Mean ,P90" gives mean and p90;
        // empty entries, as in "mean,,max", are skipped.
        const std::string name = LowerCase(Trim(raw));
        if (name.empty())
            continue;
        TGisStatistic statistic;
        statistic.Name = name;
        if (name == "mean") {
            statistic.Kind = TGisStatistic::TKind::Mean;
        } else if (name == "max") {
            statistic.Kind = TGisStatistic::TKind::Max;
        } else if (name == "sum") {
            statistic.Kind = TGisStatistic::TKind::Sum;
        } else if (name == "count") {
            statistic.Kind = TGisStatistic::TKind::Count;
        } else {
            // A percentile's position in kPercentileNames picks the fraction at the same position
            // of studio::kReportFractions, so "p90", the sixth name, takes kReportFractions[5];
            // the two lists must stay in step.
            const auto it = std::find(kPercentileNames.begin(), kPercentileNames.end(), name);
            if (it == kPercentileNames.end())
                throw EGisError("Unknown statistic \"" + Trim(raw) +
                                "\"; known: mean, max, sum, count, p05, p10, p25, p50, p75, p90, p95");
            statistic.Kind = TGisStatistic::TKind::Percentile;
            statistic.Fraction =
                studio::kReportFractions[static_cast<std::size_t>(it - kPercentileNames.begin())];
        }
        // A repeated statistic keeps only its first place: "max,mean,max" gives max, mean.
        const bool duplicate = std::any_of(result.begin(), result.end(),
                                           [&](const TGisStatistic& s) { return s.Name == statistic.Name; });
        if (!duplicate)
            result.push_back(statistic);
    }
    // Also raised when the list held only blanks and commas.
    if (result.empty())
        throw EGisError(
            "No statistic given; known: mean, max, sum, count, p05, p10, p25, p50, p75, p90, p95");
    return result;
}

std::string ParseLevel(const std::string& name) {
    for (const std::string& level : GisLevels()) {
        if (SameText(level, Trim(name)))
            return level;
    }
    throw EGisError("Unknown level \"" + name + "\"; known: GridCell, NUTS1, NUTS0");
}

std::string ByColumnName(const std::string& name) {
    return SameText(Trim(name), "Crop") ? std::string("ApplicationCrop") : Trim(name);
}

std::pair<std::string, std::string> ParseFilter(const std::string& entry) {
    const std::size_t eq = entry.find('=');
    // An entry without "=" or with nothing before it is refused; "NUTS1=" passes with an empty
    // code.
    if (eq == std::string::npos || eq == 0)
        throw EGisError("A filter reads LEVEL=CODE: " + entry);
    return {Trim(entry.substr(0, eq)), Trim(entry.substr(eq + 1))};
}

}  // namespace mivo::gis
