#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gis/GisRequest.h"

namespace mivo::gis {

/// The statistics of one area unit of one level (and one combination of break-down values).
struct TGisUnit {
    std::string Code;
    std::vector<std::string> ByValues;
    /// Indicator-major: the value of indicator i and statistic s is at i x statistics + s; NaN when
    /// the unit has no assessed value of the indicator (a count is then 0).
    std::vector<double> Values;
    /// Per indicator: rows whose status means "not assessed" or whose value is missing.
    std::vector<std::int64_t> NotAssessed;
};

/// The aggregated units of one level, in the order their codes first appeared.
struct TGisTable {
    std::string Level;
    std::vector<std::string> ByColumns;
    std::vector<std::string> Indicators;
    std::vector<TGisStatistic> Statistics;
    std::vector<TGisUnit> Units;

    std::size_t ValueIndex(std::size_t indicator, std::size_t statistic) const {
        return indicator * Statistics.size() + statistic;
    }
    std::size_t ValueCount() const { return Indicators.size() * Statistics.size(); }
    /// "<indicator>_<statistic>", for example "groundwater_p90".
    std::string ValueColumn(std::size_t indicator, std::size_t statistic) const {
        return Indicators[indicator] + "_" + Statistics[statistic].Name;
    }
    /// "<indicator>_not_assessed".
    std::string NotAssessedColumn(std::size_t indicator) const {
        return Indicators[indicator] + "_not_assessed";
    }
};

}  // namespace mivo::gis
