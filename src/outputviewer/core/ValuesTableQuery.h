#pragma once

#include <string>
#include <vector>

#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

class SqliteDatabase;
class SqliteStatement;

/// Comparison of one filter condition.
enum class TFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Contains,
    StartsWith,
    IsBlank,
    IsNotBlank
};

/// One condition of the table's filter: field, comparison and the value as the user typed it.
struct TFilterCondition {
    std::string Field;
    TFilterOperator Operator = TFilterOperator::Equal;
    std::string Value;
};

/// What the table view shows of the `Values` table: which rows (a filter of conditions joined by
/// "and", switched on or off as a whole), in which order (one sort column) and grouped by which
/// column. Builds the SQL for it; every value is bound as a parameter, every name is one of the
/// table's columns, so no typed text ever becomes part of a statement.
class TValuesTableQuery {
  public:
    TValuesTableQuery() = default;
    explicit TValuesTableQuery(std::vector<TValueColumn> columns);
    /// The columns of table `Values` of `db` in table order, typed as the loader typed them.
    static std::vector<TValueColumn> ReadColumns(SqliteDatabase& db);

    const std::vector<TValueColumn>& Columns() const { return columns_; }
    /// 0-based column of that name (letter case ignored); -1 when there is none.
    int ColumnIndex(const std::string& name) const;

    /// Adds a condition; raises EMivoError when the field is not a column of the table.
    void AddFilter(const TFilterCondition& condition);
    void RemoveFilter(std::size_t index);
    void ClearFilter();
    const std::vector<TFilterCondition>& Filters() const { return filters_; }
    /// The active-filter bar's check box: the conditions stay but are not applied when off.
    void SetFilterEnabled(bool enabled) { filterEnabled_ = enabled; }
    bool FilterEnabled() const { return filterEnabled_; }
    bool FilterApplied() const { return filterEnabled_ && !filters_.empty(); }
    /// The filter as the active-filter bar shows it: [Compound] = 'MCPA' and [Year] >= '2001'.
    std::string FilterText() const;
    static const char* OperatorText(TFilterOperator op);

    /// Sort column (-1: none, table order).
    void SetSort(int column, bool ascending);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    /// Group column (-1: not grouped). Groups are ordered ascending by their value.
    void SetGroupColumn(int column);
    int GroupColumn() const { return groupColumn_; }

    /// True when the rows are shown unfiltered in table order.
    bool IsNaturalOrder() const { return !FilterApplied() && sortColumn_ < 0 && groupColumn_ < 0; }
    /// " WHERE ..." with one "?" per bound value, or "" when no filter applies.
    std::string WhereClause() const;
    /// Binds the filter's values to a statement built on WhereClause, from parameter `first` on.
    void BindFilter(SqliteStatement& statement, int first = 1) const;
    /// "SELECT rowid[, group column] FROM [Values] WHERE ... ORDER BY ..." (group, sort, rowid).
    std::string RowIdStatement() const;
    /// "SELECT COUNT(*) FROM [Values] WHERE ...".
    std::string CountStatement() const;

  private:
    void CheckColumn(int column) const;
    std::string ConditionSql(const TFilterCondition& condition) const;
    std::vector<TValueColumn> columns_;
    std::vector<TFilterCondition> filters_;
    bool filterEnabled_ = true;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    int groupColumn_ = -1;
};

}  // namespace mivo
