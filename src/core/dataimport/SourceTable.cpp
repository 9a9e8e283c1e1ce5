/*
 * Turns a user's file into a TSourceReader that yields typed rows one at a time. OpenSourceTable
 * picks the reader by content first (a SQLite header), then by extension (.xlsx or .ods, otherwise
 * delimited text). OpenDatabaseTable reads a table of a database already open. Workbook cells come
 * through GDAL's vector drivers, text cells through TCsvTableReader, and database cells through a
 * prepared SELECT. Each reader fills its base's label_ and columns_ in its constructor and numbers
 * rows so the user can find them. ReadAll drains any reader into a TSourceTable, and texts from
 * workbooks and text files pass through AsUtf8.
 */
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
#include "core/dataimport/CsvTableReader.h"

namespace mivo {

namespace {

// Checks only the byte pattern of UTF-8: a lead byte 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx
// announces 0 to 3 continuation bytes of the form 10xxxxxx. For example 0xC3 0xA9 passes, while a
// lone 0xE9 (a Latin-1 byte) gets follow 2 and fails.
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence that would run past the end makes the text invalid, so a truncated last
        // character sends the whole text to the Latin-1 path.
        if (follow < 0 || i + follow >= text.size())
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += follow + 1;
    }
    return true;
}

// Judges by content, not extension: a SQLite database starts with the 16-byte header "SQLite
// format 3" and a NUL, so the first 15 bytes are compared. A file shorter than 16 bytes, or one
// that cannot be opened, is not taken for a database.
bool IsSqliteFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    return in.gcount() == 16 && std::string(head, 15) == "SQLite format 3";
}

// Lower-cased, so "Table.XLSX" and "table.xlsx" pick the same reader.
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

// The value's type follows the column's field type, not the cell's content. An unset or null cell
// is NULL whatever the type.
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
            // Dates and date-times both become "YYYY-MM-DD" texts: the time and time zone are read
            // but dropped.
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

// Deleter for the dataset's unique_ptr, so GDALClose also runs when the reader's constructor
// throws after opening the file.
struct TDatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};

/// "Field1", "Field2", ...: the names a workbook driver gives columns when it took no header row.
bool HasGeneratedNames(const std::vector<std::string>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!SameText(columns[i], "Field" + std::to_string(i + 1)))
            return false;
    // An empty column list gives false, so a sheet without fields is not taken for one whose
    // header was missed.
    return !columns.empty();
}

/// A sheet of a workbook: a row's line is the row the spreadsheet shows.
class TWorkbookReader : public TSourceReader {
  public:
    TWorkbookReader(const std::string& fileName, const std::string& sheet, bool xlsx) {
        // The drivers are registered once per process, even when readers are made at the same time
        // on several threads.
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        const char* drivers[] = {xlsx ? "XLSX" : "ODS", nullptr};
        // HEADERS=FORCE asks the driver to take the first row as column names; FIELD_TYPES=AUTO
        // lets it type each column from its cells.
        const char* options[] = {"HEADERS=FORCE", "FIELD_TYPES=AUTO", nullptr};
        dataset_.reset(
            GDALOpenEx(fileName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr));
        if (!dataset_)
            throw EMivoError(Format("Unable to read \"%s\" as a %s file: %s",
                                    {fileName, std::string(drivers[0]), std::string(CPLGetLastErrorMsg())}));
        // An empty sheet name picks the first layer; a named sheet that is missing is an error
        // rather than a fallback.
        if (!sheet.empty()) {
            layer_ = GDALDatasetGetLayerByName(dataset_.get(), sheet.c_str());
            if (!layer_)
                throw EMivoError(Format("\"%s\" has no sheet \"%s\".", {fileName, sheet}));
        } else {
            layer_ = GDALDatasetGetLayer(dataset_.get(), 0);
            if (!layer_)
                throw EMivoError(Format("\"%s\" holds no table.", {fileName}));
        }
        label_ = Format("%s sheet %s", {std::filesystem::path(fileName).filename().string(),
                                        std::string(OGR_L_GetName(layer_))});
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer_);
        for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
            OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
            columns_.push_back(Trim(AsUtf8(OGR_Fld_GetNameRef(field))));
            types_.push_back(OGR_Fld_GetType(field));
        }
        OGR_L_ResetReading(layer_);
        // On a sheet whose cells are all texts the driver may take the header row for data, however
        // it is asked: then the first row read is the header.
        if (HasGeneratedNames(columns_)) {
            TSourceRow header;
            if (ReadFeature(header))
                for (std::size_t i = 0; i < columns_.size(); ++i)
                    columns_[i] = header.Values[i].Kind == TRawValue::Type::Null
                                      ? columns_[i]
                                      : Trim(MatchableText(header.Values[i]));
        } else {
            // The driver consumed the header row itself, so counting starts as if row 1 had been
            // read.
            line_ = 1;
        }
    }

    // Skipped blank rows still advance line_, so a row after three blank ones keeps the number the
    // sheet shows.
    bool Next(TSourceRow& row) override {
        while (ReadFeature(row))
            if (!IsEmpty(row))
                return true;
        return false;
    }

  private:
    static bool IsEmpty(const TSourceRow& row) {
        for (const TRawValue& v : row.Values)
            if (v.Kind != TRawValue::Type::Null)
                return false;
        return true;
    }
    static std::string MatchableText(const TRawValue& value) {
        return value.Kind == TRawValue::Type::Text ? value.Text : value.Display();
    }

    // Reads one value per field in types_, so the header row can be indexed by column. The feature
    // is destroyed here because GDAL hands it to the caller to free.
    bool ReadFeature(TSourceRow& row) {
        OGRFeatureH feature = OGR_L_GetNextFeature(layer_);
        if (!feature)
            return false;
        row.Line = ++line_;
        row.Values.clear();
        for (int i = 0; i < static_cast<int>(types_.size()); ++i)
            row.Values.push_back(Cell(feature, i, types_[static_cast<std::size_t>(i)]));
        OGR_F_Destroy(feature);
        return true;
    }

    std::unique_ptr<void, TDatasetCloser> dataset_;
    OGRLayerH layer_ = nullptr;
    std::vector<OGRFieldType> types_;
    int line_ = 0;
};

/// A delimited text file read as it streams; every cell a text, so that the rules judge it as the
/// user wrote it.
class TTextFileReader : public TSourceReader {
  public:
    explicit TTextFileReader(const std::string& fileName) : csv_(fileName) {
        label_ = std::filesystem::path(fileName).filename().string();
        for (const std::string& name : csv_.Header())
            columns_.push_back(Trim(AsUtf8(name)));
    }

    bool Next(TSourceRow& row) override {
        // row.Line comes from the CSV reader as the file's physical line. Each row starts as one
        // NULL per column: fields beyond the header are dropped and missing trailing ones stay
        // NULL. For example, "a,b" under a three-column header gives a, b, NULL.
        while (csv_.Next(fields_, row.Line)) {
            row.Values.assign(columns_.size(), TRawValue::Null());
            bool empty = true;
            for (std::size_t i = 0; i < fields_.size() && i < columns_.size(); ++i) {
                row.Values[i] = TextCell(fields_[i].c_str());
                empty = empty && row.Values[i].Kind == TRawValue::Type::Null;
            }
            if (!empty)
                return true;
        }
        return false;
    }

  private:
    TCsvTableReader csv_;
    std::vector<std::string> fields_;
};

/// The rows of a database table as its statement steps through them.
class TDatabaseTableReader : public TSourceReader {
  public:
    // Inner double quotes of the table name are doubled, so a name with spaces or quotes still
    // forms one identifier.
    TDatabaseTableReader(SqliteDatabase& db, const std::string& table, const std::string& label,
                         std::unique_ptr<SqliteDatabase> owned = nullptr)
        : owned_(std::move(owned)),
          statement_(db.Prepare("SELECT * FROM \"" + ReplaceAll(table, "\"", "\"\"") + "\"")) {
        label_ = label;
        for (int i = 0; i < statement_.ColumnCount(); ++i)
            columns_.push_back(statement_.ColumnName(i));
    }

    bool Next(TSourceRow& row) override {
        if (!statement_.Step())
            return false;
        row.Line = ++line_;
        row.Values.clear();
        for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
            // Each cell keeps the type SQLite stored for it, not the column's declared type; any
            // type not listed here is read as text.
            switch (statement_.ValueType(i)) {
                case SqliteValueType::Integer:
                    row.Values.push_back(TRawValue::OfInteger(statement_.GetInt64(i)));
                    break;
                case SqliteValueType::Float:
                    row.Values.push_back(TRawValue::OfReal(statement_.GetDouble(i)));
                    break;
                case SqliteValueType::Null:
                    row.Values.push_back(TRawValue::Null());
                    break;
                default:
                    row.Values.push_back(TRawValue::OfText(statement_.GetText(i)));
            }
        }
        return true;
    }

  private:
    // Declared before statement_, so members are destroyed in reverse order: the statement is
    // finalized before the connection it was prepared on closes.
    std::unique_ptr<SqliteDatabase> owned_;  ///< the source file's connection, when the reader opened it
    SqliteStatement statement_;
    int line_ = 0;
};

}  // namespace

// Any byte at or above 0x80 is taken as a Latin-1 character and written as two bytes. For example,
// 0xE9 becomes 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9. Valid UTF-8 is returned unchanged,
// so converting twice changes nothing.
std::string AsUtf8(const std::string& text) {
    if (IsUtf8(text))
        return text;
    std::string out;
    // Leaves room for a quarter of the bytes to double without the string regrowing.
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

std::unique_ptr<TSourceReader> OpenDatabaseTable(SqliteDatabase& db, const std::string& table,
                                                 const std::string& label) {
    if (!db.HasTableOrView(table))
        throw EMivoError(Format("%s has no table \"%s\".", {label, table}));
    return std::make_unique<TDatabaseTableReader>(db, table, label);
}

std::unique_ptr<TSourceReader> OpenSourceTable(const std::string& fileName, const std::string& sheet,
                                               const std::string& defaultTable) {
    std::error_code ec;
    // Missing paths and directories are both refused here. The error_code keeps an unreadable path
    // from throwing a filesystem exception.
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw EMivoError(Format("The file \"%s\" does not exist.", {fileName}));
    // Content is tested before the extension, so a database with any name or extension is read as
    // a database.
    if (IsSqliteFile(fileName)) {
        auto db = std::make_unique<SqliteDatabase>(fileName, SqliteDatabase::OpenMode::ReadOnly);
        // For a database, the sheet argument names the table, falling back to defaultTable.
        const std::string table = sheet.empty() ? defaultTable : sheet;
        const std::string label =
            Format("%s table %s", {std::filesystem::path(fileName).filename().string(), table});
        if (!db->HasTableOrView(table))
            throw EMivoError(Format("%s has no table \"%s\".", {label, table}));
        // The reference is taken before db is moved. Moving the unique_ptr leaves the connection
        // at the same address, and the reader keeps it alive through owned_.
        SqliteDatabase& connection = *db;
        return std::make_unique<TDatabaseTableReader>(connection, table, label, std::move(db));
    }
    const std::string ext = Extension(fileName);
    if (ext == ".xlsx" || ext == ".ods")
        return std::make_unique<TWorkbookReader>(fileName, sheet, ext == ".xlsx");
    // Every other extension, .csv, .txt or none, is read as delimited text.
    return std::make_unique<TTextFileReader>(fileName);
}

TSourceTable ReadAll(TSourceReader& reader) {
    TSourceTable table;
    table.Label = reader.Label();
    table.Columns = reader.Columns();
    TSourceRow row;
    // row is reused after each move; every reader's Next clears or reassigns Values before filling
    // it, so the moved-from vector does no harm.
    while (reader.Next(row))
        table.Rows.push_back(std::move(row));
    return table;
}

TSourceTable ReadDatabaseTable(SqliteDatabase& db, const std::string& table, const std::string& label) {
    return ReadAll(*OpenDatabaseTable(db, table, label));
}

TSourceTable ReadSourceTable(const std::string& fileName, const std::string& sheet,
                             const std::string& defaultTable) {
    return ReadAll(*OpenSourceTable(fileName, sheet, defaultTable));
}

}  // namespace mivo
