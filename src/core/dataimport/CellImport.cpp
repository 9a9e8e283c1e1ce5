/*
 * Fills columns of the grid-cell table from rasters, from a table, or from both, in one
 * transaction or not at all. The grid cells are read first and indexed by the key of their map
 * position. Each raster is read row by row: every pixel centre is moved to the grid's projection,
 * binned into a cell, and reduced per cell to a mean or a majority class, then judged against the
 * column's rule. Table import is delegated to ImportTable, whose BeforeCommit hook writes the
 * raster columns inside its transaction. Last, the needed columns still holding NULL cells are
 * listed.
 */
#include "core/dataimport/CellImport.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/GdalFiles.h"
#include "core/dataimport/GridImport.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/TableValidator.h"

namespace mivo {

namespace {

const char* const kGridTable = "GRIDCELLS_10K";
// The grid owns these columns; values from rasters or tables never change them.
const char* const kGeographyColumns = "ID_10K,X_MAP,Y_MAP,NUTS0,NUTS1";
// How many cell codes a missing-values line names before it ends in "...".
constexpr std::size_t kCellsNamed = 10;

bool IsGeographyColumn(const std::string& column) {
    return IsInList(UpperCase(column), kGeographyColumns, ",");
}

struct TGridCells {
    std::vector<std::string> Codes;
    std::unordered_map<std::int64_t, int> IndexOfKey;
};

// Codes keeps the table's rowid order, and IndexOfKey maps a cell's key to its position in Codes;
// a later cell with the same key takes over that key.
TGridCells ReadGridCells(SqliteDatabase& db) {
    TGridCells cells;
    auto statement = db.Prepare("SELECT ID_10K, X_MAP, Y_MAP FROM GRIDCELLS_10K ORDER BY rowid");
    while (statement.Step()) {
        // The cell's column and row on the grid, from the floor of its map coordinates over the
        // cell size.
        const int e = static_cast<int>(std::floor(statement.GetDouble(1) / kGridCellSize_m));
        const int n = static_cast<int>(std::floor(statement.GetDouble(2) / kGridCellSize_m));
        cells.IndexOfKey[GridCellKey(e, n)] = static_cast<int>(cells.Codes.size());
        cells.Codes.push_back(statement.GetText(0));
    }
    return cells;
}

/// The values one raster gives the cells: per cell the sum and count of its pixels, or the count
/// of each class.
struct TCellValues {
    std::vector<double> Sum;
    std::vector<long long> Count;
    std::vector<std::map<double, long long>> Classes;
};

/// A nodata test as the band stores its values: a single-precision band's nodata, kept in the file
/// as text, matches its pixels only once both are single precision.
std::function<bool(double)> NodataTest(GDALRasterBand& band) {
    int hasNodata = 0;
    const double nodata = band.GetNoDataValue(&hasNodata);
    if (!hasNodata)
        return [](double value) { return std::isnan(value); };
    // Example of why both sides go to float: 0.1 held as single precision reads back as
    // 0.100000001490116, which never equals the double 0.1 parsed from the text.
    if (band.GetRasterDataType() == GDT_Float32)
        return [nodata](double value) {
            return std::isnan(value) || static_cast<float>(value) == static_cast<float>(nodata);
        };
    return [nodata](double value) { return std::isnan(value) || value == nodata; };
}

TCellValues ReadRaster(const TRasterSource& source, bool majority, const TGridCells& cells,
                       const TCellImportOptions& options, long long& pixelsUsed) {
    TGdalDataset dataset = OpenRasterFile(source.File);
    // Bands are numbered from 1, as GDAL counts them.
    if (source.Band < 1 || source.Band > dataset->GetRasterCount())
        throw EMivoError(Format("The raster %s has no band %d; it has %d.",
                                {source.File, source.Band, dataset->GetRasterCount()}));
    double geo[6];
    if (dataset->GetGeoTransform(geo) != CE_None)
        throw EMivoError(
            Format("The raster %s has no position on the map (no geotransform).", {source.File}));
    // A null transform means the coordinates are used as they are.
    TTransformPtr transform = TransformToLaea(dataset->GetSpatialRef(), "The raster " + source.File);
    GDALRasterBand& band = *dataset->GetRasterBand(source.Band);
    const std::function<bool(double)> isNodata = NodataTest(band);
    const double scale = band.GetScale(), offset = band.GetOffset();
    const int columns = dataset->GetRasterXSize(), rows = dataset->GetRasterYSize();
    TCellValues values;
    const std::size_t n = cells.Codes.size();
    if (majority)
        values.Classes.resize(n);
    else
        values.Sum.resize(n, 0.0);
    values.Count.resize(n, 0);
    std::vector<double> line(columns), x(columns), y(columns);
    std::vector<int> ok(columns);
    int shown = -1;
    for (int r = 0; r < rows; ++r) {
        // 100LL keeps 100 * r in 64 bits. Progress is sent only when the percent changes, e.g.
        // with 3000 rows, rows 1500 to 1529 all give 50 and trigger one call.
        if (const int percent = static_cast<int>(100LL * r / rows); options.OnProgress && percent != shown) {
            options.OnProgress(source.Column, percent);
            shown = percent;
        }
        // Each row is read converted to double, whatever the band's type.
        if (band.RasterIO(GF_Read, 0, r, columns, 1, line.data(), columns, 1, GDT_Float64, 0, 0) != CE_None)
            throw EMivoError(
                Format("The raster %s cannot be read at row %d: %s", {source.File, r + 1, GdalErrorText()}));
        for (int c = 0; c < columns; ++c) {
            // The affine geotransform applied to the pixel centre, hence the + 0.5 on column and
            // row.
            x[c] = geo[0] + (c + 0.5) * geo[1] + (r + 0.5) * geo[2];
            y[c] = geo[3] + (c + 0.5) * geo[4] + (r + 0.5) * geo[5];
            ok[c] = 1;
        }
        // The transform clears ok for points it cannot move; those pixels are skipped below.
        if (transform)
            transform->Transform(columns, x.data(), y.data(), nullptr, ok.data());
        for (int c = 0; c < columns; ++c) {
            const double raw = line[c];
            // Nodata is tested on the stored value, before scale and offset apply.
            if (!ok[c] || isNodata(raw))
                continue;
            const auto found =
                cells.IndexOfKey.find(GridCellKey(static_cast<int>(std::floor(x[c] / kGridCellSize_m)),
                                                  static_cast<int>(std::floor(y[c] / kGridCellSize_m))));
            // Pixels outside every grid cell are dropped.
            if (found == cells.IndexOfKey.end())
                continue;
            const double value = raw * scale + offset;
            // Majority classes are keyed by the scaled value; pixelsUsed is the caller's running
            // count, never reset here.
            if (majority)
                ++values.Classes[found->second][value];
            else
                values.Sum[found->second] += value;
            ++values.Count[found->second];
            ++pixelsUsed;
        }
    }
    return values;
}

/// The cell's value: the mean, or the class most pixels have (the smallest on a tie).
double CellValue(const TCellValues& values, std::size_t cell, bool majority) {
    // Only called for cells with a nonzero count, so no division by zero.
    if (!majority)
        return values.Sum[cell] / static_cast<double>(values.Count[cell]);
    double best = 0;
    long long most = -1;
    // The map runs in ascending order and only a strictly larger count replaces the best, so on a
    // tie the smallest class wins: {2: 5, 7: 5, 9: 3} gives 2.
    for (const auto& [value, count] : values.Classes[cell])
        if (count > most) {
            most = count;
            best = value;
        }
    return best;
}

struct TColumnValues {
    std::string Column;
    std::vector<std::pair<int, TRawValue>> Cells;  // cell index, value
};

TColumnValues JudgeRaster(const TRasterOutcome& outcome, const TColumnRule& rule, const TCellValues& values,
                          const TGridCells& cells, TValidationReport& report) {
    TColumnValues result{outcome.Source.Column, {}};
    for (std::size_t i = 0; i < cells.Codes.size(); ++i) {
        // Cells without a pixel get no entry, so their value in the table stays as it was.
        if (values.Count[i] == 0)
            continue;
        const double value = CellValue(values, i, outcome.Majority);
        // A pixel beyond single precision (1e39) or an infinity reads as a non-finite mean: it is
        // refused like any value out of range, never written.
        if (const std::string nonFinite = NonFiniteProblem(TRawValue::OfReal(value)); !nonFinite.empty()) {
            report.Add({outcome.Source.File, 0, outcome.Source.Column, TRawValue::OfReal(value).Display(),
                        "a finite number",
                        Format("%s, ID_10K %s: %s", {std::string(kGridTable), cells.Codes[i], nonFinite}),
                        false});
            continue;
        }
        // A whole majority class is judged as an integer (3.0 becomes 3); a mean is always judged
        // as a real.
        const TRawValue raw = outcome.Majority && value == std::floor(value)
                                  ? TRawValue::OfInteger(static_cast<std::int64_t>(value))
                                  : TRawValue::OfReal(value);
        const TJudgement judgement = Judge(rule, raw);
        if (!judgement.Ok) {
            report.Add(
                {outcome.Source.File, 0, outcome.Source.Column, raw.Display(),
                 rule.HasRange() ? rule.RangeText() : "a valid value",
                 Format("%s, ID_10K %s: %s", {std::string(kGridTable), cells.Codes[i], judgement.Problem}),
                 false});
            continue;
        }
        // Only cells that pass the rule are written; the refused ones are only reported.
        result.Cells.push_back({static_cast<int>(i), raw});
    }
    return result;
}

/// Writes the raster columns inside the caller's transaction.
void WriteColumns(SqliteDatabase& db, const std::vector<TColumnValues>& columns, const TGridCells& cells) {
    for (const TColumnValues& column : columns) {
        // The column name comes from the table's schema, not straight from the user's text.
        auto update = db.Prepare("UPDATE GRIDCELLS_10K SET \"" + column.Column + "\" = ? WHERE ID_10K = ?");
        for (const auto& [cell, value] : column.Cells) {
            // An integer is bound as an integer so the column gets an integer value and not a
            // real.
            if (value.Kind == TRawValue::Type::Integer)
                update.Bind(1, value.Integer);
            else
                update.Bind(1, value.Real);
            update.Bind(2, cells.Codes[cell]);
            update.Execute();
            // Reset lets the same statement be bound and run again for the next cell.
            update.Reset();
        }
    }
}

void WriteReport(const std::string& fileName, const TValidationReport& table,
                 const TValidationReport& rasters) {
    // With no report file named, nothing is written.
    if (fileName.empty())
        return;
    // The table's problems come first, then those of the rasters.
    TValidationReport all = table;
    all.Append(rasters);
    all.WriteCsv(fileName);
}

/// The columns the program needs (and those just filled) with the cells that still lack a value.
std::vector<TMissingValues> MissingValues(SqliteDatabase& db, const TReferenceTable& table,
                                          const std::vector<std::string>& filled) {
    std::vector<TMissingValues> missing;
    for (const TTableColumn& column : SchemaColumns(db, table.Name)) {
        // The grid's own columns are never listed.
        if (IsGeographyColumn(column.Name))
            continue;
        const TColumnRule rule = ColumnRule(table, column);
        // A column counts when its rule requires it or when a raster just filled it, compared
        // without regard to case.
        bool wanted = rule.Required;
        for (const std::string& f : filled)
            wanted = wanted || SameText(f, column.Name);
        if (!wanted)
            continue;
        auto statement = db.Prepare("SELECT ID_10K FROM GRIDCELLS_10K WHERE \"" + column.Name +
                                    "\" IS NULL ORDER BY rowid");
        TMissingValues entry{column.Name, 0, {}};
        while (statement.Step()) {
            // Every NULL cell is counted, but only the first kCellsNamed in rowid order are named.
            if (entry.FirstCells.size() < kCellsNamed)
                entry.FirstCells.push_back(statement.GetText(0));
            ++entry.Cells;
        }
        if (entry.Cells > 0)
            missing.push_back(std::move(entry));
    }
    return missing;
}

}  // namespace

TRasterSource TRasterSource::Parse(const std::string& text) {
    const std::size_t equals = text.find('=');
    // Refuses text without '=', with nothing before it, or with nothing after it.
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw EMivoError(Format("--raster \"%s\": write COLUMN=FILE or COLUMN=FILE:BAND.", {text}));
    TRasterSource source;
    source.Column = Trim(text.substr(0, equals));
    source.File = text.substr(equals + 1);
    // The band follows the last ':' only when that part parses as a number, so in "C:\soil.tif"
    // the text after the colon is no number and the whole stays the file. Example:
    // "SAND=soil.tif:2" gives column SAND, file soil.tif, band 2; without a band, Band keeps its
    // default.
    const std::size_t colon = source.File.rfind(':');
    double band = 0;
    if (colon != std::string::npos && colon > 0 && TryParseNumber(source.File.substr(colon + 1), band)) {
        // "X=a.tif:0" and "X=a.tif:1.5" are refused.
        if (band < 1 || band != std::floor(band))
            throw EMivoError(Format("--raster \"%s\": the band is a whole number from 1.", {text}));
        source.Band = static_cast<int>(band);
        source.File = source.File.substr(0, colon);
    }
    return source;
}

std::string TCellImportResult::Text() const {
    std::ostringstream out;
    if (TableGiven)
        out << Table.Text();
    for (const TRasterOutcome& r : Rasters)
        out << Format("%s from %s band %d: %s of %d pixels, %d of %d cells filled.\n",
                      {r.Source.Column, r.Source.File, r.Source.Band,
                       std::string(r.Majority ? "the most frequent class" : "the mean"),
                       static_cast<int>(r.PixelsUsed), r.CellsFilled, GridCells});
    if (!Report.Problems().empty())
        out << Report.Text();
    if (!Passed)
        out << "Nothing was written: the table and the rasters are written together or not at all.\n";
    if (Missing.empty())
        out << Format("Every one of the %d grid cells has a value in every column the program needs.\n",
                      {GridCells});
    for (const TMissingValues& m : Missing)
        out << Format("%s: %d of %d cells without a value: %s%s\n",
                      {m.Column, m.Cells, GridCells, JoinStrings(m.FirstCells, ", "),
                       std::string(m.Cells > static_cast<int>(m.FirstCells.size()) ? ", ..." : "")});
    return out.str();
}

TCellImportResult ImportCells(const TCellImportOptions& options) {
    if (options.Rasters.empty() && options.Table.empty())
        throw EMivoError("Name a table (--table) or at least one raster (--raster COLUMN=FILE).");
    // The lookup is dereferenced unchecked: the grid-cell table must be among the reference
    // tables.
    const TReferenceTable& table = *FindReferenceTable(kGridTable);
    TCellImportResult result;
    TInstallationDatabases databases(options.Folder);
    SqliteDatabase& db = databases.Open("MIVO");
    const TGridCells cells = ReadGridCells(db);
    result.GridCells = static_cast<int>(cells.Codes.size());
    // With no cells there is nothing a raster could fill.
    if (cells.Codes.empty())
        throw EMivoError(
            "The installation has no grid cells yet; import the grid first with `mivo import grid`.");

    // The rasters are read and judged first, so that the table and the rasters are written together
    // in one transaction, or not at all.
    const std::vector<TTableColumn> schema = SchemaColumns(db, kGridTable);
    std::vector<TColumnValues> columns;
    std::vector<std::string> filled;
    for (const TRasterSource& source : options.Rasters) {
        const TTableColumn* column = nullptr;
        // The column is found without regard to case; the schema's spelling then replaces the
        // user's in outcome.Source.Column.
        for (const TTableColumn& c : schema)
            if (SameText(c.Name, source.Column))
                column = &c;
        if (!column)
            throw EMivoError(Format("The grid cells have no column %s.", {source.Column}));
        if (IsGeographyColumn(column->Name))
            throw EMivoError(
                Format("The column %s belongs to the grid; `mivo import grid` writes it.", {column->Name}));
        const TColumnRule rule = ColumnRule(table, *column);
        TRasterOutcome outcome;
        outcome.Source = source;
        outcome.Source.Column = column->Name;
        // An integer column takes the most frequent class, and any other kind takes the mean.
        outcome.Majority = rule.Kind == TValueKind::Integer;
        const TCellValues values =
            ReadRaster(outcome.Source, outcome.Majority, cells, options, outcome.PixelsUsed);
        columns.push_back(JudgeRaster(outcome, rule, values, cells, result.Report));
        outcome.CellsFilled = static_cast<int>(columns.back().Cells.size());
        filled.push_back(column->Name);
        result.Rasters.push_back(outcome);
    }
    // Only the rasters' problems are counted here, before the table adds its own.
    const bool rastersPass = result.Report.Errors() == 0;
    if (!options.Table.empty()) {
        TImportOptions tableOptions;
        tableOptions.Folder = options.Folder;
        tableOptions.Table = kGridTable;
        tableOptions.File = options.Table;
        tableOptions.Sheet = options.Sheet;
        tableOptions.Mode = TImportOptions::TMode::Update;
        // When a raster failed, the table import is a dry run, so nothing is written but the table
        // still gets judged and reported.
        tableOptions.DryRun = !rastersPass;  // the table is still judged, for the report
        tableOptions.Validation.DecimalComma = options.DecimalComma;
        // The table's key column is mapped onto ID_10K when it is named differently.
        if (!SameText(options.Key, "ID_10K"))
            tableOptions.Validation.ColumnMap.emplace_back("ID_10K", options.Key);
        bool reported = false;
        // Runs in the table import's transaction just before its commit, so the raster columns are
        // committed with the table or not at all; the report is written first.
        tableOptions.BeforeCommit = [&](SqliteDatabase& target, const TImportResult& tableResult) {
            WriteReport(options.ReportFile, tableResult.Report, result.Report);
            reported = true;
            WriteColumns(target, columns, cells);
        };
        result.TableGiven = true;
        result.Table = ImportTable(tableOptions);
        // Passing needs the rasters, the table's validation and an actual write of the table.
        result.Passed = rastersPass && result.Table.Passed && result.Table.Written;
        // When the hook never ran, as in a dry run or a refused table, the report is written here
        // instead.
        if (!reported)
            WriteReport(options.ReportFile, result.Table.Report, result.Report);
    } else {
        WriteReport(options.ReportFile, {}, result.Report);
        result.Passed = rastersPass;
        // Without a table, the raster columns get a transaction of their own, and only when every
        // raster passed and some column was read.
        if (rastersPass && !columns.empty()) {
            SqliteDatabase& target = databases.Open("MIVO", true);
            SqliteTransaction transaction(target);
            WriteColumns(target, columns, cells);
            transaction.Commit();
        }
    }
    // Read after the writes, so it lists what is still missing once the import has been committed.
    result.Missing = MissingValues(databases.Open("MIVO"), table, filled);
    return result;
}

}  // namespace mivo
