#include "core/dataimport/TableImport.h"

#include <memory>
#include <optional>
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
    return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

/// Writes the rows as the validator passes them: inserted, or, in an update, the file's columns of
/// the rows named by their key. Once a row fails (and failing rows are not skipped) nothing more is
/// written: the transaction will be rolled back.
class TRowWriter : public IValidatedRowSink {
  public:
    TRowWriter(SqliteDatabase* db, const TReferenceTable& table, bool update, bool skipInvalid)
        : db_(db), table_(table), update_(update), skipInvalid_(skipInvalid) {}

    void Columns(const std::vector<std::string>& columns) override {
        if (!db_)
            return;
        if (update_)
            PrepareUpdate(columns);
        else
            PrepareInsert(columns);
    }

    void Row(std::vector<TRawValue>& stored) override {
        ++passed_;
        if (!statement_ || failed_)
            return;
        int index = 0;
        for (std::size_t at : order_)
            Bind(*statement_, ++index, stored[at]);
        statement_->Execute();
        statement_->Reset();
        ++written_;
    }

    void Rejected() override { failed_ = failed_ || !skipInvalid_; }

    int Passed() const { return passed_; }

  private:
    void PrepareInsert(const std::vector<std::string>& columns) {
        std::string names, marks;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + Quoted(columns[i]);
            marks += i ? ", ?" : "?";
            order_.push_back(i);
        }
        statement_.emplace(db_->Prepare("INSERT INTO " + Quoted(std::string(table_.Name)) + " (" + names +
                                        ") VALUES (" + marks + ")"));
    }

    void PrepareUpdate(const std::vector<std::string>& columns) {
        std::string set, where;
        std::vector<std::size_t> keyAt;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            bool isKey = false;
            for (std::string_view key : table_.Rules().KeyColumns)
                isKey = isKey || SameText(key, columns[i]);
            if (isKey) {
                where += (where.empty() ? "" : " AND ") + Quoted(columns[i]) + " = ?";
                keyAt.push_back(i);
            } else {
                set += (set.empty() ? "" : ", ") + Quoted(columns[i]) + " = ?";
                order_.push_back(i);
            }
        }
        if (set.empty())
            return;  // the file names rows but changes no column of them
        order_.insert(order_.end(), keyAt.begin(), keyAt.end());
        statement_.emplace(
            db_->Prepare("UPDATE " + Quoted(std::string(table_.Name)) + " SET " + set + " WHERE " + where));
    }

    SqliteDatabase* db_;  ///< nullptr in a dry run
    const TReferenceTable& table_;
    bool update_, skipInvalid_;
    std::optional<SqliteStatement> statement_;
    std::vector<std::size_t> order_;  ///< the row's value for each parameter of the statement
    bool failed_ = false;
    int passed_ = 0, written_ = 0;
};

/// Drops the indexes of a table that is about to be filled from empty and returns the statements
/// that make them again: built once over all rows, an index costs a sort instead of a random update
/// per row, which on millions of rows decides between minutes and hours. The indexes SQLite keeps
/// for the table's own constraints stay.
std::vector<std::string> DropIndexes(SqliteDatabase& db, const std::string& table) {
    std::vector<std::pair<std::string, std::string>> indexes;
    auto statement = db.Prepare(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql "
        "IS "
        "NOT NULL");
    statement.Bind(1, table);
    while (statement.Step())
        indexes.emplace_back(statement.GetText(0), statement.GetText(1));
    std::vector<std::string> creates;
    for (const auto& [name, sql] : indexes) {
        db.Execute("DROP INDEX " + Quoted(name));
        creates.push_back(sql);
    }
    return creates;
}

void WriteReport(const std::string& fileName, const TValidationReport& report) {
    if (!fileName.empty())
        report.WriteCsv(fileName);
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
    for (const std::string& warning : databases.Warnings())
        result.Report.Add(
            {databases.Folder() + "databases", 0, "", "", "the configured databases", warning, true});
    SqliteDatabase& db = databases.Open(table->Database(), !options.DryRun);
    std::vector<TTableColumn> columns = SchemaColumns(db, table->Name);
    if (columns.empty())
        throw EMivoError(Format("The %s %s has no table %s.",
                                {DatabaseTitle(table->Database()), result.DatabaseFile, result.Table}));
    const std::unique_ptr<TSourceReader> source = OpenSourceTable(options.File, options.Sheet, result.Table);

    const std::int64_t existing = db.QueryInt("SELECT COUNT(*) FROM " + Quoted(result.Table)).value_or(0);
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

    // Rows are written as they pass, inside one transaction that commits only when the whole file
    // has passed; in a dry run nothing is written.
    std::optional<SqliteTransaction> transaction;
    std::vector<std::string> indexes;
    if (!options.DryRun) {
        // A larger page cache (still bounded) spills changed pages, each spill a journal sync, less often.
        db.Execute("PRAGMA cache_size = -65536");
        transaction.emplace(db);
        if (options.Mode == TMode::Replace)
            db.Execute("DELETE FROM " + Quoted(result.Table));
        if (options.Mode == TMode::Replace || options.Mode == TMode::Auto)
            indexes = DropIndexes(db, result.Table);
    }
    TRowWriter writer(options.DryRun ? nullptr : &db, *table, options.Mode == TMode::Update,
                      options.SkipInvalid);
    const TValidatedTable rows = validator.Validate(*source, result.Report, writer);
    result.RowsRead = rows.RowsRead;
    result.RowsLeftOut = rows.RowsWithErrors;
    const bool wouldEmpty = rows.ColumnsOk && rows.RowsRead == 0 && options.Mode == TMode::Replace &&
                            existing > 0 && !options.AllowEmpty;
    if (wouldEmpty)
        result.Report.Add({source->Label(), 1, "", "", "at least one row",
                           Format("the file has no rows; replacing with it would empty %s (--allow-empty "
                                  "does so)",
                                  {result.Table}),
                           false});
    // With SkipInvalid, a file whose every row fails passes nothing: it must not replace a table.
    const bool passes = rows.ColumnsOk && !wouldEmpty &&
                        (rows.RowsWithErrors == 0 || (options.SkipInvalid && writer.Passed() > 0));
    result.DryRun = options.DryRun;
    result.Passed = passes;
    if (!passes || options.DryRun) {
        result.RowsLeftOut = options.DryRun && passes ? rows.RowsWithErrors : result.RowsRead;
        if (options.DryRun && passes)
            result.RowsWritten = writer.Passed();
        WriteReport(options.ReportFile, result.Report);
        return result;  // the transaction rolls back
    }
    result.RowsWritten = writer.Passed();
    result.Written = true;
    WriteReport(options.ReportFile, result.Report);
    for (const std::string& create : indexes)
        db.Execute(create);
    if (options.BeforeCommit)
        options.BeforeCommit(db, result);
    transaction->Commit();
    return result;
}

}  // namespace mivo
