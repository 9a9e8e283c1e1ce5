#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/DateTime.h"
#include "common/Error.h"

// The one wrapper around SQLite; sqlite3.h stays inside this target's sources.
struct sqlite3;
struct sqlite3_stmt;

namespace mivo {

/// A database failure; the message names the database file and, where there is one, the statement.
class ESqliteError : public EMivoError {
  public:
    ESqliteError(const std::string& message, std::string engineMessage)
        : EMivoError(message), engineMessage_(std::move(engineMessage)) {}
    /// The engine's own text ("file is not a database", "no such column: X").
    const std::string& EngineMessage() const { return engineMessage_; }

  private:
    std::string engineMessage_;
};

class SqliteDatabase;

/// How a value is stored in a row: SQLite keeps the value's own type, whatever the column declares
/// (a text such as '1,5' stays a text in a REAL column).
enum class SqliteValueType { Integer, Float, Text, Blob, Null };

/// A prepared statement. Bind parameters (1-based), Step through rows, read columns by index or by
/// name (names matched without regard to case).
class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view value);
    SqliteStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    SqliteStatement& Bind(int index, const std::string& value) {
        return Bind(index, std::string_view(value));
    }
    SqliteStatement& BindNull(int index);

    /// Advances to the next row; false when there are no more rows.
    bool Step();
    /// Runs a statement that returns no rows.
    void Execute();
    /// Ready to run again with new bindings.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int index) const;
    /// Declared type of the column in its table ("" for expressions).
    std::string ColumnDeclaredType(int index) const;
    /// 0-based index of a column by name ignoring case; -1 when absent.
    int FindColumn(std::string_view name) const;
    /// Like FindColumn, but raises ESqliteError "Field '%s' not found" when absent.
    int ColumnIndex(std::string_view name) const;

    bool IsNull(int index) const;
    /// The stored type of the value in the current row.
    SqliteValueType ValueType(int index) const;
    /// Text of the value; NULL gives "".
    std::string GetText(int index) const;
    /// NULL gives 0; a text is converted as SQLite converts it (its leading number: '7 apples' is 7).
    /// Readers that must not guess judge the value by ValueType first.
    std::int64_t GetInt64(int index) const;
    int GetInt(int index) const { return static_cast<int>(GetInt64(index)); }
    double GetDouble(int index) const;
    /// Non-zero numbers, and the texts "true", "yes", "-1", "1" (any case) are true.
    bool GetBool(int index) const;
    /// A text "yyyy-mm-dd[ hh:nn:ss]" or a number of days since 30 December 1899; NULL gives 0.
    TDateTime GetDateTime(int index) const;

    std::string GetText(std::string_view name) const { return GetText(ColumnIndex(name)); }
    std::int64_t GetInt64(std::string_view name) const { return GetInt64(ColumnIndex(name)); }
    int GetInt(std::string_view name) const { return GetInt(ColumnIndex(name)); }
    double GetDouble(std::string_view name) const { return GetDouble(ColumnIndex(name)); }
    bool GetBool(std::string_view name) const { return GetBool(ColumnIndex(name)); }
    TDateTime GetDateTime(std::string_view name) const { return GetDateTime(ColumnIndex(name)); }
    bool IsNull(std::string_view name) const { return IsNull(ColumnIndex(name)); }

    const std::string& Sql() const { return sql_; }

  private:
    [[noreturn]] void Fail(const std::string& what) const;
    int SearchColumn(std::string_view name) const;

    // Columns are looked up by name for every field of every row: the answers are kept per name as
    // the caller spells it (the names of a statement do not change).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> columnIndex_;

    SqliteDatabase* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

/// One connection to a database file.
class SqliteDatabase {
  public:
    enum class OpenMode { ReadOnly, ReadWrite, Create };

    /// Opens the file; raises ESqliteError naming the file when it does not open or is no database.
    SqliteDatabase(const std::string& fileName, OpenMode mode);
    /// A private in-memory database.
    static std::unique_ptr<SqliteDatabase> InMemory();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& FileName() const { return fileName_; }
    /// Runs one or more statements that return no rows.
    void Execute(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(*this, sql); }
    /// First column of the first row, or nullopt when there is no row or it is NULL.
    std::optional<std::string> QueryText(std::string_view sql);
    std::optional<std::int64_t> QueryInt(std::string_view sql);

    std::vector<std::string> TableNames();
    std::vector<std::string> ViewNames();
    /// A table or view of that name exists (ignoring case).
    bool HasTableOrView(std::string_view name);
    std::int64_t LastInsertRowId() const;
    int Changes() const;

    void BeginTransaction();
    void Commit();
    void Rollback();

    sqlite3* Handle() const { return db_; }
    /// Text of the last error of this connection.
    std::string LastError() const;

  private:
    SqliteDatabase() = default;
    std::string fileName_;
    sqlite3* db_ = nullptr;
};

/// Begins a transaction; commits on Commit(), rolls back if destroyed before.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    void Commit();

  private:
    SqliteDatabase& db_;
    bool done_ = false;
};

}  // namespace mivo
