/*
 * Wraps libpq for one PostgreSQL server. PgConnection owns the connection handle, runs plain
 * statements, parameterised queries and COPY uploads, and turns each failed call into an
 * EPostgresError that carries the server's message and SQLSTATE. PgResult owns one finished result
 * and frees it once; a move leaves the source empty. PgConnection and PgRowStream share the
 * activeStream_ pointer, and each statement-sending method first calls FinishActiveStream, so a
 * streaming query's remaining rows are buffered before another statement goes out. PgTransaction
 * brackets work in BEGIN and COMMIT or ROLLBACK on a referenced connection that must outlive it.
 */
#include "common/postgres/PgConnection.h"

#include <libpq-fe.h>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/postgres/PgRowStream.h"

namespace mivo {

namespace {

// libpq ends its messages with a line feed; the messages around them have their own line ends.
std::string Message(const char* text) {
    return TrimRight(text ? text : "");
}

// The SQLSTATE must be read before the result is cleared; with no result there is no code, and the
// caller gets "".
std::string SqlStateOf(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

}  // namespace

// A moved-from PgResult holds nullptr and frees nothing.
PgResult::~PgResult() {
    if (result_)
        PQclear(result_);
}

int PgResult::Rows() const {
    return PQntuples(result_);
}

int PgResult::Columns() const {
    return PQnfields(result_);
}

std::string PgResult::ColumnName(int column) const {
    return PQfname(result_, column);
}

// Linear scan, first case-insensitive match wins: with columns "ID" and "id", FindColumn("Id")
// returns 0.
int PgResult::FindColumn(std::string_view name) const {
    for (int i = 0; i < Columns(); ++i) {
        if (SameText(PQfname(result_, i), name))
            return i;
    }
    return -1;
}

bool PgResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

std::string PgResult::Text(int row, int column) const {
    return PQgetvalue(result_, row, column);
}

PgConnection::PgConnection(const std::string& connectionText) : connectionText_(connectionText) {
    // The password check runs before PQconnectdb, so a text carrying a password is never sent to
    // the server.
    CheckConnectionText(connectionText);
    conn_ = PQconnectdb(connectionText.c_str());
    // PQconnectdb returns nullptr only when libpq cannot allocate the connection object.
    if (conn_ == nullptr)
        throw EPostgresError(
            Format("Cannot connect to the result server \"%s\": out of memory", {connectionText}));
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish because its storage belongs to the connection
        // being freed.
        const std::string message = Message(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw EPostgresError(
            Format("Cannot connect to the result server \"%s\": %s", {connectionText, message}));
    }
    // Text values come back in UTF-8 whatever the server's encoding, and notices stay off the console.
    PQsetClientEncoding(conn_, "UTF8");
    // A no-op notice processor swallows server notices and warnings instead of printing them.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    // Detaching the stream makes its later destructor and reads see a null connection instead of a
    // freed one.
    if (activeStream_)
        activeStream_->connection_ = nullptr;
    if (conn_)
        PQfinish(conn_);
}

bool PgConnection::IsConnectionText(std::string_view text) {
    return StartsWithText(text, "postgresql://") || StartsWithText(text, "postgres://");
}

void PgConnection::CheckConnectionText(const std::string& connectionText) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionText.c_str(), &error);
    if (options == nullptr) {
        const std::string message = Message(error);
        PQfreemem(error);
        throw EPostgresError(
            Format("\"%s\" is not a connection text of a PostgreSQL server: %s", {connectionText, message}));
    }
    bool hasPassword = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val != nullptr && *option->val != '\0')
            hasPassword = true;
    }
    PQconninfoFree(options);
    if (hasPassword)
        throw EPostgresError(
            "The connection text of the result server holds a password. Passwords are not taken from "
            "connection texts, settings or command lines: put it in the PostgreSQL password file "
            "(~/.pgpass, or the file named by PGPASSFILE) or use a service file (PGSERVICEFILE).");
}

void PgConnection::FinishActiveStream() {
    if (activeStream_) {
        // activeStream_ is cleared before buffering, so the connection no longer points at the
        // stream even if BufferRest raises.
        PgRowStream* stream = activeStream_;
        activeStream_ = nullptr;
        stream->BufferRest();
    }
}

void PgConnection::Fail(const std::string& what, PGresult* result) {
    const std::string state = SqlStateOf(result);
    // An empty result message falls back to the connection's message, which covers results that
    // are missing entirely.
    std::string message = result ? Message(PQresultErrorMessage(result)) : std::string();
    if (message.empty())
        message = Message(PQerrorMessage(conn_));
    if (result)
        PQclear(result);
    if (PQstatus(conn_) == CONNECTION_BAD)
        message += " (the connection to the server was lost)";
    // Fail always throws and frees the result it was given, so callers never free it afterwards.
    throw EPostgresError(what.empty() ? message : what + ": " + message, state);
}

PGresult* PgConnection::CheckResult(PGresult* result, int expectedStatus, std::string_view sql) {
    // Returns the result untouched when its status matches; otherwise Fail frees it and raises, so
    // the caller owns only results that succeeded.
    if (result == nullptr || PQresultStatus(result) != expectedStatus)
        Fail(Format("Statement failed on the result server \"%s\"\r\nSQL: %s", {connectionText_, sql}),
             result);
    return result;
}

void PgConnection::Execute(std::string_view sql) {
    FinishActiveStream();
    const std::string text(sql);
    // Several statements in one text: libpq gives the last statement's result, or the first error.
    PGresult* result = PQexec(conn_, text.c_str());
    // A row-returning statement is accepted too: its rows are discarded instead of being reported
    // as a failure.
    if (result != nullptr && PQresultStatus(result) == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    PQclear(CheckResult(result, PGRES_COMMAND_OK, sql));
}

PgResult PgConnection::Query(std::string_view sql, const std::vector<std::string>& params) {
    FinishActiveStream();
    const std::string text(sql);
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params)
        values.push_back(param.c_str());
    // Parameters go as text with no type OIDs, so the server infers each type from its use; text
    // result format (0).
    PGresult* result = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    // A statement that returns no rows (an INSERT without RETURNING) gives a PgResult with zero
    // rows rather than an error.
    if (result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK)
        return PgResult(result);
    return PgResult(CheckResult(result, PGRES_TUPLES_OK, sql));
}

std::optional<std::string> PgConnection::QueryText(std::string_view sql,
                                                   const std::vector<std::string>& params) {
    PgResult result = Query(sql, params);
    // Examples: "SELECT name FROM t WHERE id = $1" with no match gives nullopt; "SELECT count(*)
    // FROM t" on an empty table gives "0".
    if (result.Rows() == 0 || result.Columns() == 0 || result.IsNull(0, 0))
        return std::nullopt;
    return result.Text(0, 0);
}

void PgConnection::BeginCopy(std::string_view copySql) {
    FinishActiveStream();
    const std::string text(copySql);
    // Only PGRES_COPY_IN is accepted. The connection then stays in copy mode until EndCopy, so
    // nothing else may run on it between.
    PQclear(CheckResult(PQexec(conn_, text.c_str()), PGRES_COPY_IN, copySql));
}

void PgConnection::PutCopyData(std::string_view data) {
    // PQputCopyData returns 1 when the data is queued; any other value raises.
    if (PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) != 1)
        Fail(Format("Sending rows to the result server \"%s\" failed", {connectionText_}), nullptr);
}

void PgConnection::EndCopy() {
    // A null error message ends the copy normally rather than aborting it.
    if (PQputCopyEnd(conn_, nullptr) != 1)
        Fail(Format("Sending rows to the result server \"%s\" failed", {connectionText_}), nullptr);
    PGresult* result = PQgetResult(conn_);
    // The server reports refused rows only here, in the result after the end of the copy.
    bool ok = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        Fail(Format("The result server \"%s\" refused the rows", {connectionText_}), result);
    PQclear(result);
    // The copy's command ends with a NULL result; anything else is left over and would confuse
    // the next statement.
    while ((result = PQgetResult(conn_)) != nullptr)
        PQclear(result);
}

bool PgConnection::ReconnectIfLost() {
    if (PQstatus(conn_) == CONNECTION_OK)
        return false;
    // A stream of the lost connection has nothing more to read.
    if (activeStream_) {
        // Clearing streaming_ keeps that stream's destructor from cancelling and draining on the
        // new connection.
        activeStream_->streaming_ = false;
        activeStream_ = nullptr;
    }
    // PQreset reconnects with the original parameters. The server side is a new session, so SET
    // values and the client encoding must be restored.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw EPostgresError(Format("Cannot connect to the result server \"%s\": %s",
                                    {connectionText_, Message(PQerrorMessage(conn_))}));
    PQsetClientEncoding(conn_, "UTF8");
    return true;
}

int PgConnection::BackendPid() const {
    return PQbackendPID(conn_);
}

std::string PgConnection::QuoteIdentifier(std::string_view name) {
    // Example: my"tab becomes "my""tab"; case is kept because the name is quoted.
    return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string PgConnection::QuoteLiteral(std::string_view text) {
    return SqlQuote(text);
}

// Appends no separator and writes no NULL marker: the caller adds the tabs, the "\N" and the line
// end. Example: a<TAB>b is appended as a, backslash, t, b.
void PgConnection::AppendCopyField(std::string& line, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection) {
    // The transaction starts on construction, so statements run between construction and Commit
    // belong to it.
    connection_.Execute("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (done_)
        return;
    // The rollback runs in a destructor, so only EMivoError is caught here to keep it from leaving
    // the destructor.
    try {
        connection_.Execute("ROLLBACK");
    } catch (const EMivoError&) {
        // A lost connection has rolled the transaction back on the server already.
    }
}

void PgTransaction::Commit() {
    connection_.Execute("COMMIT");
    // done_ is set only after COMMIT succeeds; a failed commit leaves it false and the destructor
    // still sends ROLLBACK.
    done_ = true;
}

}  // namespace mivo
