#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Error.h"

// The one wrapper around libpq; libpq-fe.h stays inside this target's sources.
struct pg_conn;
struct pg_result;

namespace mivo {

/// A failure of the PostgreSQL server or of the connection to it; the message says which server and
/// what the server answered.
class EPostgresError : public EMivoError {
  public:
    EPostgresError(const std::string& message, std::string sqlState = "")
        : EMivoError(message), sqlState_(std::move(sqlState)) {}
    /// The server's five-character error code ("42P01"); empty when the connection failed.
    const std::string& SqlState() const { return sqlState_; }

  private:
    std::string sqlState_;
};

/// The rows of a finished query, held in memory: for small answers (catalogues, version lists).
class PgResult {
  public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }

    int Rows() const;
    int Columns() const;
    std::string ColumnName(int column) const;
    /// 0-based position of a column by name, ignoring case; -1 when absent.
    int FindColumn(std::string_view name) const;
    bool IsNull(int row, int column) const;
    /// Text of the value; NULL gives "".
    std::string Text(int row, int column) const;

  private:
    pg_result* result_;
};

class PgRowStream;

/// One connection to a PostgreSQL server. Credentials come only from libpq's own sources (the
/// password file named by PGPASSFILE or ~/.pgpass, service files, PG* variables): a connection text
/// that carries a password is refused, so no password ever sits in a settings file or a command line.
class PgConnection {
  public:
    /// Connects; `connectionText` is a URI ("postgresql://host/db") or "key=value" text. Raises
    /// EPostgresError naming the server when the text holds a password or the connection fails.
    explicit PgConnection(const std::string& connectionText);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Whether a database name addresses a PostgreSQL server ("postgresql://" or "postgres://").
    static bool IsConnectionText(std::string_view text);
    /// Raises when the text cannot be read as connection text or names a password.
    static void CheckConnectionText(const std::string& connectionText);

    const std::string& ConnectionText() const { return connectionText_; }
    /// Runs one or more statements that return no rows.
    void Execute(std::string_view sql);
    /// Runs one statement with text parameters ($1, $2, ...) and keeps its rows.
    PgResult Query(std::string_view sql, const std::vector<std::string>& params = {});
    /// First column of the first row; nullopt when there is no row or it is NULL.
    std::optional<std::string> QueryText(std::string_view sql, const std::vector<std::string>& params = {});

    /// Starts "COPY ... FROM STDIN"; rows then go through PutCopyData and the copy ends with EndCopy.
    void BeginCopy(std::string_view copySql);
    /// Sends rows in COPY text format (tab-separated fields, "\N" for NULL, one row per line).
    void PutCopyData(std::string_view data);
    /// Ends the copy and raises when the server refused any of its rows.
    void EndCopy();

    /// The server process serving this connection.
    int BackendPid() const;
    /// After a lost connection (a restarted server, a dropped network): connects again and returns
    /// true, so the caller can restore its session settings; false when the connection is sound.
    /// Raises when the server cannot be reached.
    bool ReconnectIfLost();

    /// "name" with inner double quotes doubled: an identifier exactly as written.
    static std::string QuoteIdentifier(std::string_view name);
    /// 'text' with inner single quotes doubled (the server runs with standard_conforming_strings).
    static std::string QuoteLiteral(std::string_view text);
    /// A field of COPY text format: backslash, tab, line feed and carriage return escaped.
    static void AppendCopyField(std::string& line, std::string_view text);

  private:
    friend class PgRowStream;
    /// A query that streams its rows holds the connection; before anything else runs on it, the
    /// rest of its rows are read into that stream's buffer.
    void FinishActiveStream();
    [[noreturn]] void Fail(const std::string& what, pg_result* result);
    pg_result* CheckResult(pg_result* result, int expectedStatus, std::string_view sql);

    pg_conn* conn_ = nullptr;
    std::string connectionText_;
    PgRowStream* activeStream_ = nullptr;
};

/// Begins a transaction; commits on Commit(), rolls back if destroyed before.
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void Commit();

  private:
    PgConnection& connection_;
    bool done_ = false;
};

}  // namespace mivo
