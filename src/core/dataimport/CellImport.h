#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/dataimport/TableImport.h"
#include "core/dataimport/ValidationReport.h"

namespace mivo {

/// One grid-cell column filled from one band of a raster: "SOIL_PH=ph.tif" or "TEMP_JAN_C=t.tif:1".
struct TRasterSource {
    std::string Column;
    std::string File;
    int Band = 1;

    /// Reads "COLUMN=FILE" or "COLUMN=FILE:BAND"; raises EMivoError for any other text.
    static TRasterSource Parse(const std::string& text);
};

/// What `mivo import cells` reads.
struct TCellImportOptions {
    std::string Folder;  ///< the installation
    std::vector<TRasterSource> Rasters;
    std::string Table;           ///< a table of values per cell; empty for none
    std::string Sheet;           ///< sheet of a workbook or table of a database
    std::string Key = "ID_10K";  ///< the table's column of cell codes
    bool DecimalComma = false;
    /// Also write every problem to this CSV file, before anything is committed.
    std::string ReportFile;
    /// Told the column and the percentage of its raster read, as rows are read.
    std::function<void(const std::string& column, int percent)> OnProgress;
};

/// How one raster column came out.
struct TRasterOutcome {
    TRasterSource Source;
    bool Majority = false;  ///< a class column: the most frequent value, not the mean
    long long PixelsUsed = 0;
    int CellsFilled = 0;
};

/// Cells that still have no value in a column the program needs.
struct TMissingValues {
    std::string Column;
    int Cells = 0;
    std::vector<std::string> FirstCells;
};

struct TCellImportResult {
    int GridCells = 0;
    bool TableGiven = false;
    TImportResult Table;
    std::vector<TRasterOutcome> Rasters;
    TValidationReport Report;  ///< values of the rasters that break a rule
    bool Passed = false;       ///< everything read passed and was written
    std::vector<TMissingValues> Missing;

    std::string Text() const;
};

/// Fills grid-cell columns of an installation from a table keyed by cell code and from rasters.
/// From a raster a cell takes the mean of the pixels whose centres fall in it, after transforming
/// them to ETRS89-LAEA; for a class column (whole numbers: texture class, hydrological group,
/// calendar region) the value most pixels have, the smallest on a tie. Nodata pixels never count; a
/// cell without a pixel keeps what it had. Values are judged by the grid-cell rules; the table and
/// the rasters are written in one transaction, and nothing is written unless every value passes. The result
/// names the cells still without a value in a column the program needs.
TCellImportResult ImportCells(const TCellImportOptions& options);

}  // namespace mivo
