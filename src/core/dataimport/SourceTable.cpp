#include "core/dataimport/SourceTable.h"

#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

namespace {

bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (follow < 0 || i + follow >= text.size())
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += follow + 1;
    }
    return true;
}

bool IsSqliteFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    return in.gcount() == 16 && std::string(head, 15) == "SQLite format 3";
}

std::string Extension(const std::string& fileName) {
    return LowerCase(std::filesystem::path(fileName).extension().string());
}

/// A text cell: NULL when empty, else the text as UTF-8.
TRawValue TextCell(const char* text) {
    std::string value = AsUtf8(text ? text : "");
    if (value.empty())
        return TRawValue::Null();
    return TRawValue::OfText(std::move(value));
}

TRawValue Cell(OGRFeatureH feature, int index, OGRFieldType type) {
    if (!OGR_F_IsFieldSetAndNotNull(feature, index))
        return TRawValue::Null();
    switch (type) {
        case OFTInteger:
        case OFTInteger64:
            return TRawValue::OfInteger(OGR_F_GetFieldAsInteger64(feature, index));
        case OFTReal:
            return TRawValue::OfReal(OGR_F_GetFieldAsDouble(feature, index));
        case OFTDate:
        case OFTDateTime: {
            int y = 0, m = 0, d = 0, h = 0, min = 0, tz = 0;
            float s = 0;
            OGR_F_GetFieldAsDateTimeEx(feature, index, &y, &m, &d, &h, &min, &s, &tz);
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
            return TRawValue::OfText(text);
        }
        default:
            return TextCell(OGR_F_GetFieldAsString(feature, index));
    }
}

struct TDatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};

TSourceTable ReadWithGdal(const std::string& fileName, const std::string& sheet) {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    const std::string ext = Extension(fileName);
    const bool xlsx = ext == ".xlsx", ods = ext == ".ods";
    std::vector<const char*> drivers = {xlsx ? "XLSX" : ods ? "ODS" : "CSV", nullptr};
    std::vector<const char*> options;
    if (xlsx || ods) {
        options = {"HEADERS=FORCE", "FIELD_TYPES=AUTO", nullptr};
    } else {
        // Every cell stays a text so that the rules judge it as the user wrote it.
        options = {"HEADERS=YES", "AUTODETECT_TYPE=NO", "EMPTY_STRING_AS_NULL=YES", "KEEP_GEOM_COLUMNS=YES",
                   nullptr};
    }
    const std::string name = (xlsx || ods || ext == ".csv") ? fileName : "CSV:" + fileName;
    std::unique_ptr<void, TDatasetCloser> dataset(
        GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers.data(), options.data(), nullptr));
    if (!dataset)
        throw EMivoError(Format("Unable to read \"%s\" as a %s file: %s",
                                {fileName, drivers[0], std::string(CPLGetLastErrorMsg())}));
    OGRLayerH layer = nullptr;
    if (!sheet.empty()) {
        layer = GDALDatasetGetLayerByName(dataset.get(), sheet.c_str());
        if (!layer)
            throw EMivoError(Format("\"%s\" has no sheet \"%s\".", {fileName, sheet}));
    } else {
        layer = GDALDatasetGetLayer(dataset.get(), 0);
        if (!layer)
            throw EMivoError(Format("\"%s\" holds no table.", {fileName}));
    }
    TSourceTable table;
    table.Label = std::filesystem::path(fileName).filename().string();
    if (xlsx || ods)
        table.Label += Format(" sheet %s", {std::string(OGR_L_GetName(layer))});
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fieldCount = OGR_FD_GetFieldCount(definition);
    std::vector<OGRFieldType> types;
    for (int i = 0; i < fieldCount; ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        table.Columns.push_back(Trim(AsUtf8(OGR_Fld_GetNameRef(field))));
        types.push_back(OGR_Fld_GetType(field));
    }
    OGR_L_ResetReading(layer);
    int line = 1;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        ++line;
        TSourceRow row;
        row.Line = line;
        bool empty = true;
        for (int i = 0; i < fieldCount; ++i) {
            row.Values.push_back(Cell(feature, i, types[i]));
            empty = empty && row.Values.back().Kind == TRawValue::Type::Null;
        }
        OGR_F_Destroy(feature);
        if (!empty)
            table.Rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

std::string AsUtf8(const std::string& text) {
    if (IsUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TSourceTable ReadDatabaseTable(SqliteDatabase& db, const std::string& table, const std::string& label) {
    if (!db.HasTableOrView(table))
        throw EMivoError(Format("%s has no table \"%s\".", {label, table}));
    TSourceTable result;
    result.Label = label;
    auto statement = db.Prepare("SELECT * FROM \"" + ReplaceAll(table, "\"", "\"\"") + "\"");
    const int count = statement.ColumnCount();
    for (int i = 0; i < count; ++i)
        result.Columns.push_back(statement.ColumnName(i));
    int line = 0;
    while (statement.Step()) {
        TSourceRow row;
        row.Line = ++line;
        for (int i = 0; i < count; ++i) {
            switch (statement.ValueType(i)) {
                case SqliteValueType::Integer:
                    row.Values.push_back(TRawValue::OfInteger(statement.GetInt64(i)));
                    break;
                case SqliteValueType::Float:
                    row.Values.push_back(TRawValue::OfReal(statement.GetDouble(i)));
                    break;
                case SqliteValueType::Null:
                    row.Values.push_back(TRawValue::Null());
                    break;
                default:
                    row.Values.push_back(TRawValue::OfText(statement.GetText(i)));
            }
        }
        result.Rows.push_back(std::move(row));
    }
    return result;
}

TSourceTable ReadSourceTable(const std::string& fileName, const std::string& sheet,
                             const std::string& defaultTable) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw EMivoError(Format("The file \"%s\" does not exist.", {fileName}));
    if (IsSqliteFile(fileName)) {
        SqliteDatabase db(fileName, SqliteDatabase::OpenMode::ReadOnly);
        const std::string table = sheet.empty() ? defaultTable : sheet;
        return ReadDatabaseTable(
            db, table, Format("%s table %s", {std::filesystem::path(fileName).filename().string(), table}));
    }
    return ReadWithGdal(fileName, sheet);
}

}  // namespace mivo
