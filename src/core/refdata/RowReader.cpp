/*
 * Reads the current row of a statement through the validation rules of its data type. Field
 * resolves a column name once to its position and rule. Judge classifies the stored value without
 * raising, and Read raises EDataValueError for a value its rule rejects. Every typed getter goes
 * through Read. Message builds the error text from the rules' database, the table name and
 * KeyText.
 */
#include "core/refdata/RowReader.h"

#include <limits>

#include "common/Format.h"

namespace mivo {

TRowReader::TRowReader(SqliteStatement& row, std::string_view dataType, std::string tableName)
    : row_(row), rules_(ValidationRules(dataType)), tableName_(std::move(tableName)) {}

TRawValue TRowReader::Raw(int index) const {
    switch (row_.ValueType(index)) {
        case SqliteValueType::Null:
            return TRawValue::Null();
        case SqliteValueType::Integer:
            return TRawValue::OfInteger(row_.GetInt64(index));
        case SqliteValueType::Float:
            return TRawValue::OfReal(row_.GetDouble(index));
        // Any other storage type is read as text.
        default:
            return TRawValue::OfText(row_.GetText(index));
    }
}

TField TRowReader::Field(std::string_view column) const {
    TField field;
    field.Index = row_.ColumnIndex(column);
    // Rule asserts when no rule matches the name, unlike FieldAt, which leaves Rule null.
    field.Rule = &rules_.Rule(column);
    field.Column = row_.ColumnName(field.Index);
    return field;
}

TField TRowReader::FieldAt(int index) const {
    TField field;
    field.Index = index;
    field.Column = row_.ColumnName(index);
    field.Rule = rules_.Find(field.Column);
    return field;
}

TJudgement TRowReader::Judge(const TField& field, bool checkRange) const {
    return mivo::Judge(*field.Rule, Raw(field.Index), checkRange);
}

TJudgement TRowReader::Read(const TField& field) const {
    auto judgement = Judge(field);
    if (!judgement.Ok)
        Fail(field.Column, judgement.Problem);
    return judgement;
}

int TRowReader::Int(const TField& field) const {
    const auto judgement = Read(field);
    // Read has already checked kind and range, but Whole is 64-bit; so an unranged Integer column
    // holding 3000000000 passes Read and fails here as too large.
    if (judgement.Whole < std::numeric_limits<int>::min() ||
        judgement.Whole > std::numeric_limits<int>::max())
        Fail(field.Column, Raw(field.Index).Display() + " is too large");
    return static_cast<int>(judgement.Whole);
}

std::string TRowReader::KeyText() const {
    std::string key;
    for (const auto& column : rules_.KeyColumns) {
        const int index = row_.FindColumn(column);
        // A missing or NULL key column replaces the whole key and drops any parts already
        // gathered.
        if (index < 0 || row_.IsNull(index))
            return "row without " + std::string(column);
        if (!key.empty())
            key += ", ";
        key += std::string(column) + " '" + row_.GetText(index) + "'";
    }
    // Rules without key columns give plain "row".
    return key.empty() ? "row" : key;
}

std::string TRowReader::Message(std::string_view column, const std::string& problem) const {
    return Format("%s database, table %s, %s, column %s: %s",
                  {std::string(rules_.Database), tableName_, KeyText(), std::string(column), problem});
}

void TRowReader::Fail(std::string_view column, const std::string& problem) const {
    throw EDataValueError(Message(column, problem));
}

}  // namespace mivo
