#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mivo::gis {

/// One statistic of an indicator per area unit.
struct TGisStatistic {
    enum class TKind { Mean, Max, Sum, Count, Percentile };
    TKind Kind = TKind::Mean;
    /// The report's single-precision fraction of a percentile.
    float Fraction = 0;
    /// "mean", "max", "sum", "count", "p05" ... "p95": the suffix of the column name.
    std::string Name;
};

/// The area levels a GIS export can aggregate to, as named in output files.
inline const std::vector<std::string>& GisLevels() {
    static const std::vector<std::string> levels = {"GridCell", "NUTS1", "NUTS0"};
    return levels;
}

/// What to aggregate: levels, indicators, statistics, an optional break-down and a filter.
struct TGisRequest {
    /// Levels in the order their layers are written; "GridCell", "NUTS1" or "NUTS0".
    std::vector<std::string> Levels = {"GridCell"};
    /// Indicator columns; empty: every indicator column of the input.
    std::vector<std::string> Indicators;
    std::vector<TGisStatistic> Statistics;
    /// Further columns that split every unit (Compound, ApplicationCrop, Month, Year ...).
    std::vector<std::string> By;
    /// column=code: a row passes when, for every column named, its text equals one of the codes
    /// given for that column (letter case ignored).
    std::vector<std::pair<std::string, std::string>> Filters;

    bool NeedsPercentiles() const;
};

/// "mean,max,p90" -> the statistics in that order. Known: mean, max, sum, count and the report's
/// percentiles p05, p10, p25, p50, p75, p90, p95. Raises EGisError naming an unknown one.
std::vector<TGisStatistic> ParseStatistics(const std::string& list);
/// The level as spelled in GisLevels() (letter case ignored); raises EGisError for another name.
std::string ParseLevel(const std::string& name);
/// A break-down column: "Crop" stands for ApplicationCrop; other names are output columns.
std::string ByColumnName(const std::string& name);
/// "LEVEL=CODE" -> (LEVEL, CODE); raises EGisError without "=".
std::pair<std::string, std::string> ParseFilter(const std::string& entry);

}  // namespace mivo::gis
