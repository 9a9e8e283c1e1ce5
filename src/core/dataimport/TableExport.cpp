/*
 * Writes a reference table of an installation to a file that can be edited and imported again.
 * ExportTable looks the table up, opens its database, reads the schema columns and all rows
 * through ReadDatabaseTable, then picks a writer by the output's extension. WriteCsv builds the
 * whole text in memory and hands it to WriteFileAtomic. WriteWorkbook writes through GDAL to a
 * temporary file beside the target and moves it into place with TFileSetCommit.
 */
#include "core/dataimport/TableExport.h"

#include <gdal.h>
#include <ogr_api.h>

#include <charconv>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "common/Error.h"
#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/SourceTable.h"
#include "core/dataimport/ValidationReport.h"

namespace mivo {

namespace {

// std::to_chars without a precision gives the shortest text that reads back as the same double:
// 0.1 becomes "0.1", where std::to_string would give "0.100000". 32 bytes hold any double, so
// to_string is only a fallback for a reported error.
std::string NumberText(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// NULL becomes an empty field, which TextCell reads back as NULL on import. Only texts go through
// CsvField; numbers are written bare.
std::string CellText(const TRawValue& value) {
    switch (value.Kind) {
        case TRawValue::Type::Integer:
            return std::to_string(value.Integer);
        case TRawValue::Type::Real:
            return NumberText(value.Real);
        case TRawValue::Type::Text:
            return CsvField(value.Text);
        case TRawValue::Type::Null:
            break;
    }
    return {};
}

// Header and values come from the same SELECT *, so each row's values line up with the column
// names.
void WriteCsv(const TSourceTable& table, const std::string& fileName) {
    std::ostringstream out;
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        out << (i ? "," : "") << CsvField(table.Columns[i]);
    out << "\n";
    for (const TSourceRow& row : table.Rows) {
        for (std::size_t i = 0; i < row.Values.size(); ++i)
            out << (i ? "," : "") << CellText(row.Values[i]);
        out << "\n";
    }
    WriteFileAtomic(fileName, out.str());
}

// Picks the sheet column's type by substring of the SQLite declared type. For example, "BIGINT"
// gives OFTInteger64, "DOUBLE" gives OFTReal, and "TEXT" or an empty type gives OFTString. "INT"
// is tested first, so a type containing both is taken as an integer.
OGRFieldType FieldType(const TTableColumn& column) {
    if (column.DeclaredType.find("INT") != std::string::npos)
        return OFTInteger64;
    if (column.DeclaredType.find("REAL") != std::string::npos ||
        column.DeclaredType.find("FLOA") != std::string::npos ||
        column.DeclaredType.find("DOUB") != std::string::npos)
        return OFTReal;
    return OFTString;
}

/// Writes an XLSX or ODS workbook (`driverName` "XLSX" or "ODS").
void WriteWorkbook(const TSourceTable& table, const std::vector<TTableColumn>& columns,
                   const std::string& name, const std::string& fileName, const std::string& driverName) {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
    if (!driver)
        throw EMivoError(Format("This program cannot write %s files (its GDAL has no %s driver).",
                                {driverName, driverName}));
    // Written beside the file and renamed when complete. GDAL takes a path that names the
    // workbook's extension twice for a file inside an archive, so the temporary name has it once.
    const std::string temporary = std::filesystem::path(TFileSetCommit::ResolveTarget(fileName))
                                      .replace_extension(".partial." + LowerCase(driverName))
                                      .string();
    std::error_code ec;
    // For "out/table.xlsx" the temporary is "out/table.partial.xlsx". One left by an earlier
    // failed export is removed first so GDALCreate starts from no file.
    std::filesystem::remove(temporary, ec);
    GDALDatasetH dataset = GDALCreate(driver, temporary.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset)
        throw EMivoError(Format("Unable to write \"%s\": %s", {fileName, std::string(CPLGetLastErrorMsg())}));
    // The layer has no geometry. Fields are created in schema order, so field i takes row value i.
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, name.c_str(), nullptr, wkbNone, nullptr);
    std::vector<OGRFieldType> types;
    for (const TTableColumn& column : columns) {
        types.push_back(FieldType(column));
        OGRFieldDefnH field = OGR_Fld_Create(column.Name.c_str(), types.back());
        OGR_L_CreateField(layer, field, TRUE);
        OGR_Fld_Destroy(field);
    }
    // A missing layer skips every row, and the first feature GDAL refuses stops the loop; both end
    // in the error below.
    bool ok = layer != nullptr;
    for (const TSourceRow& row : table.Rows) {
        if (!ok)
            break;
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            const TRawValue& v = row.Values[i];
            const int index = static_cast<int>(i);
            if (v.Kind == TRawValue::Type::Null)
                OGR_F_SetFieldNull(feature, index);
            else if (v.Kind == TRawValue::Type::Integer)
                OGR_F_SetFieldInteger64(feature, index, v.Integer);
            else if (v.Kind == TRawValue::Type::Real)
                OGR_F_SetFieldDouble(feature, index, v.Real);
            else
                OGR_F_SetFieldString(feature, index, v.Text.c_str());
        }
        ok = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
        OGR_F_Destroy(feature);
    }
    // The workbook is complete only once GDALClose returns, so the file is checked after closing.
    // On failure the partial file is removed before the error is raised.
    GDALClose(dataset);
    if (!ok || !std::filesystem::is_regular_file(temporary, ec)) {
        std::filesystem::remove(temporary, ec);
        throw EMivoError(Format("Unable to write \"%s\": %s", {fileName, std::string(CPLGetLastErrorMsg())}));
    }
    // The finished temporary replaces fileName only here, after every row was written.
    TFileSetCommit file;
    file.Add(fileName, temporary);
    file.Commit();
}

}  // namespace

// Throws when the name is not a reference table. The whole table is read before the extension is
// checked, so an unsupported extension fails only after reading; .txt is written as CSV, like
// .csv.
int ExportTable(const std::string& folder, const std::string& tableName, const std::string& outputFile) {
    const TReferenceTable* table = FindReferenceTable(tableName);
    if (!table)
        throw EMivoError(
            Format("\"%s\" is not a reference table; choose one of %s.", {tableName, ReferenceTableNames()}));
    TInstallationDatabases databases(folder);
    SqliteDatabase& db = databases.Open(table->Database());
    const std::vector<TTableColumn> columns = SchemaColumns(db, table->Name);
    const TSourceTable rows = ReadDatabaseTable(db, std::string(table->Name), std::string(table->Name));
    const std::string ext = LowerCase(std::filesystem::path(outputFile).extension().string());
    if (ext == ".xlsx" || ext == ".ods")
        WriteWorkbook(rows, columns, std::string(table->Name), outputFile, ext == ".xlsx" ? "XLSX" : "ODS");
    else if (ext == ".csv" || ext == ".txt")
        WriteCsv(rows, outputFile);
    else
        throw EMivoError(Format("\"%s\": write a table as .csv, .xlsx or .ods.", {outputFile}));
    // The number of rows read, all of which the chosen writer wrote or else threw.
    return static_cast<int>(rows.Rows.size());
}

}  // namespace mivo
