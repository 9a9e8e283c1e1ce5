#pragma once

#include <memory>
#include <string>

#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

/// A query bound to one connection of the database component: set the SQL, open, read the current
/// row's fields by name, step with Next until Eof, close. Rows stream; nothing is buffered.
class TDbQuery {
  public:
    /// `db` may be null (connection not open): the query then refuses to open, giving
    /// `notConnectedReason` (which names the database at fault) after its own message.
    TDbQuery(SqliteDatabase* db, std::string databaseName, std::string notConnectedReason = {});

    void SetSql(std::string sql) { sql_ = std::move(sql); }
    const std::string& GetSql() const { return sql_; }

    /// Prepares the statement and moves to the first row.
    void Open();
    void Close();
    bool Active() const { return stmt_ != nullptr; }
    bool Eof() const { return eof_; }
    void Next();
    /// Number of rows the statement returns (counted by the engine, not by reading them here).
    int RecordCount();

    /// The current row. Field reads by name raise "Field '%s' not found" for an absent column.
    SqliteStatement& Fields();
    int FieldCount() { return Fields().ColumnCount(); }

    std::string FieldText(std::string_view name) { return Fields().GetText(name); }
    int FieldInt(std::string_view name) { return Fields().GetInt(name); }
    double FieldDouble(std::string_view name) { return Fields().GetDouble(name); }
    bool FieldBool(std::string_view name) { return Fields().GetBool(name); }
    TDateTime FieldDate(std::string_view name) { return Fields().GetDateTime(name); }
    bool FieldIsNull(std::string_view name) { return Fields().IsNull(name); }

    SqliteDatabase* Database() const { return db_; }

  private:
    SqliteDatabase* db_;
    std::string databaseName_;
    std::string notConnectedReason_;
    std::string sql_;
    std::unique_ptr<SqliteStatement> stmt_;
    bool eof_ = true;

    [[noreturn]] void NotConnected() const;
};

}  // namespace mivo
