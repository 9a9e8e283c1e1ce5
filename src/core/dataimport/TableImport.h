#pragma once

#include <functional>
#include <string>

#include "core/dataimport/TableValidator.h"
#include "core/dataimport/ValidationReport.h"

namespace mivo {

class SqliteDatabase;
struct TImportResult;

/// What `mivo import table` reads and how it writes.
struct TImportOptions {
    std::string Folder;  ///< the installation
    std::string Table;   ///< a reference table, letter case ignored
    std::string File;
    std::string Sheet;  ///< sheet of a workbook or table of a database; empty for the first / same name
    TValidationOptions Validation;
    enum class TMode { Auto, Replace, Append, Update };
    /// Auto fills an empty table and refuses one that holds rows; Update changes the columns the file
    /// has of the rows it names by their key (a grid cell's attributes by its cell code).
    TMode Mode = TMode::Auto;
    bool DryRun = false;
    /// The file passed: its rows were written (or, in a dry run, would be).
    bool Passed = false;
    /// Write the valid rows and leave the others out (they are in the report).
    bool SkipInvalid = false;
    /// A file without rows may replace a table's rows (it empties the table).
    bool AllowEmpty = false;
    /// Also write every problem to this CSV file. It is written before the rows are committed, so a
    /// report that cannot be written leaves the table as it was.
    std::string ReportFile;
    /// Runs inside the import's transaction just before it commits: writes that must stand or fall
    /// with the rows.
    std::function<void(SqliteDatabase&, const TImportResult&)> BeforeCommit;
};

/// The outcome: the report, counts, and whether anything was written.
struct TImportResult {
    std::string Table;
    std::string DatabaseFile;
    TValidationReport Report;
    int RowsRead = 0;
    int RowsWritten = 0;
    int RowsLeftOut = 0;
    bool Written = false;
    bool DryRun = false;
    /// The file passed: its rows were written (or, in a dry run, would be).
    bool Passed = false;

    /// The report followed by a line that says what was written.
    std::string Text() const;
};

/// Reads the file row by row, judges every row and writes the rows as they pass inside one
/// transaction, which commits only when the whole file passed (or, with SkipInvalid, when at least
/// one row did): a failure anywhere leaves the database as it was, and memory stays bounded
/// whatever the size of the file. Raises EMivoError for a file that cannot be read, an unknown
/// table, an installation without the table's database, or a file without rows that would empty
/// the table.
TImportResult ImportTable(const TImportOptions& options);

}  // namespace mivo
