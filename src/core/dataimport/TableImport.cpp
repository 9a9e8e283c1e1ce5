#include "core/dataimport/TableImport.h"

#include <sstream>

#include "common/Error.h"
#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/SourceTable.h"

namespace mivo {

namespace {

void Bind(SqliteStatement& statement, int index, const TRawValue& value) {
    switch (value.Kind) {
        case TRawValue::Type::Integer:
            statement.Bind(index, value.Integer);
            break;
        case TRawValue::Type::Real:
            statement.Bind(index, value.Real);
            break;
        case TRawValue::Type::Text:
            statement.Bind(index, value.Text);
            break;
        case TRawValue::Type::Null:
            statement.BindNull(index);
            break;
    }
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

void WriteRows(SqliteDatabase& db, const std::string& table, const TValidatedTable& rows, bool replace) {
    SqliteTransaction transaction(db);
    if (replace)
        db.Execute("DELETE FROM " + Quoted(table));
    std::string columns, marks;
    for (std::size_t i = 0; i < rows.Columns.size(); ++i) {
        columns += (i ? ", " : "") + Quoted(rows.Columns[i]);
        marks += i ? ", ?" : "?";
    }
    auto insert = db.Prepare("INSERT INTO " + Quoted(table) + " (" + columns + ") VALUES (" + marks + ")");
    for (const auto& row : rows.Rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            Bind(insert, static_cast<int>(i) + 1, row[i]);
        insert.Execute();
        insert.Reset();
    }
    transaction.Commit();
}

}  // namespace

std::string TImportResult::Text() const {
    std::ostringstream out;
    if (!Report.Problems().empty())
        out << Report.Text();
    if (DryRun)
        out << Format("Dry run: %d of %d rows would be written to %s in %s",
                      {RowsWritten, RowsRead, Table, DatabaseFile});
    else if (Written)
        out << Format("%d of %d rows written to %s in %s", {RowsWritten, RowsRead, Table, DatabaseFile});
    else
        out << Format("Nothing written to %s: %d rows read", {Table, RowsRead});
    if (RowsLeftOut > 0)
        out << Format(", %d left out", {RowsLeftOut});
    out << ".\n";
    return out.str();
}

TImportResult ImportTable(const TImportOptions& options) {
    const TReferenceTable* table = FindReferenceTable(options.Table);
    if (!table)
        throw EMivoError(Format("\"%s\" is not a reference table; choose one of %s.",
                                {options.Table, ReferenceTableNames()}));
    TInstallationDatabases databases(options.Folder);
    TImportResult result;
    result.Table = std::string(table->Name);
    result.DatabaseFile = databases.FileOf(table->Database());
    SqliteDatabase& db = databases.Open(table->Database(), !options.DryRun);
    std::vector<TTableColumn> columns = SchemaColumns(db, table->Name);
    if (columns.empty())
        throw EMivoError(Format("The %s %s has no table %s.",
                                {DatabaseTitle(table->Database()), result.DatabaseFile, result.Table}));
    const TSourceTable source = ReadSourceTable(options.File, options.Sheet, result.Table);

    const std::int64_t existing = db.QueryInt("SELECT COUNT(*) FROM \"" + result.Table + "\"").value_or(0);
    using TMode = TImportOptions::TMode;
    if (options.Mode == TMode::Auto && existing > 0)
        throw EMivoError(
            Format("The table %s already holds %d rows; choose --replace to replace them or "
                   "--append to add to them.",
                   {result.Table, static_cast<int>(existing)}));
    TTableValidator validator(*table, std::move(columns), databases, options.Validation);
    if (options.Mode == TMode::Append)
        validator.KeepExistingKeys(db);
    const TValidatedTable rows = validator.Validate(source, result.Report);
    result.RowsRead = rows.RowsRead;
    result.RowsLeftOut = rows.RowsWithErrors;
    const bool passes = rows.ColumnsOk && (rows.RowsWithErrors == 0 || options.SkipInvalid);
    result.DryRun = options.DryRun;
    result.Passed = passes;
    if (!passes || options.DryRun) {
        result.RowsLeftOut = options.DryRun && passes ? rows.RowsWithErrors : result.RowsRead;
        if (options.DryRun && passes)
            result.RowsWritten = static_cast<int>(rows.Rows.size());
        return result;
    }
    WriteRows(db, result.Table, rows, options.Mode == TMode::Replace);
    result.RowsWritten = static_cast<int>(rows.Rows.size());
    result.Written = true;
    return result;
}

}  // namespace mivo
