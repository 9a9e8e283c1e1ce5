/*
 * Builds class distributions of an indicator from a result database. For a list of group-by levels
 * and filters, each group gets a table row holding its mean, class minimum, maximum and width, and
 * the count of values per class. The constructor reads the dimensions and area levels from the
 * data module and gives each level's attributes to the shared geo translator. GetResultSet checks
 * the names and returns a cached set for an identical request, or else appends a new set and runs
 * ComputeDistribution. That fills the rows from one grouped query, then counts classes in one pass
 * over all values or with one query per group.
 */
#include "studio/core/AggregatorProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "common/ComparisonColumn.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/postgres/PgConnection.h"
#include "studio/core/Settings.h"

namespace mivo::studio {

namespace {

// The query that returns every filtered value with its group columns; a connector without it makes
// ComputeDistribution count each group with its own query.
const char* const kClassAllQuery = "GetDistrib_ClassAll";

// Classes of a change that reaches below 0: from the lowest value up past the highest, with 0 on a
// class bound, so the pairs without change form the class that starts at 0 and the report's
// percentiles read 0 where most pairs are unchanged. Gives the class width; min and max move out.
double ChangeClasses(double& min, double& max, int classCount) {
    max = std::max(max, 0.0);
    const int below =
        std::clamp(static_cast<int>(std::ceil(classCount * -min / (max - min))), 1, classCount - 1);
    // The wider of the two widths lets `below` classes reach the lowest value and the rest reach
    // the highest.
    const double width = std::max(-min / below, max / (classCount - below));
    min = -below * width;
    // The value 0 must fall into class `below` also after rounding.
    while (TResultSet::ClassIndex(0.0, min, width, classCount) < below)
        min = std::nextafter(min, -std::numeric_limits<double>::infinity());
    max = min + classCount * width;
    return width;
}

// True when `text` reads as a number that differs from `value` (a floating-point key whose text
// does not give the stored value back, so text matching could disagree with the database).
bool NumberTextDiffers(const std::string& text, double value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return false;
    return parsed != value;
}

std::string InitialDatabaseName() {
    const std::string name = GetSettings().Read(TSettings::DatabaseName);
    // Without a stored name the default database name is used.
    return name.empty() ? std::string("mivoball") : name;
}

// A data version is chosen on a result server only; a file holds one.
std::string InitialDataVersion() {
    if (!PgConnection::IsConnectionText(InitialDatabaseName()))
        return std::string();
    return GetSettings().Read(TSettings::DataVersion);
}

}  // namespace

TAggregatorProxy::TAggregatorProxy() : TAggregatorProxy(InitialDatabaseName(), InitialDataVersion()) {}

TAggregatorProxy::TAggregatorProxy(const std::string& databaseName, const std::string& dataVersion)
    : dataModule_(std::make_unique<TdmMivoSplitter>(databaseName, dataVersion)),
      geoTranslator_(std::make_shared<TGeoTranslator>()) {
    dataModule_->GetDimensions(dimensions_, areaDimensionIndex_);
    // Without an area dimension the grid is the only area level.
    if (areaDimensionIndex_ >= 0) {
        TStrings levels;
        dataModule_->GetDimensionLevels(NameOf(dimensions_[static_cast<std::size_t>(areaDimensionIndex_)]),
                                        levels);
        for (const auto& entry : levels)
            areaLevels_.push_back(NameOf(entry));
    }
    // GridID is always an area level, after the area dimension's own levels, so a group-by on
    // GridID also sets the geo column in GetResultSet.
    areaLevels_.push_back("GridID");
    for (const auto& level : areaLevels_) {
        TStrings attributes;
        dataModule_->GetLevelAttributes(level, attributes);
        // Every area level's attributes go to the translator, which each result set shares through
        // its request.
        geoTranslator_->SetLevel(level, attributes);
    }
}

// The caller's list stays as the data module gave it. indicatorCaptions_ is rebuilt as a copy
// sorted by CompareText, and an entry equal to a held one, ignoring case, is dropped; the binary
// search finds both that duplicate and the place to insert.
void TAggregatorProxy::GetIndicators(TStrings& list) {
    dataModule_->GetIndicators(list);
    indicatorCaptions_.clear();
    for (const auto& entry : list) {
        const auto pos = std::lower_bound(
            indicatorCaptions_.begin(), indicatorCaptions_.end(), entry,
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
        if (pos != indicatorCaptions_.end() && SameText(*pos, entry))
            continue;
        indicatorCaptions_.insert(pos, entry);
    }
}

// Out-of-range indexes throw EListError instead of reading past the dimension list.
std::string TAggregatorProxy::GetDimensionName(int index) const {
    if (index < 0 || index >= static_cast<int>(dimensions_.size())) {
        throw EListError(Format("List index out of bounds (%d)", {index}));
    }
    return NameOf(dimensions_[static_cast<std::size_t>(index)]);
}

void TAggregatorProxy::GetDimensionLevels(int index, TStrings& list) {
    dataModule_->GetDimensionLevels(GetDimensionName(index), list);
}

void TAggregatorProxy::GetLevelAttributes(const std::string& level, TStrings& list) {
    dataModule_->GetLevelAttributes(level, list);
}

// Both texts hold one entry per line.
TResultSet& TAggregatorProxy::GetResultSet(const std::string& indicator, const std::string& groupByText,
                                           int classCount, const std::string& filterText) {
    return GetResultSet(indicator, SplitLines(groupByText), classCount, SplitLines(filterText));
}

// A map needs no distribution: one class holds each group's record count.
TResultSet& TAggregatorProxy::GetMapResultSet(const std::string& indicator, const std::string& groupByText,
                                              const std::string& filterText) {
    return GetResultSet(indicator, groupByText, 1, filterText);
}

TResultSet& TAggregatorProxy::GetResultSet(const std::string& indicator, const TStrings& groupByIn,
                                           int classCount, const TStrings& filter) {
    TStrings groupBy = groupByIn;
    // No grouping means one group over all records.
    if (groupBy.empty())
        groupBy.push_back("ALL=*");
    if (classCount > TResultSet::kMaxClasses || classCount < 1) {
        throw ERangeError(Format("Number of classes out of range (%d)", {classCount}));
    }
    const std::string filterText = LinesText(filter);
    const std::string groupByText = LinesText(groupBy);
    // A request matches a cached set only with the same indicator and class count and exactly the
    // same filter and group-by text, letter case and line order included.
    for (const auto& cached : cache_) {
        const TRequestData& r = cached->Request();
        if (r.Indicator == indicator && r.FilterText == filterText && r.GroupByText == groupByText &&
            cached->GetClassCount() == classCount) {
            return *cached;
        }
    }

    // CheckNames and the caption lookup need the indicator list, which is read here when
    // GetIndicators has not run.
    if (indicatorCaptions_.empty()) {
        TStrings indicators;
        GetIndicators(indicators);
    }
    // Names go into the statements as column names: only the database's own may.
    CheckNames(indicator, groupBy, filter);
    TRequestData request;
    request.Indicator = indicator;
    const std::string caption = ValueOfName(indicatorCaptions_, indicator);
    // An indicator without a caption is shown by its name.
    request.IndicatorCaption = caption.empty() ? indicator : caption;
    request.FilterText = filterText;
    request.GroupByText = groupByText;
    request.GeoTranslator = geoTranslator_;

    // The set joins the cache before it is filled, as ComputeDistribution writes into it; the
    // unique_ptr keeps its address when later sets are appended.
    cache_.push_back(std::make_unique<TResultSet>(groupBy, classCount, std::move(request)));
    TResultSet& set = *cache_.back();
    try {
        TStrings names;
        for (const auto& entry : groupBy)
            names.push_back(NameOf(entry));
        // The first group-by level that is an area level, compared without letter case, becomes
        // the set's geo column.
        for (const auto& name : names) {
            const bool isArea = std::any_of(areaLevels_.begin(), areaLevels_.end(),
                                            [&](const std::string& level) { return SameText(level, name); });
            if (isArea) {
                set.SetGeoColumn(name);
                break;
            }
        }
        ComputeDistribution(set, indicator, names, classCount, filter);
        set.SetTimePosition(GetTimePosition(names));
    } catch (...) {
        cache_.pop_back();
        throw;
    }
    return set;
}

void TAggregatorProxy::ComputeDistribution(TResultSet& set, const std::string& indicator,
                                           const TStrings& groupNames, int classCount,
                                           const TStrings& filter) {
    const std::string where = TdmMivoSplitter::BuildWhereClause(filter);
    TDataConnector& connector = dataModule_->Connector();

    double overallMax = 0;
    // Classes start at 0, as the model's indicators are never negative. A change between two outputs
    // is negative on one side: its classes start at the lowest value, which a result database gives
    // as Ind_min (one without that column keeps the classes from 0).
    double overallMin = 0;
    const auto change = ParseComparisonColumn(indicator);
    const bool mayBeNegative = change && IsChangePart(change->Part);
    {
        // Without group columns the query gives figures over all filtered records: the overall
        // maximum and, for a change column, the minimum, kept at most 0.
        auto ds = connector.OpenQuery("GetDistrib_Mean", {"", indicator, where, ""});
        if (!ds->Eof()) {
            overallMax = ds->AsFloat(ds->FieldIndex("Ind_max"));
            const int minField = ds->FindField("Ind_min");
            if (mayBeNegative && minField >= 0 && !ds->IsNull(minField))
                overallMin = std::min(0.0, ds->AsFloat(minField));
        }
    }

    // With a negative minimum every group shares the same classes. With one class its width spans
    // the whole range: min -10 and max 30 give one class 40 wide.
    double changeMin = overallMin, changeMax = overallMax, changeWidth = 0;
    if (overallMin < 0) {
        changeWidth = classCount >= 2 ? ChangeClasses(changeMin, changeMax, classCount)
                                      : std::max(changeMax, 0.0) - changeMin;
        changeMax = changeMin + classCount * changeWidth;
    }

    const std::string prefix = TdmMivoSplitter::BuildSelectPrefix(groupNames);
    const std::string groupByClause = TdmMivoSplitter::BuildGroupByClause(prefix);
    TMemTable& table = set.GetTable();
    const int groupCount = set.GroupColumnCount();
    const int meanField = set.MeanField();
    // The row layout after the group columns is mean, class minimum, maximum and width, then one
    // count per class.
    const int firstClass = meanField + 4;
    std::vector<std::size_t> rowsToCount;
    {
        auto ds = connector.OpenQuery("GetDistrib_Mean", {prefix, indicator, where, groupByClause});
        set.Request().Sql = ds->Sql();
        const int maxField = ds->FieldIndex("Ind_max");
        const int countField = ds->FieldIndex("Ind_count");
        const int meanQueryField = ds->FieldIndex("Ind_mean");
        for (; !ds->Eof(); ds->Next()) {
            const std::size_t row = table.Append();
            for (int i = 0; i < groupCount; ++i) {
                // An ALL group column holds * rather than the database's text for it.
                if (SameText(groupNames[static_cast<std::size_t>(i)], "ALL")) {
                    table.SetString(row, i, "*");
                } else {
                    table.SetString(row, i, ds->AsString(i));
                }
            }
            const std::int64_t count = ds->AsInteger(countField);
            // Groups without records keep their mean and class fields unset.
            if (count > 0 && overallMin < 0) {
                table.SetFloat(row, meanField, ds->AsFloat(meanQueryField));
                table.SetFloat(row, meanField + 1, changeMin);
                table.SetFloat(row, meanField + 2, changeMax);
                table.SetFloat(row, meanField + 3, changeWidth);
            } else if (count > 0) {
                // Classes run from 0 to the overall maximum, or to the group's own when the
                // overall one is not positive; a maximum of 50 in 5 classes gives width 10.
                const double max = overallMax > 0 ? overallMax : ds->AsFloat(maxField);
                table.SetFloat(row, meanField, ds->AsFloat(meanQueryField));
                table.SetFloat(row, meanField + 1, 0.0);
                table.SetFloat(row, meanField + 2, max);
                table.SetFloat(row, meanField + 3, (max - 0.0) / classCount);
            }
            // A single class holds every record, so its count comes straight from the grouped
            // query.
            if (classCount <= 1) {
                table.SetInteger(row, firstClass + classCount - 1, count);
            } else {
                for (int c = 0; c < classCount; ++c)
                    table.SetInteger(row, firstClass + c, 0);
                // A group without records has no values to count.
                if (count > 0)
                    rowsToCount.push_back(row);
            }
        }
    }
    if (classCount <= 1 || rowsToCount.empty())
        return;
    // One pass is tried for more than one group with a non-empty select prefix and a connector
    // that has the query; when it declines, each group is counted with its own query.
    if (rowsToCount.size() > 1 && !prefix.empty() && connector.HasQuery(kClassAllQuery) &&
        CountClassesInOnePass(set, indicator, groupNames, where, rowsToCount, classCount)) {
        return;
    }
    for (const std::size_t row : rowsToCount)
        CountClassesOfGroup(set, indicator, groupNames, where, row, classCount);
}

// Reads the group's class minimum and width back from its row and selects its values by adding the
// group's column values to the filter. Each non-NULL value is counted into the class that
// ClassIndex gives.
void TAggregatorProxy::CountClassesOfGroup(TResultSet& set, const std::string& indicator,
                                           const TStrings& groupNames, const std::string& whereClause,
                                           std::size_t row, int classCount) {
    TMemTable& table = set.GetTable();
    const int meanField = set.MeanField();
    TStrings values;
    for (int i = 0; i < set.GroupColumnCount(); ++i)
        values.push_back(table.AsString(row, i));
    const std::string groupWhere = TdmMivoSplitter::BuildGroupWhereClause(whereClause, groupNames, values);
    const double min = table.AsFloat(row, meanField + 1);
    const double width = table.AsFloat(row, meanField + 3);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(classCount), 0);
    auto ds = dataModule_->Connector().OpenQuery("GetDistrib_Class", {indicator, groupWhere});
    for (; !ds->Eof(); ds->Next()) {
        if (ds->IsNull(0))
            continue;
        ++counts[static_cast<std::size_t>(TResultSet::ClassIndex(ds->AsFloat(0), min, width, classCount))];
    }
    for (int c = 0; c < classCount; ++c)
        table.SetInteger(row, meanField + 4 + c, counts[static_cast<std::size_t>(c)]);
}

// Counts the classes of all groups with one pass over the filtered values. A value belongs to a
// group exactly when the per-group query would return it: every group column's text equals the
// group's value with blanks trimmed, and no group column is NULL. When a floating-point group key
// does not survive the trip through its text, text matching could disagree with the database, and
// the caller falls back to one query per group.
bool TAggregatorProxy::CountClassesInOnePass(TResultSet& set, const std::string& indicator,
                                             const TStrings& groupNames, const std::string& whereClause,
                                             const std::vector<std::size_t>& rows, int classCount) {
    TMemTable& table = set.GetTable();
    const int groupCount = set.GroupColumnCount();
    const int meanField = set.MeanField();
    // The unit separator keeps the keys of different columns apart, so "a" then "bc" and "ab" then
    // "c" never meet.
    const std::string separator(1, '\x1f');
    // Exported text columns compare without regard to letter case, so their groups hold every
    // spelling of a value ("Maize" and "maize"). Keys are folded to lower case unless two groups
    // differ only in case: then the column compares exactly and so must the keys.
    std::vector<std::string> keys(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (int i = 0; i < groupCount; ++i) {
            if (i > 0)
                keys[k] += separator;
            keys[k] += Trim(table.AsString(rows[k], i));
        }
    }
    bool foldCase = true;
    std::unordered_map<std::string, std::vector<std::size_t>> groupsByKey;
    // Rows "Maize" and "maize" share the folded key "maize" but differ exactly, so folding is
    // turned off and every key is rebuilt unfolded.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto& groups = groupsByKey[LowerCase(keys[k])];
        if (!groups.empty() && keys[groups.front()] != keys[k])
            foldCase = false;
        // Rows with the same key share one entry, and each receives the counts of its values.
        groups.push_back(k);
    }
    if (!foldCase) {
        groupsByKey.clear();
        for (std::size_t k = 0; k < rows.size(); ++k)
            groupsByKey[keys[k]].push_back(k);
    }
    std::vector<std::vector<std::int64_t>> counts(rows.size(), std::vector<std::int64_t>(classCount, 0));

    // An always-true condition takes the place of an empty filter.
    const std::string where = whereClause.empty() ? std::string("WHERE (1 > 0)") : whereClause;
    auto ds = dataModule_->Connector().OpenQuery(
        kClassAllQuery, {TdmMivoSplitter::BuildSelectPrefix(groupNames), indicator, where});
    std::string key;
    for (; !ds->Eof(); ds->Next()) {
        // A NULL indicator value is counted by no group.
        if (ds->IsNull(groupCount))
            continue;
        key.clear();
        bool skip = false;
        for (int i = 0; i < groupCount; ++i) {
            if (ds->IsNull(i)) {
                skip = true;
                break;
            }
            const std::string text = ds->AsString(i);
            if (NumberTextDiffers(text, ds->AsFloat(i)))
                return false;
            if (i > 0)
                key += separator;
            key += text;
        }
        if (skip)
            continue;
        const auto it = groupsByKey.find(foldCase ? LowerCase(key) : key);
        // Values whose key matches no counted row are dropped.
        if (it == groupsByKey.end())
            continue;
        const double value = ds->AsFloat(groupCount);
        for (const std::size_t k : it->second) {
            const double min = table.AsFloat(rows[k], meanField + 1);
            const double width = table.AsFloat(rows[k], meanField + 3);
            ++counts[k][static_cast<std::size_t>(TResultSet::ClassIndex(value, min, width, classCount))];
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (int c = 0; c < classCount; ++c) {
            table.SetInteger(rows[k], meanField + 4 + c, counts[k][static_cast<std::size_t>(c)]);
        }
    }
    return true;
}

// Fills knownLevels_ on first use with the area levels, X, Y and every dimension's levels; names
// then match without letter case.
bool TAggregatorProxy::IsLevel(const std::string& name) {
    if (knownLevels_.empty()) {
        knownLevels_ = areaLevels_;
        // The map's grid level brings its cell coordinates along.
        knownLevels_.push_back("X");
        knownLevels_.push_back("Y");
        for (int d = 0; d < static_cast<int>(dimensions_.size()); ++d) {
            TStrings levels;
            GetDimensionLevels(d, levels);
            for (const auto& entry : levels)
                knownLevels_.push_back(NameOf(entry));
        }
    }
    return std::any_of(knownLevels_.begin(), knownLevels_.end(),
                       [&](const std::string& level) { return SameText(level, name); });
}

// The indicator must be a name in the indicator list. ALL is accepted only as the first group-by
// level, and every other group-by or filter name must be a known level.
void TAggregatorProxy::CheckNames(const std::string& indicator, const TStrings& groupBy,
                                  const TStrings& filter) {
    if (IndexOfName(indicatorCaptions_, indicator) < 0)
        throw EMivoError(
            Format("\"%s\" is not an indicator of the result database %s", {indicator, GetDatabaseName()}));
    for (std::size_t i = 0; i < groupBy.size(); ++i) {
        const std::string name = NameOf(groupBy[i]);
        if (i == 0 && SameText(name, "ALL"))
            continue;
        if (!IsLevel(name))
            throw EMivoError(
                Format("\"%s\" is not a level of the result database %s", {name, GetDatabaseName()}));
    }
    for (const auto& entry : filter) {
        if (!IsLevel(NameOf(entry)))
            throw EMivoError(Format("\"%s\" is not a level of the result database %s",
                                    {NameOf(entry), GetDatabaseName()}));
    }
}

// Reads the levels of the dimension named time once and remembers the reading even when there is
// none. Returns the position of the first group-by level that is a time level, or -1.
int TAggregatorProxy::GetTimePosition(const TStrings& groupBy) {
    if (!timeLevelsRead_) {
        const int index = IndexOfName(dimensions_, "time");
        if (index >= 0) {
            TStrings levels;
            dataModule_->GetDimensionLevels(NameOf(dimensions_[static_cast<std::size_t>(index)]), levels);
            for (const auto& entry : levels)
                timeLevels_.push_back(NameOf(entry));
        }
        timeLevelsRead_ = true;
    }
    for (std::size_t i = 0; i < groupBy.size(); ++i) {
        const std::string name = NameOf(groupBy[i]);
        for (const auto& level : timeLevels_) {
            if (SameText(level, name))
                return static_cast<int>(i);
        }
    }
    return -1;
}

// A failed write shows an error naming the program folder and returns false; a failure on the
// second write leaves the first one written.
bool TAggregatorProxy::SaveDatabaseName() {
    try {
        GetSettings().Write(TSettings::DatabaseName, dataModule_->DatabasePath());
        GetSettings().Write(TSettings::DataVersion, dataModule_->DataVersion());
        return true;
    } catch (const std::exception&) {
        GetPlatform().ShowError(
            Format("You do not have the access rights to write to %s.", {ProgramFolder()}));
        return false;
    }
}

}  // namespace mivo::studio
