#pragma once

#include <string>

#include "core/dataimport/TableValidator.h"
#include "core/dataimport/ValidationReport.h"

namespace mivo {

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

/// Reads the file, judges every row and, when the whole file passes (or with SkipInvalid), writes
/// the rows in one transaction: a failure leaves the database as it was. Raises EMivoError for a
/// file that cannot be read, an unknown table or an installation without the table's database.
TImportResult ImportTable(const TImportOptions& options);

}  // namespace mivo
