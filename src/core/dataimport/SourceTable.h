#pragma once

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

/// A table as read from a user's file: column names in file order and the rows. Cells of a text
/// file are texts; spreadsheet and database cells keep their stored type.
struct TSourceTable {
    std::string Label;  ///< the file (and sheet or table) for the report
    std::vector<std::string> Columns;
    std::vector<TSourceRow> Rows;
};

/// Reads a CSV file (separated by ",", ";" or tab, quoted or not, UTF-8 or Latin-1), a sheet of an
/// XLSX or ODS workbook, or a table of another SQLite database. `sheet` picks the sheet or table
/// (default: the first sheet, or the table named `defaultTable`). The header is line 1, so a row's
/// line is the line a spreadsheet shows. Raises EMivoError when the file cannot be read.
TSourceTable ReadSourceTable(const std::string& fileName, const std::string& sheet,
                             const std::string& defaultTable);

/// Reads a table of an open database; a row's line is its position (1 for the first row).
TSourceTable ReadDatabaseTable(SqliteDatabase& db, const std::string& table, const std::string& label);

/// The text as UTF-8: a text that is not valid UTF-8 is taken as Latin-1.
std::string AsUtf8(const std::string& text);

}  // namespace mivo
