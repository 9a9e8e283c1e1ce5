#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/dataimport/KeyRegister.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/SourceTable.h"
#include "core/dataimport/ValidationReport.h"

namespace mivo {

class TInstallationDatabases;

/// How the columns and values of a source table are read.
struct TValidationOptions {
    /// Target column = source column, for columns whose names differ.
    std::vector<std::pair<std::string, std::string>> ColumnMap;
    /// "1,5" reads as 1.5 in number columns.
    bool DecimalComma = false;
    /// The rows change columns of rows the table holds, found by their key (KeepExistingKeys first):
    /// only the key columns are required, and a key the table lacks is an error.
    bool UpdateExisting = false;
};

/// The rows of a source table judged for one reference table, with the values as they are stored.
struct TValidatedTable {
    std::vector<std::string> Columns;          ///< the table's columns that the source fills, in table order
    std::vector<std::vector<TRawValue>> Rows;  ///< the rows without errors
    int RowsRead = 0;
    int RowsWithErrors = 0;
    bool ColumnsOk = true;  ///< every required column was found and every mapping resolved
};

/// Receives the rows of a source table as they are judged, so that no file is held in memory whole.
class IValidatedRowSink {
  public:
    virtual ~IValidatedRowSink() = default;
    /// The table's columns that the rows fill, in table order, before the first row.
    virtual void Columns(const std::vector<std::string>& columns) = 0;
    /// A row without errors, with the values as they are stored.
    virtual void Row(std::vector<TRawValue>& stored) = 0;
    /// A row with errors, left out.
    virtual void Rejected() {}
};

/// Judges every row of a source table by the validation rules of one reference table: types,
/// required values and ranges, unique keys (in the file and against rows kept in the table) and
/// references to the other tables of the installation.
class TTableValidator {
  public:
    TTableValidator(const TReferenceTable& table, std::vector<TTableColumn> targetColumns,
                    TInstallationDatabases& databases, TValidationOptions options = {});

    /// Keys of rows that stay in the table, so an appended row may not repeat them.
    void KeepExistingKeys(SqliteDatabase& db);
    /// Judges the rows as the reader yields them and hands each on to the sink; the result holds
    /// the counts (its Rows stay empty).
    TValidatedTable Validate(TSourceReader& reader, TValidationReport& report, IValidatedRowSink& sink);
    /// Judges a table in memory; the result holds the rows without errors.
    TValidatedTable Validate(const TSourceTable& source, TValidationReport& report);

  private:
    struct TBinding {
        std::string Column;
        TColumnRule Rule;
        int Source = -1;
    };
    const std::set<std::string>* KnownValues(const TTableReference& reference);
    std::string KeyText(const std::vector<TRawValue>& stored) const;
    /// "APPLICATION_ID 15": the row's key as the user knows it, for messages.
    std::string RowKey(const TSourceRow& row) const;

    const TReferenceTable& table_;
    std::vector<TTableColumn> targetColumns_;
    TInstallationDatabases& databases_;
    TValidationOptions options_;
    std::vector<TBinding> bindings_;
    std::vector<int> keyPositions_;  ///< positions of the key columns among the bindings
    TKeyRegister keys_;              ///< key text -> line (0 for a row already in the table)
    bool keptExistingKeys_ = false;  ///< rows of the table stay: the source is not all of it
    std::map<std::string, std::set<std::string>> known_;
};

/// The text of a stored value as a reference matches it: "12" for 12 and 12.0, the text as is.
std::string MatchText(const TRawValue& value);

}  // namespace mivo
