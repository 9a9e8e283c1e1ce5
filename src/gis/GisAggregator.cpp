/*
 * Reduces a stream of output rows to one table per requested area level in a single pass. The
 * constructor resolves each requested name to a column index and opens a temporary file per level
 * and indicator that needs percentiles. Add filters each row, decides once per indicator whether
 * the row is assessed, and folds the value into the accumulator of the row's unit on every level,
 * spilling (value, unit) records for percentiles. Finish, called once after the last row, turns
 * the accumulators into values. Only then does it read the spills back, because the class width
 * needs the largest value of all rows.
 */
#include "gis/GisAggregator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/TextUtils.h"
#include "gis/GisError.h"
#include "studio/core/ResultSet.h"

namespace mivo::gis {

namespace {

// Compared exactly, so only -9999 itself counts as a missing value.
constexpr double kMissingValue = -9999;
// 4096 records per read bound the buffer used to read a spill file back.
constexpr std::size_t kSpillBatch = 1 << 12;

bool IsStatusColumn(const std::string& name) {
    // A case-insensitive prefix test; the bare prefix with nothing after it is not a status
    // column.
    return name.size() > 7 && SameText(std::string_view(name).substr(0, 7), "STATUS_");
}

double NoValue() {
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::vector<std::string> TGisAggregator::IndicatorColumns(const std::vector<std::string>& columns) {
    std::vector<std::string> result;
    for (const std::string& name : columns) {
        // Empty names and status columns themselves are never indicators.
        if (name.empty() || IsStatusColumn(name))
            continue;
        // For each candidate, the whole header is searched case-insensitively for its status
        // partner.
        const bool hasStatus = std::any_of(columns.begin(), columns.end(), [&](const std::string& c) {
            return SameText(c, "STATUS_" + name);
        });
        if (hasStatus)
            result.push_back(name);
    }
    return result;
}

bool TGisAggregator::IsNotAssessedStatus(double status) {
    return status == 3 || status == 4 || status == 5;
}

TGisAggregator::TGisAggregator(const std::vector<std::string>& columns, TGisRequest request)
    : request_(std::move(request)), columns_(columns) {
    if (request_.Levels.empty())
        throw EGisError("No area level to aggregate to");
    // A request without statistics defaults to mean, max and count; one without indicators takes
    // every column that has a status partner.
    if (request_.Statistics.empty())
        request_.Statistics = ParseStatistics("mean,max,count");
    if (request_.Indicators.empty())
        request_.Indicators = IndicatorColumns(columns_);
    if (request_.Indicators.empty())
        throw EGisError("The input has no indicator columns");
    const bool percentiles = request_.NeedsPercentiles();
    // Requested names are rewritten to the header's spelling, so tables and value columns use it
    // whatever case the request used.
    for (std::string& name : request_.Indicators) {
        TIndicator indicator;
        indicator.ValueColumn = ColumnOf(name, "indicator");
        indicator.Name = columns_[static_cast<std::size_t>(indicator.ValueColumn)];
        name = indicator.Name;
        // When several columns match case-insensitively, the last one wins. An indicator without
        // any keeps -1 and is judged by its value alone.
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (SameText(columns_[c], "STATUS_" + indicator.Name))
                indicator.StatusColumn = static_cast<int>(c);
        }
        indicator.Percentiles = percentiles;
        indicators_.push_back(indicator);
    }
    for (std::string& by : request_.By) {
        const int column = ColumnOf(by, "break-down");
        by = columns_[static_cast<std::size_t>(column)];
        byColumns_.push_back(column);
    }
    // Codes for the same column are grouped into one filter. Passes keeps a row when it matches
    // any code of every filter.
    for (const auto& [column, code] : request_.Filters) {
        const int c = ColumnOf(column, "filter");
        auto it =
            std::find_if(filters_.begin(), filters_.end(), [&](const TFilter& f) { return f.Column == c; });
        if (it == filters_.end()) {
            filters_.push_back({c, {}});
            it = filters_.end() - 1;
        }
        it->Codes.push_back(code);
    }
    for (const std::string& level : request_.Levels) {
        TLevelState state;
        state.CodeColumn = ColumnOf(level, "level");
        state.Level = columns_[static_cast<std::size_t>(state.CodeColumn)];
        // Spills keeps one slot per indicator, null where no percentiles are needed, so it can be
        // indexed by indicator.
        for (const TIndicator& indicator : indicators_) {
            std::FILE* spill = nullptr;
            if (indicator.Percentiles) {
                spill = std::tmpfile();
                if (!spill)
                    throw EGisError(std::string("Cannot create a temporary file for the percentiles: ") +
                                    std::strerror(errno));
            }
            state.Spills.emplace_back(spill);
        }
        levels_.push_back(std::move(state));
    }
    // Per-row scratch buffers, sized once so Add does not allocate them per row.
    assessed_.resize(indicators_.size());
    values_.resize(indicators_.size());
}

TGisAggregator::~TGisAggregator() = default;

int TGisAggregator::ColumnOf(const std::string& name, const char* role) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (SameText(columns_[c], name))
            return static_cast<int>(c);
    }
    throw EGisError(std::string("The input has no ") + role + " column \"" + name + "\"");
}

bool TGisAggregator::Passes(const IOutputRowSource& row) const {
    for (const TFilter& filter : filters_) {
        // Each code is compared case-insensitively with the row's text in the filter column.
        const std::string_view text = row.Text(filter.Column);
        const bool any = std::any_of(filter.Codes.begin(), filter.Codes.end(),
                                     [&](const std::string& code) { return SameText(code, text); });
        if (!any)
            return false;
    }
    return true;
}

void TGisAggregator::Add(const IOutputRowSource& row) {
    // Rows read include those the filter drops; RowsPassed counts only the rest.
    ++rowsRead_;
    if (!Passes(row))
        return;
    ++rowsPassed_;
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        TIndicator& indicator = indicators_[i];
        const auto value = row.Number(indicator.ValueColumn);
        // A missing number, -9999, infinity or NaN is not assessed. A present value is dropped
        // only if its status reads as 3, 4 or 5, so an empty status keeps it.
        bool assessed = value && *value != kMissingValue && std::isfinite(*value);
        if (assessed && indicator.StatusColumn >= 0) {
            const auto status = row.Number(indicator.StatusColumn);
            assessed = !(status && IsNotAssessedStatus(*status));
        }
        assessed_[i] = assessed;
        values_[i] = assessed ? *value : 0.0;
        // OverallMax spans all passed rows of all units and levels; ComputePercentiles uses it as
        // the shared top of the classes.
        if (assessed && *value > indicator.OverallMax)
            indicator.OverallMax = *value;
    }
    // The assessment above is reused for each level, so a row counts in one unit of every level.
    for (TLevelState& level : levels_) {
        std::uint32_t unitIndex = 0;
        TUnitState& unit = UnitOf(level, row, unitIndex);
        for (std::size_t i = 0; i < indicators_.size(); ++i) {
            TAccumulator& acc = unit.Accumulators[i];
            if (!assessed_[i]) {
                ++acc.NotAssessed;
                continue;
            }
            ++acc.Count;
            acc.Sum += values_[i];
            acc.Max = std::max(acc.Max, values_[i]);
            if (indicators_[i].Percentiles)
                Spill(level, i, unitIndex, values_[i]);
        }
    }
}

TGisAggregator::TUnitState& TGisAggregator::UnitOf(TLevelState& level, const IOutputRowSource& row,
                                                   std::uint32_t& unit) {
    // The key is the level code, then each break-down value preceded by 0x1F. So code A with
    // break-down B differs from code AB without one. The member string is reused to spare
    // allocations.
    key_.assign(row.Text(level.CodeColumn));
    for (const int column : byColumns_) {
        key_ += '\x1f';
        key_ += row.Text(column);
    }
    const auto found = level.Index.find(key_);
    if (found != level.Index.end()) {
        unit = found->second;
        return level.Units[unit];
    }
    // A new unit gets the next index, which spill records store to find their unit again.
    unit = static_cast<std::uint32_t>(level.Units.size());
    level.Index.emplace(key_, unit);
    TUnitState state;
    state.Code = std::string(row.Text(level.CodeColumn));
    for (const int column : byColumns_)
        state.ByValues.emplace_back(row.Text(column));
    state.Accumulators.resize(indicators_.size());
    level.Units.push_back(std::move(state));
    return level.Units.back();
}

void TGisAggregator::Spill(TLevelState& level, std::size_t indicator, std::uint32_t unit, double value) {
    const TSpillRecord record{value, unit};
    // Records are written as raw bytes, padding included, and read back with the same layout by
    // ComputePercentiles.
    if (std::fwrite(&record, sizeof record, 1, level.Spills[indicator].get()) != 1)
        throw EGisError(std::string("Cannot write the temporary file of the percentiles: ") +
                        std::strerror(errno));
}

std::vector<TGisTable> TGisAggregator::Finish() {
    std::vector<TGisTable> tables;
    for (TLevelState& level : levels_)
        tables.push_back(FinishLevel(level));
    return tables;
}

TGisTable TGisAggregator::FinishLevel(TLevelState& level) {
    TGisTable table;
    table.Level = level.Level;
    table.ByColumns = request_.By;
    table.Indicators = request_.Indicators;
    table.Statistics = request_.Statistics;
    table.Units.reserve(level.Units.size());
    for (const TUnitState& state : level.Units) {
        TGisUnit unit;
        unit.Code = state.Code;
        unit.ByValues = state.ByValues;
        // Every value starts as NaN, so mean, max and sum stay empty for a unit without assessed
        // rows; Count is written even when 0.
        unit.Values.assign(table.ValueCount(), NoValue());
        for (std::size_t i = 0; i < indicators_.size(); ++i) {
            const TAccumulator& acc = state.Accumulators[i];
            unit.NotAssessed.push_back(acc.NotAssessed);
            for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
                double& value = unit.Values[table.ValueIndex(i, s)];
                switch (table.Statistics[s].Kind) {
                    case TGisStatistic::TKind::Count:
                        value = static_cast<double>(acc.Count);
                        break;
                    case TGisStatistic::TKind::Mean:
                        if (acc.Count > 0)
                            value = acc.Sum / static_cast<double>(acc.Count);
                        break;
                    case TGisStatistic::TKind::Max:
                        if (acc.Count > 0)
                            value = acc.Max;
                        break;
                    case TGisStatistic::TKind::Sum:
                        if (acc.Count > 0)
                            value = acc.Sum;
                        break;
                    case TGisStatistic::TKind::Percentile:
                        break;  // below, from the classes
                }
            }
        }
        table.Units.push_back(std::move(unit));
    }
    // Percentiles come after the other statistics; ComputePercentiles reads each indicator's spill
    // file and closes it.
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        if (indicators_[i].Percentiles)
            ComputePercentiles(level, i, table);
    }
    return table;
}

// The classes of every unit as the explorer's report counts them for a break-down by that unit:
// from 0 to the largest value of all filtered rows (the unit's own largest when that is not above
// 0), then the percentiles by the report's own rule.
void TGisAggregator::ComputePercentiles(TLevelState& level, std::size_t indicator, TGisTable& table) {
    const int n = kReportClasses;
    const double overallMax = indicators_[indicator].OverallMax;
    const std::size_t unitCount = level.Units.size();
    std::vector<double> widths(unitCount, 0.0);
    std::vector<double> maxima(unitCount, 0.0);
    for (std::size_t u = 0; u < unitCount; ++u) {
        const TAccumulator& acc = level.Units[u].Accumulators[indicator];
        // Example: OverallMax 480 gives every unit maximum 480 and width 480 / 240 = 2. Only when
        // no passed row was above 0 does each unit fall back to its own maximum.
        maxima[u] = overallMax > 0 ? overallMax : acc.Max;
        widths[u] = (maxima[u] - 0.0) / n;
    }
    // Class counts: one run of n per unit, indexed unit * n + class.
    std::vector<std::uint32_t> counts(unitCount * static_cast<std::size_t>(n), 0);
    std::FILE* spill = level.Spills[indicator].get();
    std::rewind(spill);
    std::vector<TSpillRecord> batch(kSpillBatch);
    for (;;) {
        // A read shorter than the batch means end of file or an error; ferror tells them apart.
        const std::size_t got = std::fread(batch.data(), sizeof(TSpillRecord), batch.size(), spill);
        for (std::size_t k = 0; k < got; ++k) {
            const std::uint32_t u = batch[k].Unit;
            // Classes are placed by the result set's own rule, so values fall into the same
            // classes as in the explorer's report.
            const int c = studio::TResultSet::ClassIndex(batch[k].Value, 0.0, widths[u], n);
            ++counts[static_cast<std::size_t>(u) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
        }
        if (got < batch.size()) {
            if (std::ferror(spill))
                throw EGisError(std::string("Cannot read the temporary file of the percentiles: ") +
                                std::strerror(errno));
            break;
        }
    }
    // Closing the spill frees it, and a tmpfile file is removed on close.
    level.Spills[indicator].reset();

    // One row of the explorer's result set, refilled per unit, answers the report's percentiles.
    studio::TResultSet set({"ALL=*"}, n, studio::TRequestData{});
    studio::TMemTable& row = set.GetTable();
    const std::size_t r = row.Append();
    const int meanField = set.MeanField();
    // From MeanField on, the row holds the mean, the lower bound 0, the maximum, the class width
    // and the n class counts. Each unit overwrites them all before asking for its percentiles.
    for (std::size_t u = 0; u < unitCount; ++u) {
        const TAccumulator& acc = level.Units[u].Accumulators[indicator];
        // Units without assessed values keep NaN for every percentile.
        if (acc.Count == 0)
            continue;
        row.SetFloat(r, meanField, acc.Sum / static_cast<double>(acc.Count));
        row.SetFloat(r, meanField + 1, 0.0);
        row.SetFloat(r, meanField + 2, maxima[u]);
        row.SetFloat(r, meanField + 3, widths[u]);
        for (int c = 0; c < n; ++c)
            row.SetInteger(r, meanField + 4 + c,
                           counts[u * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)]);
        for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
            const TGisStatistic& statistic = table.Statistics[s];
            if (statistic.Kind != TGisStatistic::TKind::Percentile)
                continue;
            const auto value = set.ReportPercentile(statistic.Fraction);
            // When the report yields no percentile, the value is NaN.
            table.Units[u].Values[table.ValueIndex(indicator, s)] = value ? *value : NoValue();
        }
    }
}

}  // namespace mivo::gis
