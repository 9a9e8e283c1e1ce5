#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studio/core/Colours.h"
#include "studio/core/ResultSet.h"

namespace mivo::studio {

struct TGraphPoint {
    double X = 0;
    double Y = 0;
};

/// What the cumulative-distribution graph plots for the visible rows of a result set.
struct TCumulativeGraphData {
    std::string Title;  ///< "<indicator> cumulative distribution (n = <total>)"
    std::int64_t Total = 0;
    /// Per class (lower bound, cumulative %), then (upper bound of the last class, 100).
    std::vector<TGraphPoint> Points;
    double AxisMinimum = 0;
    double AxisMaximum = 0;
    double AxisIncrement = 0;
    struct TMarker {
        std::string Name;  ///< "median", "p05", "p95"
        double Value = 0;
        std::vector<TGraphPoint> Line;  ///< (x0, 100f), (v, 100f), (v, 0)
    };
    std::vector<TMarker> Markers;
    /// No records in the selection: nothing to plot (the percentages would divide by zero).
    bool Empty() const { return Total <= 0; }
};
TCumulativeGraphData CumulativeGraphData(TResultSet& set);

/// One slice of the pie of relative frequencies.
struct TPieSlice {
    std::string Label;  ///< "[n]" or "other"
    double Value = 0;   ///< number of records
    TColour Colour = kWhite;
    std::string AttributeText;  ///< the group's values ("other" for the gathering slice)
    std::string LegendText;     ///< "[n] <values>" or "other (<items> items)"
    std::string MarkText;       ///< "<values>: <percent>%"
    int Items = 1;
};
struct TPieGraphData {
    std::string Title;  ///< "<indicator> relative frequencies (n = <total>)"
    std::int64_t Total = 0;
    std::vector<TPieSlice> Slices;
    bool Empty() const { return Total <= 0; }
};
/// Slices of the visible rows: the first 12 (by mean, highest first, when there are more than 11
/// rows) numbered, the rest gathered in one white "other" slice. Leaves the table ordered as used.
TPieGraphData PieGraphData(TResultSet& set);

/// One point of the time-series graph.
struct TTimePoint {
    std::string Key;
    /// Mean over the key's records weighted by their counts; none when the key has no records.
    std::optional<double> Value;
    double Minimum = 0;
    double Maximum = 0;
    std::int64_t Count = 0;
};
/// Per value of the time column (sorted as text, ignoring case), the weighted mean of the visible
/// rows; empty when the result set has no time column.
std::vector<TTimePoint> TimeSeriesData(TResultSet& set);

}  // namespace mivo::studio
