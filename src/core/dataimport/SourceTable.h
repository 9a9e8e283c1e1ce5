#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/refdata/ValidationRules.h"

namespace mivo {

class SqliteDatabase;

/// One row of a source table with the line (or row) where the user finds it.
struct TSourceRow {
    int Line = 0;
    std::vector<TRawValue> Values;
};

/// A table read row by row from a user's file, so that a file of any size is read in bounded
/// memory. Cells of a text file are texts; spreadsheet and database cells keep their stored type.
/// Rows whose cells are all empty are passed over.
class TSourceReader {
  public:
    virtual ~TSourceReader() = default;
    /// The file (and sheet or table) for the report.
    const std::string& Label() const { return label_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    /// The next row; false after the last.
    virtual bool Next(TSourceRow& row) = 0;

  protected:
    std::string label_;
    std::vector<std::string> columns_;
};

/// A whole table in memory: column names in file order and the rows.
struct TSourceTable {
    std::string Label;  ///< the file (and sheet or table) for the report
    std::vector<std::string> Columns;
    std::vector<TSourceRow> Rows;
};

/// Opens a CSV file (separated by ",", ";" or tab, quoted or not, UTF-8 or Latin-1), a sheet of an
/// XLSX or ODS workbook, or a table of another SQLite database. `sheet` picks the sheet or table
/// (default: the first sheet, or the table named `defaultTable`). A row's line is where the user
/// finds it: the physical line of a text file (the header's line being 1, blank lines and line
/// breaks inside quoted cells counted), the row a spreadsheet shows, the position in a database
/// table. Raises EMivoError when the file cannot be read.
std::unique_ptr<TSourceReader> OpenSourceTable(const std::string& fileName, const std::string& sheet,
                                               const std::string& defaultTable);
/// Opens a table of an open database; a row's line is its position (1 for the first row).
std::unique_ptr<TSourceReader> OpenDatabaseTable(SqliteDatabase& db, const std::string& table,
                                                 const std::string& label);

/// The rest of the reader's rows, in memory.
TSourceTable ReadAll(TSourceReader& reader);
TSourceTable ReadSourceTable(const std::string& fileName, const std::string& sheet,
                             const std::string& defaultTable);
TSourceTable ReadDatabaseTable(SqliteDatabase& db, const std::string& table, const std::string& label);

/// The text as UTF-8: a text that is not valid UTF-8 is taken as Latin-1.
std::string AsUtf8(const std::string& text);

}  // namespace mivo
