/*
 * Streams one query's rows from libpq in single-row mode, so each row is its own result and only
 * the current one is held. The constructor sends the query and reads the first row. Next frees
 * that row and fetches the next, first from the buffer, then from the connection. When the
 * connection needs to run another statement, PgConnection calls BufferRest, which pulls the
 * remaining rows into the buffer and releases the connection. Reaching the end, an error, or
 * ReconnectIfLost clears streaming_ and unregisters the stream; a destructor called while still
 * streaming cancels the query and drains the connection.
 */
#include "common/postgres/PgRowStream.h"

#include <libpq-fe.h>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/postgres/PgConnection.h"

namespace mivo {

PgRowStream::PgRowStream(PgConnection& connection, std::string_view sql)
    : connection_(&connection), sql_(sql) {
    // libpq allows one query in progress per connection, so another stream is finished before this
    // one is sent.
    connection.FinishActiveStream();
    if (PQsendQuery(connection.conn_, sql_.c_str()) != 1)
        connection.Fail(Format("Statement failed on the result server \"%s\"\r\nSQL: %s",
                               {connection.ConnectionText(), sql_}),
                        nullptr);
    // Single-row mode must be chosen right after sending and before the first PQgetResult.
    PQsetSingleRowMode(connection.conn_);
    streaming_ = true;
    connection.activeStream_ = this;
    // Reading the first row here makes Eof and the column names valid as soon as construction
    // ends.
    row_ = FetchRow();
}

PgRowStream::~PgRowStream() {
    if (row_)
        PQclear(row_);
    for (PGresult* result : buffered_)
        PQclear(result);
    if (streaming_ && connection_ != nullptr) {
        // Leaving early: the server's remaining rows are read and dropped so the connection is free.
        if (connection_->activeStream_ == this)
            connection_->activeStream_ = nullptr;
        PGconn* conn = connection_->conn_;
        // The cancel request asks the server to stop sending; the error text is ignored because
        // the drain below runs either way.
        if (PGcancel* cancel = PQgetCancel(conn)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        // Every remaining result must be read before the connection accepts another query.
        while (PGresult* result = PQgetResult(conn))
            PQclear(result);
    }
}

pg_result* PgRowStream::ReadFromConnection() {
    if (!streaming_ || connection_ == nullptr)
        return nullptr;
    PGconn* conn = connection_->conn_;
    PGresult* result = PQgetResult(conn);
    if (result != nullptr && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
        // Column names are taken once, from the first row.
        if (names_.empty()) {
            for (int i = 0; i < PQnfields(result); ++i)
                names_.emplace_back(PQfname(result, i));
        }
        return result;
    }
    // Any result other than a row ends the stream, whether the rows are finished or an error
    // occurred, so later reads return nullptr.
    streaming_ = false;
    if (connection_->activeStream_ == this)
        connection_->activeStream_ = nullptr;
    if (result != nullptr && PQresultStatus(result) == PGRES_TUPLES_OK) {
        // The end of the rows; an empty answer still names its columns.
        if (names_.empty()) {
            for (int i = 0; i < PQnfields(result); ++i)
                names_.emplace_back(PQfname(result, i));
        }
        PQclear(result);
        // The connection is read until PQgetResult returns nullptr, which leaves it free for the
        // next statement.
        while ((result = PQgetResult(conn)) != nullptr)
            PQclear(result);
        return nullptr;
    }
    // An error: read the connection empty, then report it.
    std::string state;
    // libpq messages end in a line feed, which TrimRight removes before the text is joined into
    // the exception message.
    std::string message = TrimRight(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (result) {
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = code ? code : "";
        PQclear(result);
    }
    while ((result = PQgetResult(conn)) != nullptr)
        PQclear(result);
    if (PQstatus(conn) == CONNECTION_BAD)
        message += " (the connection to the server was lost)";
    throw EPostgresError(Format("Statement failed on the result server \"%s\"\r\nSQL: %s",
                                {connection_->ConnectionText(), sql_}) +
                             ": " + message,
                         state);
}

pg_result* PgRowStream::FetchRow() {
    // The buffer is first-in first-out, so rows keep the server's order after BufferRest.
    if (!buffered_.empty()) {
        PGresult* result = buffered_.front();
        buffered_.pop_front();
        return result;
    }
    return ReadFromConnection();
}

void PgRowStream::BufferRest() {
    // Each remaining row is kept as its own result, so memory grows with the rows left.
    while (PGresult* result = ReadFromConnection())
        buffered_.push_back(result);
}

void PgRowStream::Next() {
    if (row_ == nullptr)
        return;
    PQclear(row_);
    // row_ is cleared before fetching, so if FetchRow raises, the stream is at Eof instead of
    // holding a freed row.
    row_ = nullptr;
    row_ = FetchRow();
}

int PgRowStream::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (SameText(names_[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

bool PgRowStream::IsNull(int column) const {
    // Each single-row result holds exactly one row, hence row 0; at Eof every column counts as
    // NULL.
    return row_ == nullptr || PQgetisnull(row_, 0, column) != 0;
}

const char* PgRowStream::Value(int column) const {
    return row_ == nullptr ? "" : PQgetvalue(row_, 0, column);
}

}  // namespace mivo
