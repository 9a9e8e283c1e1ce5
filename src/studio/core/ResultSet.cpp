/*
 * Holds one statistics row per group in a memory table: the group columns as strings, then mean,
 * min, max and class width, then one integer frequency per class. Every statistic is found by an
 * offset from meanField_. Per-row reads such as statistics, totals and percentiles use the table's
 * current row. CumulativeMarker and BuildGeoTable walk the rows and restore the cursor afterwards,
 * and BuildGeoTable sums the rows of each geographic unit into a second table.
 */
#include "studio/core/ResultSet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo::studio {

TResultSet::TResultSet(const TStrings& groupBy, int classCount, TRequestData request)
    : request_(std::move(request)) {
    // Both limits are checked before any field is added, so a rejected set is never left with a
    // half-built table.
    if (classCount < 1 || classCount > kMaxClasses) {
        throw ERangeError(Format("Number of classes out of range (%d)", {classCount}));
    }
    if (groupBy.size() > static_cast<std::size_t>(kMaxGroupColumns)) {
        throw ERangeError(Format("Too many group-by columns (%d)", {static_cast<int>(groupBy.size())}));
    }
    for (const auto& entry : groupBy)
        table_.AddField({NameOf(entry), CaptionOf(entry), TFieldType::String, 100});
    groupColumnCount_ = static_cast<int>(groupBy.size());
    meanField_ = table_.AddField({"mean", "mean", TFieldType::Float, 0});
    table_.AddField({"min", "min", TFieldType::Float, 0});
    table_.AddField({"max", "max", TFieldType::Float, 0});
    table_.AddField({"classwidth", "classwidth", TFieldType::Float, 0});
    // With two group columns, meanField_ is 2, min 3, max 4, class width 5 and the first class
    // field 6; ten classes make 16 fields.
    firstClassField_ = meanField_ + 4;
    for (int c = 1; c <= classCount; ++c) {
        const std::string name = Format("frequency class %d", {c});
        table_.AddField({name, name, TFieldType::Integer, 0});
    }
    table_.AddIndex({kDescendingIndex, "mean", true, false});

    geoTable_.AddField({"geo_unit", "geo_unit", TFieldType::String, 100});
    geoTable_.AddField({"x", "x", TFieldType::Integer, 0});
    geoTable_.AddField({"y", "y", TFieldType::Integer, 0});
    geoTable_.AddField({"count", "count", TFieldType::Integer, 0});
    geoTable_.AddField({"values", "values", TFieldType::Float, 0});
    geoTable_.AddField({"mean", "mean", TFieldType::Float, 0});
    geoTable_.AddIndex({"geo", "geo_unit", false, true});
}

void TResultSet::SetGeoColumn(const std::string& column) {
    request_.GeoColumn = column;
    table_.AddIndex({request_.GeoIndex, column, false, false});
}

int TResultSet::GetClassCount() const {
    // Counts the fields after class width: 16 fields minus 6 gives 10 classes.
    return table_.FieldCount() - (meanField_ + 4);
}

double TResultSet::GetStatistic(int i) const {
    if (i < 0 || i > 3)
        throw EListError(Format("List index out of bounds (%d)", {i}));
    return table_.AsFloat(meanField_ + i);
}

std::int64_t TResultSet::GetClassFrequency(int c) const {
    return table_.AsInteger(firstClassField_ + c);
}

double TResultSet::GetClassUpperBound(int c) const {
    // Counts down from max by whole widths: with max 100, width 10 and 10 classes, class 9 ends at
    // 100 and class 0 at 10.
    return GetStatistic(2) - GetStatistic(3) * static_cast<double>(GetClassCount() - 1 - c);
}

std::int64_t TResultSet::GetTotalCount() const {
    std::int64_t total = 0;
    const int n = GetClassCount();
    const std::size_t row = table_.CurrentRow();
    for (int c = 0; c < n; ++c)
        total += table_.AsInteger(row, firstClassField_ + c);
    return total;
}

bool TResultSet::HasData() const {
    // Only the first class's frequency on the current row decides; a table without a field named
    // "frequency class 1" counts as having data.
    const int field = table_.FindField("frequency class 1");
    return field < 0 || table_.AsInteger(field) > 0;
}

std::string TResultSet::GetAttributeValue(int i) const {
    if (i < 0 || i >= groupColumnCount_)
        throw EListError(Format("AttributeIndex out of bounds (%d)", {i}));
    return table_.AsString(i);
}

std::string TResultSet::GetAttributeCaption(int i) const {
    if (i < 0 || i >= groupColumnCount_)
        throw EListError(Format("AttributeIndex out of bounds (%d)", {i}));
    return table_.Field(i).Caption;
}

std::string TResultSet::GetAttributeName(int i) const {
    if (i < 0 || i >= groupColumnCount_)
        throw EListError(Format("AttributeIndex out of bounds (%d)", {i}));
    return table_.Field(i).Name;
}

std::string TResultSet::GetAttributeText() const {
    std::string text;
    for (int i = 0; i < groupColumnCount_; ++i) {
        if (i > 0)
            text += " / ";
        text += table_.AsString(i);
    }
    return text;
}

std::optional<double> TResultSet::ReportPercentile(float p) const {
    const std::int64_t total = GetTotalCount();
    if (total <= 0)
        return std::nullopt;
    // The fraction is a single-precision number; the product is formed in double precision.
    const double target = static_cast<double>(p) * static_cast<double>(total);
    const int n = GetClassCount();
    std::int64_t cumulative = 0;
    int c = 0;
    for (; c < n; ++c) {
        cumulative += GetClassFrequency(c);
        if (static_cast<double>(cumulative) >= target)
            break;
    }
    // When every running total stays below the target, the last class is taken.
    if (c >= n)
        c = n - 1;
    const double value = GetClassLowerBound(c);
    // Rounding noise just above 0 reads as 0; so does anything below it, unless the classes reach
    // below 0 (a change between two outputs), where a negative bound is a value.
    if (GetStatistic(1) < 0)
        return std::abs(value) < std::max(1e-12, GetStatistic(3) * 1e-9) ? 0.0 : value;
    return value < 1e-12 ? 0.0 : value;
}

// Maps a value to its class by whole widths from min, clamped to the valid range: with min 0 and
// width 10, the value 25 gives class 2, and 120 gives 12, clamped to 9 with ten classes; a width
// that is zero, negative or NaN puts everything in class 0.
int TResultSet::ClassIndex(double value, double min, double width, int classCount) {
    if (!(width > 0))
        return 0;
    const double q = std::floor((value - min) / width);
    if (q < 0)
        return 0;
    if (q > classCount - 1)
        return classCount - 1;
    return static_cast<int>(q);
}

void TResultSet::SortDescending() {
    table_.SetIndexName(kDescendingIndex);
}

// Scans every stored row by physical position rather than through the cursor, skipping null means;
// the result is empty when no row has a mean.
std::optional<double> TResultSet::ExtremeMean(bool (*better)(double candidate, double best)) const {
    std::optional<double> result;
    for (std::size_t r = 0; r < table_.PhysicalCount(); ++r) {
        if (table_.IsNull(r, meanField_))
            continue;
        const double mean = table_.AsFloat(r, meanField_);
        if (!result || better(mean, *result))
            result = mean;
    }
    return result;
}

double TResultSet::GetMaxMean() const {
    // No rows gives -1, while rows that all lack a mean give 0; GetMinMean gives 0 in both cases.
    if (table_.PhysicalCount() == 0)
        return -1;
    return ExtremeMean([](double candidate, double best) { return candidate > best; }).value_or(0.0);
}

double TResultSet::GetMinMean() const {
    return ExtremeMean([](double candidate, double best) { return candidate < best; }).value_or(0.0);
}

// Unlike ReportPercentile, this pools the frequencies of every row the cursor visits and picks the
// first class whose running total is strictly greater than the target.
std::optional<double> TResultSet::CumulativeMarker(float p) {
    const int n = GetClassCount();
    std::vector<std::int64_t> totals(static_cast<std::size_t>(n), 0);
    const TTableState state = table_.SaveState();
    std::int64_t total = 0;
    std::optional<std::size_t> boundsRow;
    for (table_.First(); !table_.Eof(); table_.Next()) {
        if (!boundsRow)
            boundsRow = table_.CurrentRow();
        for (int c = 0; c < n; ++c) {
            const std::int64_t f = table_.AsInteger(firstClassField_ + c);
            totals[static_cast<std::size_t>(c)] += f;
            total += f;
        }
    }
    table_.RestoreState(state);
    // An empty table or all-zero frequencies give no marker; when there are no rows, this return
    // comes before boundsRow would be read while unset.
    if (total <= 0)
        return std::nullopt;
    const double target = static_cast<double>(p) * static_cast<double>(total);
    std::int64_t cumulative = 0;
    int c = 0;
    for (; c < n; ++c) {
        cumulative += totals[static_cast<std::size_t>(c)];
        if (static_cast<double>(cumulative) > target)
            break;
    }
    if (c >= n)
        c = n - 1;
    // Class bounds of the current row (the rows of one set share them).
    const std::size_t row = table_.HasCurrentRow() ? table_.CurrentRow() : *boundsRow;
    const double max = table_.AsFloat(row, meanField_ + 2);
    const double width = table_.AsFloat(row, meanField_ + 3);
    // This is the upper bound of class c minus one width: max 100, width 10, ten classes and c 3
    // give 100 - 60 - 10 = 30.
    return max - width * static_cast<double>(n - 1 - c) - width;
}

// Groups rows by the text of the geo column, one geo row per unit, in the order units are first
// seen. x and y come from each unit's first row, and only "frequency class 1" counts toward its
// record count.
void TResultSet::BuildGeoTable() {
    geoTable_.Clear();
    if (request_.GeoColumn.empty())
        return;
    const int geoField = table_.FieldIndex(request_.GeoColumn);
    const int xField = table_.FindField("x");
    const int yField = table_.FindField("y");
    const int countField = table_.FindField("frequency class 1");
    const int gUnit = 0, gX = 1, gY = 2, gCount = 3, gValues = 4, gMean = 5;
    std::unordered_map<std::string, std::size_t> rows;
    const TTableState state = table_.SaveState();
    for (table_.First(); !table_.Eof(); table_.Next()) {
        const std::string key = table_.AsString(geoField);
        auto it = rows.find(key);
        if (it == rows.end()) {
            const std::size_t g = geoTable_.Append();
            geoTable_.SetString(g, gUnit, key);
            geoTable_.SetInteger(g, gCount, 0);
            geoTable_.SetFloat(g, gValues, 0.0);
            if (xField >= 0 && !table_.IsNull(xField))
                geoTable_.SetInteger(g, gX, table_.AsInteger(xField));
            if (yField >= 0 && !table_.IsNull(yField))
                geoTable_.SetInteger(g, gY, table_.AsInteger(yField));
            it = rows.emplace(key, g).first;
        }
        const std::size_t g = it->second;
        const std::int64_t n = countField >= 0 ? table_.AsInteger(countField) : 0;
        const std::int64_t count = geoTable_.AsInteger(g, gCount) + n;
        // Weights each row's mean by its count: a row with mean 2 and count 3 and a row with mean
        // 4 and count 1 give values 10, count 4 and mean 2.5.
        const double values =
            geoTable_.AsFloat(g, gValues) + table_.AsFloat(meanField_) * static_cast<double>(n);
        geoTable_.SetInteger(g, gCount, count);
        geoTable_.SetFloat(g, gValues, values);
        // A unit without any record has no mean: it stays NULL and reads as "no data".
        if (count > 0) {
            geoTable_.SetFloat(g, gMean, values / static_cast<double>(count));
        } else {
            geoTable_.SetNull(g, gMean);
        }
    }
    table_.RestoreState(state);
    geoTable_.SetIndexName("geo");
    geoTable_.First();
}

void TResultSet::SaveState() {
    // There is one saved slot: a second SaveState overwrites the first, and RestoreState returns
    // to the latest save.
    savedState_ = table_.SaveState();
}

void TResultSet::RestoreState() {
    table_.RestoreState(savedState_);
}

std::string TResultSet::TranslateValue(const std::string& column, const std::string& value) const {
    // Without a translator, the stored value is shown unchanged.
    if (!request_.GeoTranslator)
        return value;
    return request_.GeoTranslator->Translate(column, value);
}

}  // namespace mivo::studio
