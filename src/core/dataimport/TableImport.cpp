#include "core/dataimport/TableImport.h"

#include <sstream>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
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

void UpdateRows(SqliteDatabase& db, const TReferenceTable& table, const TValidatedTable& rows) {
    SqliteTransaction transaction(db);
    std::string set, where;
    std::vector<std::size_t> keyAt, valueAt;
    for (std::size_t i = 0; i < rows.Columns.size(); ++i) {
        bool isKey = false;
        for (std::string_view key : table.Rules().KeyColumns)
            isKey = isKey || SameText(key, rows.Columns[i]);
        if (isKey) {
            where += (where.empty() ? "" : " AND ") + Quoted(rows.Columns[i]) + " = ?";
            keyAt.push_back(i);
        } else {
            set += (set.empty() ? "" : ", ") + Quoted(rows.Columns[i]) + " = ?";
            valueAt.push_back(i);
        }
    }
    if (set.empty())
        return;
    auto update = db.Prepare("UPDATE " + Quoted(std::string(table.Name)) + " SET " + set + " WHERE " + where);
    for (const auto& row : rows.Rows) {
        int index = 0;
        for (std::size_t at : valueAt)
            Bind(update, ++index, row[at]);
        for (std::size_t at : keyAt)
            Bind(update, ++index, row[at]);
        update.Execute();
        update.Reset();
    }
    transaction.Commit();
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
    TValidationOptions validation = options.Validation;
    validation.UpdateExisting = options.Mode == TMode::Update;
    if (validation.UpdateExisting && !table->UniqueKey)
        throw EMivoError(
            Format("The rows of %s cannot be updated: its key does not name one row.", {result.Table}));
    TTableValidator validator(*table, std::move(columns), databases, validation);
    if (options.Mode == TMode::Append || options.Mode == TMode::Update)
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
    if (options.Mode == TMode::Update)
        UpdateRows(db, *table, rows);
    else
        WriteRows(db, result.Table, rows, options.Mode == TMode::Replace);
    result.RowsWritten = static_cast<int>(rows.Rows.size());
    result.Written = true;
    return result;
}

}  // namespace mivo
