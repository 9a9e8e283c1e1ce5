/*
 * Wraps SQLite insertion for the demo generator. CreateDemoDatabase builds a fresh file from a
 * schema. Each TDemoTableWriter then prepares one INSERT for its table and binds and runs it for
 * every row. TableColumns reads a table's column names back.
 */
#include "demo/DemoTableWriter.h"

#include <filesystem>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "demo/DemoError.h"

namespace mivo::demo {

namespace {

// Columns A and B in table T give "INSERT INTO T (A, B) VALUES (?, ?)"; the table and column names
// are joined as given, without quoting.
std::string InsertSql(const std::string& table, const std::vector<std::string>& columns) {
    std::string names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
}

}  // namespace

TDemoTableWriter::TDemoTableWriter(SqliteDatabase& db, const std::string& table,
                                   const std::vector<std::string>& columns)
    : statement_(db, InsertSql(table, columns)), columnCount_(columns.size()) {}

void TDemoTableWriter::Insert(const std::vector<TDemoValue>& values) {
    // A row of the wrong length is refused before anything is bound, so no partial row reaches the
    // statement.
    if (values.size() != columnCount_)
        throw EDemoError(
            Format("Internal error: %d values for %d columns in \"%s\"",
                   {static_cast<int>(values.size()), static_cast<int>(columnCount_), statement_.Sql()}));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1, so value i binds to parameter i + 1.
        const int index = static_cast<int>(i) + 1;
        const TDemoValue& v = values[i];
        if (std::holds_alternative<std::int64_t>(v))
            statement_.Bind(index, std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            statement_.Bind(index, std::get<double>(v));
        else if (std::holds_alternative<std::string>(v))
            statement_.Bind(index, std::get<std::string>(v));
        else
            statement_.BindNull(index);
    }
    statement_.Execute();
    // Resetting after each execution lets the same prepared statement take the next row; every
    // parameter is bound again on the next call because the length check guarantees a full row.
    statement_.Reset();
}

std::unique_ptr<SqliteDatabase> CreateDemoDatabase(const std::string& fileName, const char* schemaSql) {
    std::error_code ec;
    // Removes the file together with its journal, WAL and shared-memory companions, and ignores
    // errors so that a file that does not exist is fine; a file still present afterwards means it
    // could not be removed.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(fileName + suffix, ec);
    if (std::filesystem::exists(fileName))
        throw EDemoError(Format("Unable to replace the file %s", {fileName}));
    auto db = std::make_unique<SqliteDatabase>(fileName, SqliteDatabase::OpenMode::Create);
    db->Execute(schemaSql);
    return db;
}

std::vector<std::string> TableColumns(SqliteDatabase& db, const std::string& table) {
    std::vector<std::string> columns;
    auto statement = db.Prepare("PRAGMA table_info(" + SqlQuote(table) + ")");
    while (statement.Step())
        columns.push_back(statement.GetText("name"));
    return columns;
}

}  // namespace mivo::demo
