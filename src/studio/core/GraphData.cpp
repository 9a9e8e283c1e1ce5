/*
 * Turns the visible rows of a result set's table into plot data for three graphs. These are a
 * cumulative distribution over the class frequencies, a pie of per-row record counts, and a time
 * series of count-weighted means. Each function walks the table with First and Next and reads the
 * current row through the result set's getters, so those getters follow the table's cursor.
 * CumulativeGraphData and TimeSeriesData save the table state first and restore it on every
 * return. PieGraphData may re-sort the table and leaves it in that order.
 */
#include "studio/core/GraphData.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo::studio {

TCumulativeGraphData CumulativeGraphData(TResultSet& set) {
    TCumulativeGraphData data;
    TMemTable& table = set.GetTable();
    const int n = set.GetClassCount();
    // One running total per class, summed over all visible rows.
    std::vector<std::int64_t> totals(static_cast<std::size_t>(n), 0);
    const TTableState state = table.SaveState();
    std::optional<std::size_t> boundsRow;
    for (table.First(); !table.Eof(); table.Next()) {
        // Class bounds come from a row with records: a group without any has no maximum or width.
        if (!boundsRow && set.GetTotalCount() > 0)
            boundsRow = table.CurrentRow();
        for (int c = 0; c < n; ++c)
            totals[static_cast<std::size_t>(c)] += set.GetClassFrequency(c);
    }
    for (const auto t : totals)
        data.Total += t;
    data.Title = Format("%s cumulative distribution (n = %d)", {set.Request().IndicatorCaption, data.Total});
    // When there are no records, or no row has any, the table is restored and Total reset to 0 so
    // that Empty() reports true. The title was already built with the summed total.
    if (data.Total <= 0 || !boundsRow) {
        table.RestoreState(state);
        data.Total = 0;
        return data;
    }
    // The class bounds are read through the set's getters, which need the remembered row to be
    // current.
    table.GotoRow(*boundsRow);
    std::int64_t cumulative = 0;
    for (int c = 0; c < n; ++c) {
        cumulative += totals[static_cast<std::size_t>(c)];
        // For example, class totals 3, 5 and 2 (Total 10) give points at 30, 80 and 100 percent on
        // the lower bounds, and then the last upper bound at 100.
        const std::int64_t percent = cumulative * 100;
        data.Points.push_back(
            {set.GetClassLowerBound(c), static_cast<double>(percent) / static_cast<double>(data.Total)});
    }
    const double maximum = set.GetClassUpperBound(n - 1);
    data.Points.push_back({maximum, 100.0});

    const double first = data.Points.front().X;
    // The axis starts at 0 when the first lower bound lies closer to zero than a tenth of the
    // maximum's size. For example, a first bound of 3 with maximum 50 gives 0, while a first bound
    // of 20 keeps 20.
    data.AxisMinimum = std::abs(first) < std::abs(maximum / 10) ? 0.0 : first;
    data.AxisMaximum = maximum;
    data.AxisIncrement = (data.AxisMaximum - data.AxisMinimum) / 5;
    const struct {
        const char* Name;
        float Fraction;
    } markers[] = {{"median", 0.5f}, {"p05", 0.05f}, {"p95", 0.95f}};
    for (const auto& m : markers) {
        // A marker the set cannot compute is left out.
        const std::optional<double> v = set.CumulativeMarker(m.Fraction);
        if (!v)
            continue;
        const double height = 100.0 * static_cast<double>(m.Fraction);
        // Each marker's line runs from the axis start across at the percentile's height to the
        // value, then down to 0.
        data.Markers.push_back({m.Name, *v, {{first, height}, {*v, height}, {*v, 0.0}}});
    }
    table.RestoreState(state);
    return data;
}

TPieGraphData PieGraphData(TResultSet& set) {
    TPieGraphData data;
    TMemTable& table = set.GetTable();
    // With more than 11 rows, some fall into "other", so the rows are reordered by SortDescending
    // first; with 11 or fewer the current table order is kept.
    if (table.RecordCount() > 11)
        set.SortDescending();
    int position = 0;
    TPieSlice* other = nullptr;
    for (table.First(); !table.Eof(); table.Next(), ++position) {
        const std::int64_t count = set.GetTotalCount();
        data.Total += count;
        // Positions 0..11 each get their own slice and palette colour; from position 12 on, every
        // row adds to the single "other" slice.
        if (position < 12) {
            TPieSlice slice;
            slice.Label = Format("[%d]", {position + 1});
            slice.Value = static_cast<double>(count);
            slice.Colour = PiePalette(position);
            slice.AttributeText = set.GetAttributeText();
            slice.LegendText = Format("[%d] %s", {position + 1, slice.AttributeText});
            data.Slices.push_back(std::move(slice));
            continue;
        }
        if (!other) {
            TPieSlice slice;
            slice.Label = "other";
            slice.Colour = kWhite;
            slice.AttributeText = "other";
            slice.Items = 0;
            data.Slices.push_back(std::move(slice));
            // The pointer into Slices stays valid because no slice is appended after "other".
            other = &data.Slices.back();
        }
        other->Value += static_cast<double>(count);
        ++other->Items;
    }
    if (other)
        other->LegendText = Format("other (%d items)", {other->Items});
    for (auto& slice : data.Slices) {
        // For example, a slice of 25 records out of 200 gets 12.5%; a zero total gives 0% instead
        // of dividing by zero.
        const double percent = data.Total > 0 ? slice.Value * 100.0 / static_cast<double>(data.Total) : 0.0;
        slice.MarkText = Format("%s: %.1f%%", {slice.AttributeText, percent});
    }
    data.Title = Format("%s relative frequencies (n = %d)", {set.Request().IndicatorCaption, data.Total});
    return data;
}

std::vector<TTimePoint> TimeSeriesData(TResultSet& set) {
    std::vector<TTimePoint> points;
    const int column = set.TimePosition();
    // A negative or out-of-range time column gives no points.
    if (column < 0 || column >= set.GroupColumnCount())
        return points;
    struct TValues {
        std::string Key;
        double Minimum = 0;
        double Maximum = 0;
        double WeightedSum = 0;
        std::int64_t TotalCount = 0;
    };
    const auto lessText = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
    // Keys are ordered and merged ignoring case, and the first spelling seen is kept for display.
    std::map<std::string, TValues, decltype(lessText)> values(lessText);
    TMemTable& table = set.GetTable();
    const TTableState state = table.SaveState();
    const int minField = table.FieldIndex("min");
    const int maxField = table.FieldIndex("max");
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string key = table.AsString(column);
        TValues& v = values[key];
        if (v.Key.empty())
            v.Key = key;
        const std::int64_t count = set.GetTotalCount();
        // Rows without records add only to the count; their statistic, minimum and maximum are not
        // used.
        if (count > 0) {
            v.WeightedSum += static_cast<double>(count) * set.GetStatistic(0);
            v.Minimum = std::min(table.AsFloat(minField), v.Minimum);
            v.Maximum = std::max(table.AsFloat(maxField), v.Maximum);
        }
        v.TotalCount += count;
    }
    table.RestoreState(state);
    for (const auto& [key, v] : values) {
        TTimePoint p;
        p.Key = v.Key;
        p.Minimum = v.Minimum;
        p.Maximum = v.Maximum;
        p.Count = v.TotalCount;
        if (v.TotalCount > 0)
            p.Value = v.WeightedSum / static_cast<double>(v.TotalCount);
        points.push_back(std::move(p));
    }
    return points;
}

}  // namespace mivo::studio
