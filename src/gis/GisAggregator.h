#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gis/GisRequest.h"
#include "gis/GisTable.h"
#include "gis/OutputRowSource.h"

namespace mivo::gis {

/// Aggregates output rows per area unit in one pass. Memory grows with the number of units, not of
/// rows: per unit and indicator a count, a sum and a maximum. Percentiles follow the result
/// explorer's report (equal-width classes from 0 to the largest value of all filtered rows), which
/// is known only after the last row, so the values they need go to an unnamed temporary file and are
/// counted into classes, one indicator at a time, when the rows are done.
///
/// Status rule: a row does not count in an indicator's statistics when its value is missing
/// (empty or -9999) or its status column says "not assessed" (3 input missing, 4 failed, 5 does not
/// apply); such rows are counted in the indicator's not-assessed column.
class TGisAggregator {
  public:
    /// Number of equal-width classes of the explorer's report and tables.
    static constexpr int kReportClasses = 240;

    /// Resolves the request against the input's columns; raises EGisError naming a missing column.
    TGisAggregator(const std::vector<std::string>& columns, TGisRequest request);
    ~TGisAggregator();
    TGisAggregator(const TGisAggregator&) = delete;
    TGisAggregator& operator=(const TGisAggregator&) = delete;

    /// Adds the source's current row.
    void Add(const IOutputRowSource& row);
    /// One table per requested level, in the request's order. Call once, after the last row.
    std::vector<TGisTable> Finish();

    std::int64_t RowsRead() const { return rowsRead_; }
    std::int64_t RowsPassed() const { return rowsPassed_; }
    const TGisRequest& Request() const { return request_; }

    /// The indicator columns of an output header: the columns with a status column "STATUS_<name>".
    static std::vector<std::string> IndicatorColumns(const std::vector<std::string>& columns);
    /// Status codes that mean the indicator was not assessed for the row.
    static bool IsNotAssessedStatus(double status);

  private:
    struct TIndicator {
        std::string Name;
        int ValueColumn = -1;
        int StatusColumn = -1;
        bool Percentiles = false;
        double OverallMax = -std::numeric_limits<double>::infinity();
    };
    struct TAccumulator {
        std::int64_t Count = 0;
        std::int64_t NotAssessed = 0;
        double Sum = 0;
        double Max = -std::numeric_limits<double>::infinity();
    };
    struct TUnitState {
        std::string Code;
        std::vector<std::string> ByValues;
        std::vector<TAccumulator> Accumulators;
    };
    struct TSpillRecord {
        double Value;
        std::uint32_t Unit;
    };
    struct TFileCloser {
        void operator()(std::FILE* f) const {
            if (f)
                std::fclose(f);
        }
    };
    struct TLevelState {
        std::string Level;
        int CodeColumn = -1;
        std::unordered_map<std::string, std::uint32_t> Index;
        std::vector<TUnitState> Units;
        /// Per indicator: the spill file of (unit, value) pairs, when it needs percentiles.
        std::vector<std::unique_ptr<std::FILE, TFileCloser>> Spills;
    };
    struct TFilter {
        int Column = -1;
        std::vector<std::string> Codes;
    };

    int ColumnOf(const std::string& name, const char* role) const;
    bool Passes(const IOutputRowSource& row) const;
    TUnitState& UnitOf(TLevelState& level, const IOutputRowSource& row, std::uint32_t& unit);
    void Spill(TLevelState& level, std::size_t indicator, std::uint32_t unit, double value);
    TGisTable FinishLevel(TLevelState& level);
    void ComputePercentiles(TLevelState& level, std::size_t indicator, TGisTable& table);

    TGisRequest request_;
    std::vector<std::string> columns_;
    std::vector<TIndicator> indicators_;
    std::vector<int> byColumns_;
    std::vector<TFilter> filters_;
    std::vector<TLevelState> levels_;
    std::string key_;
    // Per row: whether each indicator was assessed, and its value.
    std::vector<char> assessed_;
    std::vector<double> values_;
    std::int64_t rowsRead_ = 0;
    std::int64_t rowsPassed_ = 0;
};

}  // namespace mivo::gis
