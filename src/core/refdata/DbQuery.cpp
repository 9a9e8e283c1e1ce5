/*
 * Runs one SQL text against a connection handed in by the database component. Open prepares a new
 * statement and steps to the first row, Next steps until Eof, and Fields exposes the current row's
 * columns. A null connection makes Open and RecordCount raise EDatabaseError through NotConnected.
 */
#include "core/refdata/DbQuery.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/refdata/DatabaseComponent.h"

namespace mivo {

TDbQuery::TDbQuery(SqliteDatabase* db, std::string databaseName, std::string notConnectedReason)
    : db_(db), databaseName_(std::move(databaseName)), notConnectedReason_(std::move(notConnectedReason)) {}

void TDbQuery::NotConnected() const {
    std::string message = Format("The %s database is not connected.", {databaseName_});
    if (!notConnectedReason_.empty())
        message += " " + notConnectedReason_;
    throw EDatabaseError(message);
}

void TDbQuery::Open() {
    if (!db_)
        NotConnected();
    // Dropping any earlier statement first means a reopened query starts again at the first row.
    Close();
    stmt_ = std::make_unique<SqliteStatement>(*db_, sql_);
    eof_ = !stmt_->Step();
}

void TDbQuery::Close() {
    stmt_.reset();
    eof_ = true;
}

void TDbQuery::Next() {
    if (!stmt_ || eof_)
        return;
    eof_ = !stmt_->Step();
}

int TDbQuery::RecordCount() {
    if (!db_)
        NotConnected();
    std::string inner = TrimRight(sql_);
    // Trailing semicolons and the spaces before them are stripped so the text can sit inside the
    // COUNT(*) subquery: "SELECT a FROM t ; ;" becomes "SELECT a FROM t".
    while (!inner.empty() && inner.back() == ';')
        inner = TrimRight(inner.substr(0, inner.size() - 1));
    SqliteStatement count(*db_, "SELECT COUNT(*) FROM (" + inner + ")");
    return count.Step() ? count.GetInt(0) : 0;
}

SqliteStatement& TDbQuery::Fields() {
    if (!stmt_)
        throw EDatabaseError("Query is not open: " + sql_);
    return *stmt_;
}

}  // namespace mivo
