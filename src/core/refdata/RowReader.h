#pragma once

#include <string>
#include <string_view>

#include "common/Error.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/refdata/ValidationRules.h"

namespace mivo {

/// A value of a reference table that its rule does not allow; the message names the database, the
/// table, the row's key and the column: "MIVO database, table SP_BASE_10k, ID_10K '10kE4', column
/// SOILTEXTURECLASS: 12 is outside 0 to 8".
class EDataValueError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// A column of the statement with its rule, resolved once so that rows are read by position.
struct TField {
    int Index = -1;
    const TColumnRule* Rule = nullptr;
    std::string Column;
};

/// Reads the current row of a statement by the validation rules of its table: a value is returned
/// only when its rule allows it, and is never read as something else (no leading number of a text,
/// no 0 for a required NULL).
class TRowReader {
  public:
    /// `tableName` is the table or view the statement reads (as configured); `dataType` picks the rules.
    TRowReader(SqliteStatement& row, std::string_view dataType, std::string tableName);

    /// The value of the column as stored.
    TRawValue Raw(int index) const;
    /// The column and its rule; raises "Field '%s' not found" when the statement lacks the column.
    TField Field(std::string_view column) const;
    /// The column at a position with the rule its name matches (nullptr when none does).
    TField FieldAt(int index) const;

    /// The value judged by the column's rule; never raises for the value itself.
    TJudgement Judge(const TField& field, bool checkRange = true) const;
    TJudgement Judge(std::string_view column, bool checkRange = true) const {
        return Judge(Field(column), checkRange);
    }

    /// The judged value; a value its rule does not allow raises EDataValueError.
    TJudgement Read(const TField& field) const;
    int Int(const TField& field) const;
    double Real(const TField& field) const { return Read(field).Number; }
    std::string Text(const TField& field) const { return Read(field).Text; }
    bool Bool(const TField& field) const { return Read(field).Number != 0; }
    TDateTime Date(const TField& field) const { return Read(field).Number; }

    TJudgement Read(std::string_view column) const { return Read(Field(column)); }
    int Int(std::string_view column) const { return Int(Field(column)); }
    double Real(std::string_view column) const { return Real(Field(column)); }
    std::string Text(std::string_view column) const { return Text(Field(column)); }
    bool Bool(std::string_view column) const { return Bool(Field(column)); }
    TDateTime Date(std::string_view column) const { return Date(Field(column)); }

    /// The row's key for messages: "ID_10K '10kE400N300'"; "row without ID_10K" when it has none.
    std::string KeyText() const;
    /// "MIVO database, table SP_BASE_10k, ID_10K '10kE4', column SOILTEXTURECLASS: <problem>".
    std::string Message(std::string_view column, const std::string& problem) const;
    [[noreturn]] void Fail(std::string_view column, const std::string& problem) const;

    const TTableRules& Rules() const { return rules_; }
    SqliteStatement& Row() const { return row_; }

  private:
    SqliteStatement& row_;
    const TTableRules& rules_;
    std::string tableName_;
};

}  // namespace mivo
