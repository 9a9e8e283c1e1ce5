/*
 * Holds what the table view shows of `Values`, which is a filter, a sort column and a group
 * column, and turns it into SQL. `WhereClause` emits one condition per filter with "?" for each
 * value. `BindFilter` must then bind the values to the statement built on it, walking the filters
 * in the same order and skipping the blank tests exactly as the clause does, so the placeholders
 * line up. `RowIdStatement` and `CountStatement` both wrap that clause. Column kinds come from the
 * declared types that `ReadColumns` reads, and they decide whether a typed value is bound as a
 * number, a 0/1 flag or text. `FilterText` builds a separate readable form for the filter bar.
 */
#include "outputviewer/core/ValuesTableQuery.h"

#include <charconv>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

namespace {

// Accepts a comma as decimal point and a leading '+', and the whole trimmed text must parse. "
// +2,5 " gives 2.5, while "2.5x" and "" fail.
bool ParseNumber(std::string text, double& value) {
    text = Trim(text);
    for (auto& c : text) {
        if (c == ',')
            c = '.';
    }
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseFlag(const std::string& text, bool& value) {
    const std::string t = Trim(text);
    // Both "1" and "-1" read as yes. Any other text fails, and the value is then bound as text.
    if (SameText(t, "true") || SameText(t, "yes") || t == "1" || t == "-1") {
        value = true;
        return true;
    }
    if (SameText(t, "false") || SameText(t, "no") || t == "0") {
        value = false;
        return true;
    }
    return false;
}

// LIKE patterns: the user's % and _ are literal characters.
std::string EscapeLike(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Blank tests have no placeholder, so `BindFilter` skips them to keep the parameter numbers
// aligned.
bool TakesValue(TFilterOperator op) {
    return op != TFilterOperator::IsBlank && op != TFilterOperator::IsNotBlank;
}

// Only the six comparisons reach this function in practice; each caller handles Contains,
// StartsWith and the blank tests itself.
const char* SqlOperator(TFilterOperator op) {
    switch (op) {
        case TFilterOperator::Equal:
            return "=";
        case TFilterOperator::NotEqual:
            return "<>";
        case TFilterOperator::Less:
            return "<";
        case TFilterOperator::LessOrEqual:
            return "<=";
        case TFilterOperator::Greater:
            return ">";
        case TFilterOperator::GreaterOrEqual:
            return ">=";
        default:
            return "LIKE";
    }
}

}  // namespace

TValuesTableQuery::TValuesTableQuery(std::vector<TValueColumn> columns) : columns_(std::move(columns)) {}

std::vector<TValueColumn> TValuesTableQuery::ReadColumns(SqliteDatabase& db) {
    std::vector<TValueColumn> columns;
    // `ORDER BY cid` keeps table order, so index i here is result column i of `SELECT *`.
    auto info = db.Prepare("SELECT name, type FROM pragma_table_info('Values') ORDER BY cid;");
    while (info.Step()) {
        TValueColumn column;
        column.Name = info.GetText(0);
        column.Type = info.GetText(1);
        const std::string type = UpperCase(column.Type);
        // Every declared type starting with TEXT, in any case, is Text and BIT is Boolean; every
        // other type, an empty one included, is Float.
        if (type.rfind("TEXT", 0) == 0)
            column.Kind = TValueColumnKind::Text;
        else if (type == "BIT")
            column.Kind = TValueColumnKind::Boolean;
        else
            column.Kind = TValueColumnKind::Float;
        columns.push_back(std::move(column));
    }
    return columns;
}

int TValuesTableQuery::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (SameText(columns_[i].Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void TValuesTableQuery::CheckColumn(int column) const {
    // -1 is allowed and means no column.
    if (column < -1 || column >= static_cast<int>(columns_.size()))
        throw EMivoError("Column " + std::to_string(column) + " is not a column of table Values");
}

void TValuesTableQuery::AddFilter(const TFilterCondition& condition) {
    // Checking here means the later `ColumnIndex` lookups in this class always find the field,
    // since `columns_` is set only by the constructor.
    if (ColumnIndex(condition.Field) < 0)
        throw EMivoError("Field '" + condition.Field + "' is not a column of table Values");
    filters_.push_back(condition);
}

void TValuesTableQuery::RemoveFilter(std::size_t index) {
    // An index past the end is ignored.
    if (index < filters_.size())
        filters_.erase(filters_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TValuesTableQuery::ClearFilter() {
    filters_.clear();
}

const char* TValuesTableQuery::OperatorText(TFilterOperator op) {
    switch (op) {
        case TFilterOperator::Equal:
            return "equals";
        case TFilterOperator::NotEqual:
            return "does not equal";
        case TFilterOperator::Less:
            return "is less than";
        case TFilterOperator::LessOrEqual:
            return "is less than or equal to";
        case TFilterOperator::Greater:
            return "is greater than";
        case TFilterOperator::GreaterOrEqual:
            return "is greater than or equal to";
        case TFilterOperator::Contains:
            return "contains";
        case TFilterOperator::StartsWith:
            return "begins with";
        case TFilterOperator::IsBlank:
            return "is blank";
        case TFilterOperator::IsNotBlank:
            return "is not blank";
    }
    return "";
}

std::string TValuesTableQuery::FilterText() const {
    std::string text;
    for (const auto& condition : filters_) {
        if (!text.empty())
            text += " and ";
        const int column = ColumnIndex(condition.Field);
        const std::string name = "[" + columns_[column].Name + "]";
        double number = 0;
        // Text columns always show quoted values. A Float column with "1,5" shows 1,5 unquoted,
        // trimmed but with its comma kept.
        const bool numeric =
            columns_[column].Kind != TValueColumnKind::Text && ParseNumber(condition.Value, number);
        const std::string value = numeric ? Trim(condition.Value) : SqlQuote(condition.Value);
        switch (condition.Operator) {
            case TFilterOperator::Contains:
                // The value is shown with its wildcards and without the escaping that is used when
                // binding.
                text += name + " like " + SqlQuote("%" + condition.Value + "%");
                break;
            case TFilterOperator::StartsWith:
                text += name + " like " + SqlQuote(condition.Value + "%");
                break;
            case TFilterOperator::IsBlank:
                text += name + " is blank";
                break;
            case TFilterOperator::IsNotBlank:
                text += name + " is not blank";
                break;
            default:
                text += name + " " + SqlOperator(condition.Operator) + " " + value;
        }
    }
    return text;
}

void TValuesTableQuery::SetSort(int column, bool ascending) {
    CheckColumn(column);
    sortColumn_ = column;
    sortAscending_ = ascending;
}

void TValuesTableQuery::SetGroupColumn(int column) {
    CheckColumn(column);
    groupColumn_ = column;
}

std::string TValuesTableQuery::ConditionSql(const TFilterCondition& condition) const {
    const std::string name = QuoteIdentifier(columns_[ColumnIndex(condition.Field)].Name);
    switch (condition.Operator) {
        case TFilterOperator::IsBlank:
            // Blank means NULL or the empty string.
            return "(" + name + " IS NULL OR " + name + " = '')";
        case TFilterOperator::IsNotBlank:
            return "(" + name + " IS NOT NULL AND " + name + " <> '')";
        case TFilterOperator::Contains:
        case TFilterOperator::StartsWith:
            return name + " LIKE ? ESCAPE '\\'";
        default:
            return name + " " + SqlOperator(condition.Operator) + " ?";
    }
}

std::string TValuesTableQuery::WhereClause() const {
    if (!FilterApplied())
        return "";
    std::string where;
    // The conditions are joined in `filters_` order, which is the order `BindFilter` walks.
    for (const auto& condition : filters_)
        where += (where.empty() ? " WHERE " : " AND ") + ConditionSql(condition);
    return where;
}

// `first` lets a caller place its own parameters before the filter's values.
void TValuesTableQuery::BindFilter(SqliteStatement& statement, int first) const {
    if (!FilterApplied())
        return;
    int index = first;
    for (const auto& condition : filters_) {
        if (!TakesValue(condition.Operator))
            continue;
        const auto kind = columns_[ColumnIndex(condition.Field)].Kind;
        if (condition.Operator == TFilterOperator::Contains) {
            // Contains and StartsWith always bind text, whatever the column's kind.
            statement.Bind(index++, "%" + EscapeLike(condition.Value) + "%");
            continue;
        }
        if (condition.Operator == TFilterOperator::StartsWith) {
            statement.Bind(index++, EscapeLike(condition.Value) + "%");
            continue;
        }
        double number = 0;
        bool flag = false;
        // "1,5" on a Float column binds 1.5 and "yes" on a Boolean column binds 1. Text that does
        // not parse, such as "abc", is bound as text.
        if (kind == TValueColumnKind::Float && ParseNumber(condition.Value, number))
            statement.Bind(index++, number);
        else if (kind == TValueColumnKind::Boolean && ParseFlag(condition.Value, flag))
            statement.Bind(index++, flag ? 1 : 0);
        else
            statement.Bind(index++, condition.Value);
    }
}

std::string TValuesTableQuery::RowIdStatement() const {
    std::string sql = "SELECT rowid";
    // The group value is selected too, so a caller reading the ids also gets each row's group.
    if (groupColumn_ >= 0)
        sql += ", " + QuoteIdentifier(columns_[groupColumn_].Name);
    sql += " FROM [Values]" + WhereClause() + " ORDER BY ";
    // The order is group ascending, then the sort column, then rowid as the final tie-break. Group
    // Year and a descending sort on Compound give "ORDER BY [Year] ASC, [Compound] DESC, rowid".
    if (groupColumn_ >= 0)
        sql += QuoteIdentifier(columns_[groupColumn_].Name) + " ASC, ";
    if (sortColumn_ >= 0)
        sql += QuoteIdentifier(columns_[sortColumn_].Name) + (sortAscending_ ? " ASC, " : " DESC, ");
    return sql + "rowid;";
}

std::string TValuesTableQuery::CountStatement() const {
    // The count shares the WHERE clause, so it needs `BindFilter` as well.
    return "SELECT COUNT(*) FROM [Values]" + WhereClause() + ";";
}

}  // namespace mivo
