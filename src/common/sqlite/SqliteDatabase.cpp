/*
 * Wraps the SQLite C interface. SqliteDatabase owns one connection, SqliteStatement one prepared
 * statement on it, and SqliteTransaction a BEGIN that is rolled back unless committed. Every
 * failure becomes an ESqliteError whose message names the database file, the engine's text and,
 * where there is one, the statement. A statement is prepared against a database, parameters are
 * bound by 1-based index, Step moves through rows, and getters read the current row's columns by
 * 0-based index. A statement keeps a pointer to its database, so the database must outlive every
 * statement made from it.
 */
#include "common/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <cstdlib>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {

std::string ErrorText(sqlite3* db) {
    // A null handle means sqlite3_open_v2 could not allocate a connection.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

[[noreturn]] void Raise(const std::string& fileName, const std::string& what, const std::string& engine,
                        std::string_view sql = {}) {
    // Example: "Unable to run a statement (database data.db): no such table: x", with the SQL on a
    // further line when given.
    std::string message = what + " (database " + fileName + "): " + engine;
    if (!sql.empty())
        message += "\nStatement: " + std::string(sql);
    throw ESqliteError(message, engine);
}

}  // namespace

// ---- SqliteStatement --------------------------------------------------------------------------

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : db_(&db), sql_(sql) {
    // Only the first statement of the text is prepared; any text after it is ignored.
    int rc = sqlite3_prepare_v2(db.Handle(), sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The engine's message is read before finalizing, which could replace it.
        std::string engine = ErrorText(db.Handle());
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        Raise(db.FileName(), "Unable to prepare a statement", engine, sql_);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : columnIndex_(std::move(other.columnIndex_)),
      db_(other.db_),
      stmt_(other.stmt_),
      sql_(std::move(other.sql_)) {
    // The moved-from statement finalizes nullptr, which SQLite treats as a no-op.
    other.stmt_ = nullptr;
}

void SqliteStatement::Fail(const std::string& what) const {
    Raise(db_->FileName(), what, ErrorText(db_->Handle()), sql_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        Fail("Unable to bind a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        Fail("Unable to bind a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before Step runs.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail("Unable to bind a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        Fail("Unable to bind a parameter");
    return *this;
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than a row or done, such as SQLITE_BUSY once the busy timeout has passed,
    // raises.
    Fail("Unable to run a statement");
}

void SqliteStatement::Execute() {
    // Steps until done and discards any rows, for statements run for their effect.
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    // Reset rewinds the statement for another run, and clear_bindings sets every parameter back to
    // NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string SqliteStatement::ColumnName(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name ? name : "";
}

std::string SqliteStatement::ColumnDeclaredType(int index) const {
    const char* type = sqlite3_column_decltype(stmt_, index);
    return type ? type : "";
}

int SqliteStatement::FindColumn(std::string_view name) const {
    // Each answer, including -1 for an absent name, is cached per name, so repeated lookups in a
    // row loop skip the scan.
    auto known = columnIndex_.find(name);
    if (known != columnIndex_.end())
        return known->second;
    int index = SearchColumn(name);
    columnIndex_.emplace(std::string(name), index);
    return index;
}

int SqliteStatement::SearchColumn(std::string_view name) const {
    int count = ColumnCount();
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(stmt_, i);
        if (column && SameText(column, name))
            return i;
    }
    return -1;
}

int SqliteStatement::ColumnIndex(std::string_view name) const {
    int index = FindColumn(name);
    if (index < 0) {
        // The same text is both message and engine text, because no SQLite call failed.
        std::string engine = "Field '" + std::string(name) + "' not found";
        throw ESqliteError(engine, engine);
    }
    return index;
}

bool SqliteStatement::IsNull(int index) const {
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

SqliteValueType SqliteStatement::ValueType(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_INTEGER:
            return SqliteValueType::Integer;
        case SQLITE_FLOAT:
            return SqliteValueType::Float;
        case SQLITE_TEXT:
            return SqliteValueType::Text;
        case SQLITE_BLOB:
            return SqliteValueType::Blob;
        default:
            return SqliteValueType::Null;
    }
}

std::string SqliteStatement::GetText(int index) const {
    // The text is converted before its length is taken, so the byte count matches the converted
    // text; embedded zero bytes are kept.
    const unsigned char* text = sqlite3_column_text(stmt_, index);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, index));
}

std::int64_t SqliteStatement::GetInt64(int index) const {
    if (sqlite3_column_type(stmt_, index) == SQLITE_FLOAT) {
        // Access rounds a floating-point value read as an integer; so do we.
        double v = sqlite3_column_double(stmt_, index);
        // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
        return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5);
    }
    return sqlite3_column_int64(stmt_, index);
}

double SqliteStatement::GetDouble(int index) const {
    return sqlite3_column_double(stmt_, index);
}

bool SqliteStatement::GetBool(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt_, index) != 0;
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, index) != 0.0;
        default: {
            // Text and blobs land here. After trimming, "true" or "yes" in any case, "1" and "-1"
            // count as true: " Yes " is true, "0" or "no" is false.
            std::string text = Trim(GetText(index));
            return SameText(text, "true") || SameText(text, "yes") || text == "-1" || text == "1";
        }
    }
}

TDateTime SqliteStatement::GetDateTime(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL:
            // A NULL date reads as 0 rather than raising.
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, index);
        default: {
            TDateTime value = 0;
            std::string text = Trim(GetText(index));
            // Text must parse as an ISO date and time after trimming; otherwise the error names
            // the value and the column.
            if (!TryParseIsoDateTime(text, value)) {
                std::string engine =
                    "'" + text + "' is not a valid date in field '" + ColumnName(index) + "'";
                throw ESqliteError(engine, engine);
            }
            return value;
        }
    }
}

// ---- SqliteDatabase ---------------------------------------------------------------------------

namespace {

/// Opens the file and reads its schema, so that a file that is no database fails here (opening is
/// lazy). Returns the SQLite result code; on failure `db` is closed and `engine` holds the reason.
int OpenAndReadSchema(const std::string& fileName, int flags, sqlite3*& db, std::string& engine) {
    // NOMUTEX drops SQLite's per-connection lock, so one connection must not be used by two
    // threads at once.
    int rc = sqlite3_open_v2(fileName.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            engine = error ? error : ErrorText(db);
            // The extended code is kept because it distinguishes SQLITE_READONLY_ROLLBACK, which
            // the caller handles, from other read-only failures.
            rc = sqlite3_extended_errcode(db);
        }
        sqlite3_free(error);
    } else {
        engine = ErrorText(db);
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }
    return rc;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& fileName, OpenMode mode) : fileName_(fileName) {
    // Only Create adds SQLITE_OPEN_CREATE; ReadOnly and ReadWrite fail on a missing file.
    const int flags = mode == OpenMode::ReadOnly    ? SQLITE_OPEN_READONLY
                      : mode == OpenMode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string engine;
    int rc = OpenAndReadSchema(fileName, flags, db_, engine);
    if (rc == SQLITE_READONLY_ROLLBACK) {
        // A writer was killed mid-transaction and left a hot journal. A read-only connection cannot
        // roll it back, so every reader would refuse the file: a writable connection reading the
        // schema rolls it back, restoring the content from before the interrupted write.
        sqlite3* writer = nullptr;
        std::string writerEngine;
        if (OpenAndReadSchema(fileName, SQLITE_OPEN_READWRITE, writer, writerEngine) == SQLITE_OK) {
            // The writable connection has already rolled the journal back by reading the schema,
            // so it is closed and the requested mode is tried again.
            sqlite3_close(writer);
            rc = OpenAndReadSchema(fileName, flags, db_, engine);
        } else {
            engine = "an interrupted write left a journal (" + fileName +
                     "-journal) that only a writable connection can roll back: " + writerEngine;
        }
    }
    if (rc != SQLITE_OK)
        Raise(fileName, "Unable to open the database", engine);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::InMemory() {
    // ":memory:" is SQLite's name for a private database held in memory, gone when the connection
    // closes.
    return std::make_unique<SqliteDatabase>(":memory:", OpenMode::Create);
}

SqliteDatabase::~SqliteDatabase() {
    // close_v2 defers the close until every unfinalized statement has been finalized.
    sqlite3_close_v2(db_);
}

void SqliteDatabase::Execute(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text in turn and stops at the first error.
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string engine = error ? error : ErrorText(db_);
        sqlite3_free(error);
        Raise(fileName_, "Unable to run a statement", engine, sql);
    }
}

std::optional<std::string> SqliteDatabase::QueryText(std::string_view sql) {
    SqliteStatement statement(*this, sql);
    // No row or a NULL first column gives nullopt.
    if (!statement.Step() || statement.IsNull(0))
        return std::nullopt;
    return statement.GetText(0);
}

std::optional<std::int64_t> SqliteDatabase::QueryInt(std::string_view sql) {
    SqliteStatement statement(*this, sql);
    if (!statement.Step() || statement.IsNull(0))
        return std::nullopt;
    // A floating-point value is rounded by GetInt64, so "SELECT 2.5" gives 3.
    return statement.GetInt64(0);
}

namespace {
std::vector<std::string> NamesOfType(SqliteDatabase& db, const char* type) {
    std::vector<std::string> names;
    // Names starting with sqlite_ are SQLite's own tables and are left out; the names come back
    // sorted.
    SqliteStatement statement(db, std::string("SELECT name FROM sqlite_master WHERE type = '") + type +
                                      "' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (statement.Step())
        names.push_back(statement.GetText(0));
    return names;
}
}  // namespace

std::vector<std::string> SqliteDatabase::TableNames() {
    return NamesOfType(*this, "table");
}

std::vector<std::string> SqliteDatabase::ViewNames() {
    return NamesOfType(*this, "view");
}

bool SqliteDatabase::HasTableOrView(std::string_view name) {
    // NOCASE makes "Orders" match a table created as "ORDERS"; a single row is enough, so one Step
    // answers.
    SqliteStatement statement(*this,
                              "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
                              "COLLATE NOCASE");
    statement.Bind(1, name);
    return statement.Step();
}

std::int64_t SqliteDatabase::LastInsertRowId() const {
    // The rowid of this connection's most recent successful INSERT.
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::Changes() const {
    // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes(db_);
}

void SqliteDatabase::BeginTransaction() {
    Execute("BEGIN");
}

void SqliteDatabase::Commit() {
    Execute("COMMIT");
}

void SqliteDatabase::Rollback() {
    Execute("ROLLBACK");
}

std::string SqliteDatabase::LastError() const {
    return ErrorText(db_);
}

// ---- SqliteTransaction ------------------------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    // BEGIN is deferred: locks are taken only when the first statement reads or writes.
    db_.BeginTransaction();
}

SqliteTransaction::~SqliteTransaction() {
    if (!done_) {
        // Every exception is swallowed because a destructor must not raise.
        try {
            db_.Rollback();
        } catch (...) {
            // A failed rollback leaves nothing more to undo.
        }
    }
}

void SqliteTransaction::Commit() {
    db_.Commit();
    // done_ is set only after COMMIT succeeds, so a failed commit is followed by a rollback in the
    // destructor.
    done_ = true;
}

}  // namespace mivo
