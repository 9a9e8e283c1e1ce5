#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/Error.h"
#include "studio/core/GeoTranslator.h"
#include "studio/core/MemTable.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

/// A number of classes or of group-by columns beyond what a result set can hold.
class ERangeError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// What a result set was built for.
struct TRequestData {
    std::string Indicator;
    std::string IndicatorCaption;  ///< the indicator's caption, or its name when it has none
    std::string FilterText;        ///< the filter entries as lines
    std::string GroupByText;       ///< the group-by entries name=caption as lines
    std::string Sql;               ///< SQL of the grouped mean query
    std::string GeoColumn;         ///< "" when the break-down holds no area level
    std::string GeoIndex = "GeoObject";
    std::shared_ptr<const TGeoTranslator> GeoTranslator;
};

/// The seven fractions of the distribution report, as single-precision numbers (0.05 and 0.1 lie
/// slightly above, 0.9 and 0.95 slightly below their decimal values).
inline constexpr std::array<float, 7> kReportFractions = {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.95f};

/// One indicator, one filter, one break-down: one row per group with the group's values, mean, min,
/// max, class width and the frequencies of N equal-width classes; plus a geo table for maps.
/// Operations "of a row" read the result table's current row.
class TResultSet {
  public:
    static constexpr int kMaxClasses = 1000;
    static constexpr int kMaxGroupColumns = 255;
    static constexpr const char* kDescendingIndex = "DescendingIndex";

    /// The table layout for the group-by entries (name=caption) and `classCount` class columns.
    TResultSet(const TStrings& groupBy, int classCount, TRequestData request);

    TMemTable& GetTable() { return table_; }
    const TMemTable& GetTable() const { return table_; }
    TMemTable& GetGeoTable() { return geoTable_; }
    const TRequestData& Request() const { return request_; }
    TRequestData& Request() { return request_; }
    int TimePosition() const { return timePosition_; }
    void SetTimePosition(int position) { timePosition_ = position; }
    /// Whether the break-down holds an area level (a set maps can draw).
    bool IsGeo() const { return !request_.GeoColumn.empty(); }
    /// Makes `column` the geo column and creates the index "GeoObject" on it.
    void SetGeoColumn(const std::string& column);

    int GroupColumnCount() const { return groupColumnCount_; }
    int MeanField() const { return meanField_; }

    // --- current row
    int GetClassCount() const;
    /// mean, min, max, classwidth for i = 0..3
    double GetStatistic(int i) const;
    std::int64_t GetClassFrequency(int c) const;
    double GetClassUpperBound(int c) const;
    double GetClassLowerBound(int c) const { return GetClassUpperBound(c) - GetStatistic(3); }
    std::int64_t GetTotalCount() const;
    bool HasData() const;
    std::string GetAttributeValue(int i) const;
    std::string GetAttributeCaption(int i) const;
    std::string GetAttributeName(int i) const;
    /// Values of all group columns joined by " / ".
    std::string GetAttributeText() const;
    /// Report percentile of the current row: the lower bound of the first class whose cumulative
    /// count reaches p x total; values below 1e-12 read 0; nullopt when the row has no records.
    std::optional<double> ReportPercentile(float p) const;

    /// Class of a value among `classCount` equal-width classes from `min`; values outside fall into
    /// the end classes, and a width that is not positive puts every value into the first class.
    static int ClassIndex(double value, double min, double width, int classCount);

    // --- whole table
    void SortDescending();
    /// Largest mean of all rows, ignoring any filter; -1 for an empty table.
    double GetMaxMean() const;
    /// Smallest mean of all rows, ignoring any filter; 0 for a table without means.
    double GetMinMean() const;
    /// Cumulative-graph marker over the class totals of the visible rows: the lower bound of the first
    /// class whose cumulative count exceeds p x total; nullopt when there are no records.
    std::optional<double> CumulativeMarker(float p);
    /// Per geo unit: count, sum of mean x count, and mean. A unit whose count stays 0 keeps a NULL
    /// mean (no data).
    void BuildGeoTable();
    void SaveState();
    void RestoreState();
    /// Display name of a value of a column through the geo translator (the value itself when the
    /// column's level is not translated).
    std::string TranslateValue(const std::string& column, const std::string& value) const;

  private:
    /// The mean of all rows that `better` prefers, or nothing when no row has one.
    std::optional<double> ExtremeMean(bool (*better)(double candidate, double best)) const;
    TMemTable table_;
    TMemTable geoTable_;
    TRequestData request_;
    TTableState savedState_;
    int groupColumnCount_ = 0;
    int meanField_ = 0;
    int firstClassField_ = 0;
    int timePosition_ = -1;
};

}  // namespace mivo::studio
