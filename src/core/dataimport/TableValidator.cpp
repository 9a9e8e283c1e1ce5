#include "core/dataimport/TableValidator.h"

#include <cmath>
#include <optional>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/dataimport/InstallationDatabases.h"

namespace mivo {

namespace {

// The rule named in the report when a value does not read as its column's kind. Text, and any kind
// the switch does not list, yield "a text".
std::string KindRule(TValueKind kind) {
    switch (kind) {
        case TValueKind::Integer:
            return "a whole number";
        case TValueKind::Real:
            return "a number";
        case TValueKind::Date:
            return "a date (yyyy-mm-dd)";
        case TValueKind::Boolean:
            return "yes or no (1 or 0)";
        case TValueKind::Text:
            break;
    }
    return "a text";
}

// The kinds to which the decimal-comma rewrite and numeric ranges apply.
bool IsNumberKind(TValueKind kind) {
    return kind == TValueKind::Integer || kind == TValueKind::Real;
}

/// "; --decimal-comma reads it as 4.831" where the option would read the text as a number.
std::string DecimalCommaHint(const TColumnRule& rule, const TRawValue& raw) {
    double number = 0;
    // A hint is offered only for a real column given text with a comma and no point. When
    // --decimal-comma is on, the row loop has already swapped that comma, so the hint appears only
    // when the option is off. Example: "4,831" becomes "4.831", which parses, so the suffix is
    // added.
    if (rule.Kind != TValueKind::Real || raw.Kind != TRawValue::Type::Text ||
        raw.Text.find(',') == std::string::npos || raw.Text.find('.') != std::string::npos)
        return {};
    const std::string withPoint = ReplaceAll(raw.Text, ",", ".");
    if (!TryParseNumber(withPoint, number))
        return {};
    return Format("; --decimal-comma reads it as %s", {Trim(withPoint)});
}

/// The value as the database keeps it once judged: whole numbers as integers, numbers as reals,
/// flags as 0/1, dates and texts as found.
TRawValue Stored(const TColumnRule& rule, const TRawValue& raw, const TJudgement& judgement) {
    // A null judgement stores NULL whatever the kind, so an empty optional cell is never written
    // as 0 or "".
    if (judgement.IsNull)
        return TRawValue::Null();
    switch (rule.Kind) {
        case TValueKind::Integer:
            return TRawValue::OfInteger(judgement.Whole);
        case TValueKind::Real:
            // A real read as a real, such as a workbook cell, is kept unchanged; text such as
            // "2.5" is replaced by the parsed 2.5.
            return raw.Kind == TRawValue::Type::Real ? raw : TRawValue::OfReal(judgement.Number);
        case TValueKind::Boolean:
            // Any non-zero number becomes 1, so a flag column only ever holds 0 or 1.
            return TRawValue::OfInteger(judgement.Number != 0 ? 1 : 0);
        case TValueKind::Date:
            // Date text is trimmed but not reformatted; a non-text date value passes through as it
            // is.
            return raw.Kind == TRawValue::Type::Text ? TRawValue::OfText(Trim(raw.Text)) : raw;
        case TValueKind::Text:
            break;
    }
    // A text column keeps found text untrimmed; any other value is stored as the judgement's text.
    return raw.Kind == TRawValue::Type::Text ? raw : TRawValue::OfText(judgement.Text);
}

}  // namespace

// Integer-valued reals print without a fraction, so 12.0 and 12 both give "12" and match. The
// 9.0e15 bound keeps the cast inside int64 and below 2^53, where every whole double is exact. Null
// gives an empty string.
std::string MatchText(const TRawValue& value) {
    switch (value.Kind) {
        case TRawValue::Type::Integer:
            return std::to_string(value.Integer);
        case TRawValue::Type::Real:
            if (value.Real == std::floor(value.Real) && std::fabs(value.Real) < 9.0e15)
                return std::to_string(static_cast<std::int64_t>(value.Real));
            return value.Display();
        case TRawValue::Type::Text:
            return value.Text;
        case TRawValue::Type::Null:
            break;
    }
    return {};
}

// The table and the databases are held by reference, so both must outlive the validator.
TTableValidator::TTableValidator(const TReferenceTable& table, std::vector<TTableColumn> targetColumns,
                                 TInstallationDatabases& databases, TValidationOptions options)
    : table_(table),
      targetColumns_(std::move(targetColumns)),
      databases_(databases),
      options_(std::move(options)) {}

void TTableValidator::KeepExistingKeys(SqliteDatabase& db) {
    const auto& keyColumns = table_.Rules().KeyColumns;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < keyColumns.size(); ++i)
        sql += (i ? ", \"" : "\"") + std::string(keyColumns[i]) + "\"";
    auto statement = db.Prepare(sql + " FROM \"" + std::string(table_.Name) + "\"");
    while (statement.Step()) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < keyColumns.size(); ++i) {
            TRawValue v = statement.ValueType(static_cast<int>(i)) == SqliteValueType::Integer
                              ? TRawValue::OfInteger(statement.GetInt64(static_cast<int>(i)))
                              : TRawValue::OfText(statement.GetText(static_cast<int>(i)));
            parts.push_back(MatchText(v));
        }
        // The " / " join matches KeyText. A key of 7 and X gives "7 / X" on both sides.
        keys_.Add(JoinStrings(parts, " / "), 0);
        keptExistingKeys_ = true;
    }
}

// Results are cached under "Table.TargetColumn" for the validator's lifetime. Nullptr means the
// installation has no file for that database, and the caller then skips the check; that answer is
// not cached. NULLs are skipped, and reals go through MatchText, so 3.0 matches a file's 3.
const std::set<std::string>* TTableValidator::KnownValues(const TTableReference& reference) {
    const std::string id = std::string(reference.Table) + "." + std::string(reference.TargetColumn);
    auto it = known_.find(id);
    if (it != known_.end())
        return &it->second;
    if (databases_.FileOf(reference.Database).empty())
        return nullptr;
    std::set<std::string> values;
    SqliteDatabase& db = databases_.Open(reference.Database);
    auto statement = db.Prepare("SELECT DISTINCT \"" + std::string(reference.TargetColumn) + "\" FROM \"" +
                                std::string(reference.Table) + "\"");
    while (statement.Step()) {
        if (statement.ValueType(0) == SqliteValueType::Null)
            continue;
        TRawValue v =
            statement.ValueType(0) == SqliteValueType::Integer ? TRawValue::OfInteger(statement.GetInt64(0))
            : statement.ValueType(0) == SqliteValueType::Float ? TRawValue::OfReal(statement.GetDouble(0))
                                                               : TRawValue::OfText(statement.GetText(0));
        values.insert(MatchText(v));
    }
    return &known_.emplace(id, std::move(values)).first->second;
}

// Built from the raw file values, before decimal-comma rewriting or judging, for example
// "APPLICATION_ID 15, CELL NULL". A cell missing from a short row reads as NULL. The result is
// empty when no key column is bound.
std::string TTableValidator::RowKey(const TSourceRow& row) const {
    std::vector<std::string> parts;
    for (int position : keyPositions_) {
        const TBinding& binding = bindings_[static_cast<std::size_t>(position)];
        const std::size_t at = static_cast<std::size_t>(binding.Source);
        const TRawValue raw = at < row.Values.size() ? row.Values[at] : TRawValue::Null();
        parts.push_back(binding.Column + " " + (raw.Kind == TRawValue::Type::Null ? "NULL" : MatchText(raw)));
    }
    return JoinStrings(parts, ", ");
}

// Expects stored to hold one entry per binding, which the row loop guarantees by pushing NULL for
// failed values. It is only called when every key value read.
std::string TTableValidator::KeyText(const std::vector<TRawValue>& stored) const {
    std::vector<std::string> parts;
    for (int position : keyPositions_)
        parts.push_back(MatchText(stored[static_cast<std::size_t>(position)]));
    return JoinStrings(parts, " / ");
}

namespace {

/// A table in memory read as a source.
class TTableRowReader : public TSourceReader {
  public:
    // The base reader's label and columns come from the table. Next copies out the rows in order,
    // so the table must outlive the reader.
    explicit TTableRowReader(const TSourceTable& table) : table_(table) {
        label_ = table.Label;
        columns_ = table.Columns;
    }
    bool Next(TSourceRow& row) override {
        if (next_ >= table_.Rows.size())
            return false;
        row = table_.Rows[next_++];
        return true;
    }

  private:
    const TSourceTable& table_;
    std::size_t next_ = 0;
};

/// Keeps the rows without errors.
class TRowCollector : public IValidatedRowSink {
  public:
    explicit TRowCollector(std::vector<std::vector<TRawValue>>& rows) : rows_(rows) {}
    void Columns(const std::vector<std::string>&) override {}
    // Takes the values by move, leaving the caller's vector moved-from.
    void Row(std::vector<TRawValue>& stored) override { rows_.push_back(std::move(stored)); }

  private:
    std::vector<std::vector<TRawValue>>& rows_;
};

}  // namespace

// Returns the streaming Validate's counts plus the collected rows. When the columns fail, no row
// is read and Rows stays empty.
TValidatedTable TTableValidator::Validate(const TSourceTable& source, TValidationReport& report) {
    TTableRowReader reader(source);
    std::vector<std::vector<TRawValue>> rows;
    TRowCollector collector(rows);
    TValidatedTable result = Validate(reader, report, collector);
    result.Rows = std::move(rows);
    return result;
}

TValidatedTable TTableValidator::Validate(TSourceReader& reader, TValidationReport& report,
                                          IValidatedRowSink& sink) {
    // The file's label and columns; its rows stream from the reader.
    const struct {
        const std::string& Label;
        const std::vector<std::string>& Columns;
    } source{reader.Label(), reader.Columns()};
    TValidatedTable result;
    auto fileProblem = [&](const std::string& column, const std::string& rule, const std::string& message,
                           bool warning) {
        report.Add({source.Label, 1, column, "", rule, message, warning});
    };
    auto findSource = [&source](const std::string& name) {
        for (std::size_t i = 0; i < source.Columns.size(); ++i)
            if (SameText(source.Columns[i], name))
                return static_cast<int>(i);
        return -1;
    };
    // Columns: mapped ones first, then by name.
    for (const auto& [target, from] : options_.ColumnMap) {
        bool known = false;
        for (const TTableColumn& c : targetColumns_)
            known = known || SameText(c.Name, target);
        if (!known) {
            fileProblem(target, "a column of the table",
                        Format("--map names %s, which %s does not have", {target, std::string(table_.Name)}),
                        false);
            result.ColumnsOk = false;
        }
        if (findSource(from) < 0) {
            fileProblem(from, "a column of the file",
                        Format("--map names the column %s, which the file does not have", {from}), false);
            result.ColumnsOk = false;
        }
    }
    std::vector<bool> used(source.Columns.size(), false);
    bindings_.clear();
    // Columns are taken in table order. A mapping replaces the name looked for, and when several
    // mappings name the same target, the last one wins.
    for (const TTableColumn& column : targetColumns_) {
        std::string from = column.Name;
        for (const auto& [target, mapped] : options_.ColumnMap)
            if (SameText(target, column.Name))
                from = mapped;
        const int index = findSource(from);
        const TColumnRule rule = ColumnRule(table_, column);
        bool isKey = false;
        for (std::string_view key : table_.Rules().KeyColumns)
            isKey = isKey || SameText(key, column.Name);
        if (index < 0) {
            // In update mode only the key columns are required, because a row only changes the
            // columns the file has. Otherwise the column's own Required rule decides.
            if (options_.UpdateExisting ? isKey : rule.Required) {
                fileProblem(column.Name, "a required column",
                            Format("the file has no column %s, which %s requires",
                                   {column.Name, std::string(table_.Name)}),
                            false);
                result.ColumnsOk = false;
            }
            // A missing optional column gets no binding and is not filled.
            continue;
        }
        used[static_cast<std::size_t>(index)] = true;
        bindings_.push_back({column.Name, rule, index});
        result.Columns.push_back(column.Name);
    }
    // Source columns no binding uses are warnings and do not fail the file.
    for (std::size_t i = 0; i < source.Columns.size(); ++i)
        if (!used[i])
            fileProblem(source.Columns[i], "a column of the table",
                        Format("the column %s matches no column of %s and is left out",
                               {source.Columns[i], std::string(table_.Name)}),
                        true);
    keyPositions_.clear();
    // Positions follow the table's key order, so KeyText joins key parts the same way whatever the
    // file's column order.
    for (std::string_view key : table_.Rules().KeyColumns)
        for (std::size_t b = 0; b < bindings_.size(); ++b)
            if (SameText(bindings_[b].Column, key))
                keyPositions_.push_back(static_cast<int>(b));
    // If any key column is unbound, keyOk stays false for every row and no key check is made.
    const bool keyComplete = keyPositions_.size() == table_.Rules().KeyColumns.size();
    // Returns before reading any row: RowsRead stays 0 and the sink gets neither Columns nor rows.
    if (!result.ColumnsOk)
        return result;
    sink.Columns(result.Columns);

    // Rules over several rows judge the table as a run reads it: only where the source is all of it.
    // Only small tables have such rules, so keeping their judgements stays cheap.
    const bool wholeTable = !options_.UpdateExisting && !keptExistingKeys_;
    std::vector<std::vector<TJudgement>> allJudged;
    std::vector<std::vector<bool>> allOk;
    TSourceRow row;
    while (reader.Next(row)) {
        ++result.RowsRead;
        bool rowOk = true;
        const std::string rowKey = RowKey(row);
        auto problem = [&](const TBinding& b, const TRawValue& raw, const std::string& rule,
                           const std::string& message, bool warning) {
            report.Add({source.Label, row.Line, b.Column,
                        raw.Kind == TRawValue::Type::Null ? "" : raw.Display(), rule, message, warning,
                        rowKey});
            // Only errors reject the row; a warning is reported and the row is still written.
            rowOk = rowOk && warning;
        };
        // A fault the run survives (it rejects the application, falls back and says so) is a warning.
        auto survives = [this](TRunEffect effect) {
            // RowFaultsAreWarnings downgrades rule and reference faults for the whole table. Type
            // errors, missing values and key errors stay errors.
            return table_.RowFaultsAreWarnings || IsWarningEffect(effect);
        };
        std::vector<TJudgement> judged(bindings_.size());
        std::vector<TRawValue> stored;
        stored.reserve(bindings_.size());
        // Marks values that failed to read. Range and vocabulary faults do not clear the mark, so
        // row rules and references still see those values.
        std::vector<bool> valueOk(bindings_.size(), true);
        for (std::size_t b = 0; b < bindings_.size(); ++b) {
            const TBinding& binding = bindings_[b];
            const std::size_t at = static_cast<std::size_t>(binding.Source);
            TRawValue raw = at < row.Values.size() ? row.Values[at] : TRawValue::Null();
            // The rewrite happens before judging, in number columns only, and only in text without
            // a point. "1,5" becomes "1.5", while "1.234,5" is left as it is.
            if (options_.DecimalComma && IsNumberKind(binding.Rule.Kind) &&
                raw.Kind == TRawValue::Type::Text && raw.Text.find('.') == std::string::npos)
                raw.Text = ReplaceAll(raw.Text, ",", ".");
            if (const std::string nonFinite = NonFiniteProblem(raw); !nonFinite.empty()) {
                problem(binding, raw, "a finite number", nonFinite, false);
                valueOk[b] = false;
                // A failed value still pushes NULL, so stored keeps one entry per binding; KeyText
                // and the reference loop index it by binding position.
                stored.push_back(TRawValue::Null());
                continue;
            }
            const TJudgement judgement = Judge(binding.Rule, raw, false);
            judged[b] = judgement;
            if (!judgement.Ok) {
                problem(binding, raw, judgement.IsNull ? "a value is required" : KindRule(binding.Rule.Kind),
                        judgement.Problem + DecimalCommaHint(binding.Rule, raw), false);
                valueOk[b] = false;
                stored.push_back(TRawValue::Null());
                continue;
            }
            // Ranges are checked only on a value that read as a number. The message comes from a
            // second Judge call with its last argument true.
            if (!judgement.IsNull && binding.Rule.HasRange() && IsNumberKind(binding.Rule.Kind) &&
                !binding.Rule.InRange(judgement.Number))
                problem(binding, raw, binding.Rule.RangeText(), Judge(binding.Rule, raw, true).Problem,
                        table_.RowFaultsAreWarnings);
            if (const std::string wrong = VocabularyProblem(binding.Rule, judgement); !wrong.empty())
                problem(binding, raw, "one of " + binding.Rule.VocabularyText(),
                        binding.Rule.Fallback.empty()
                            ? wrong
                            : wrong + Format("; the run uses %s", {std::string(binding.Rule.Fallback)}),
                        survives(binding.Rule.Effect));
            stored.push_back(Stored(binding.Rule, raw, judgement));
        }
        // Row rules see only values that read. An unbound column or a failed value gives nullptr.
        const TRowValues values = [&](std::string_view column) -> const TJudgement* {
            for (std::size_t b = 0; b < bindings_.size(); ++b)
                if (SameText(bindings_[b].Column, column))
                    return valueOk[b] ? &judged[b] : nullptr;
            return nullptr;
        };
        // Judgements are kept for every row only when the table has rules over several rows and
        // the source is the whole table.
        if (wholeTable && !table_.Rules().RowsRules.empty()) {
            allJudged.push_back(judged);
            allOk.push_back(valueOk);
        }
        for (const TRowRule& rule : table_.Rules().RowRules) {
            const std::string wrong = rule.Judge(values);
            if (wrong.empty())
                continue;
            // A rule's fault is reported against its column. If that column is unbound, nothing is
            // reported and the row stays accepted.
            for (std::size_t b = 0; b < bindings_.size(); ++b)
                if (SameText(bindings_[b].Column, rule.Column))
                    problem(bindings_[b], row.Values[static_cast<std::size_t>(bindings_[b].Source)],
                            std::string(rule.Text), wrong, survives(rule.Effect));
        }
        // A key is checked only when every key column is bound, the table's key is unique and
        // every key value read.
        bool keyOk = keyComplete && table_.UniqueKey;
        for (int position : keyPositions_)
            keyOk = keyOk && valueOk[static_cast<std::size_t>(position)];
        if (keyOk && options_.UpdateExisting) {
            const std::string key = KeyText(stored);
            const TBinding& first = bindings_[static_cast<std::size_t>(keyPositions_.front())];
            const std::optional<int> line = keys_.Find(key);
            if (!line)
                problem(first, TRawValue::OfText(key), "a key of the table",
                        Format("the key '%s' is not in the table", {key}), false);
            else if (*line > 0)
                problem(first, TRawValue::OfText(key), "a unique key",
                        Format("the key '%s' is already on line %d", {key, *line}), false);
            else
                keys_.SetLine(key, row.Line);
        } else if (keyOk) {
            const std::string key = KeyText(stored);
            if (const std::optional<int> line = keys_.Add(key, row.Line)) {
                const TBinding& first = bindings_[static_cast<std::size_t>(keyPositions_.front())];
                problem(first, TRawValue::OfText(key), "a unique key",
                        *line > 0 ? Format("the key '%s' is already on line %d", {key, *line})
                                  : Format("the key '%s' is already in the table", {key}),
                        false);
            }
        }
        // Only values that read and are not NULL are looked up. A missing database file or an
        // empty target table skips the check, so no false fault arises.
        for (const TTableReference& reference : table_.References()) {
            for (std::size_t b = 0; b < bindings_.size(); ++b) {
                if (!SameText(bindings_[b].Column, reference.Column) || !valueOk[b] ||
                    stored[b].Kind == TRawValue::Type::Null)
                    continue;
                // An empty target table is reported by itself; it says nothing of this value.
                const std::set<std::string>* known = KnownValues(reference);
                const std::string value = MatchText(stored[b]);
                if (known && !known->empty() && !known->count(value))
                    problem(bindings_[b], stored[b],
                            Format("a %s of %s",
                                   {std::string(reference.TargetColumn), std::string(reference.Table)}),
                            Format("'%s' is not in %s: %s",
                                   {value, std::string(reference.Table), std::string(reference.Consequence)}),
                            survives(reference.Effect));
            }
        }
        // Every row ends in exactly one of Row or Rejected, so the sink can count both.
        if (rowOk) {
            sink.Row(stored);
        } else {
            ++result.RowsWithErrors;
            sink.Rejected();
        }
    }
    if (!allJudged.empty()) {
        std::vector<TRowValues> rows;
        for (std::size_t r = 0; r < allJudged.size(); ++r)
            rows.push_back([&, r](std::string_view column) -> const TJudgement* {
                for (std::size_t b = 0; b < bindings_.size(); ++b)
                    if (SameText(bindings_[b].Column, column))
                        return allOk[r][b] ? &allJudged[r][b] : nullptr;
                return nullptr;
            });
        for (const TRowsRule& rule : table_.Rules().RowsRules)
            for (const TRowsProblem& found : rule.Judge(rows))
                report.Add({source.Label, 0, std::string(rule.Column), "", std::string(rule.Text),
                            found.Problem, table_.RowFaultsAreWarnings || IsWarningEffect(rule.Effect),
                            found.Key});
    }
    return result;
}

}  // namespace mivo
