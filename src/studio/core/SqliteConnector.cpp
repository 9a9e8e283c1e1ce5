/*
 * Opens an SQLite result file read-only and hands out data sets that run one query each as a
 * forward-only cursor over a prepared statement. The connector owns the database, and every data
 * set holds a reference to it, so data sets must not outlive the connector. A data set prepares
 * its statement only in Open and fetches the first row at once, so Eof is known right after Open.
 */
#include "studio/core/SqliteConnector.h"

#include <optional>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo::studio {

namespace {

class TSqliteDataSet : public TDataSet {
  public:
    TSqliteDataSet(SqliteDatabase& db, std::string sql) : db_(db), sql_(std::move(sql)) {}

    void Open() override {
        statement_.emplace(db_, sql_);
        // Step reports no row for an empty result, so such a data set is at its end right after
        // Open.
        eof_ = !statement_->Step();
    }
    bool Eof() const override { return eof_; }
    void Next() override {
        // Next at the end does nothing instead of stepping the statement further.
        if (!eof_)
            eof_ = !statement_->Step();
    }
    int FieldCount() const override { return statement_ ? statement_->ColumnCount() : 0; }
    std::string FieldName(int index) const override { return statement_->ColumnName(index); }
    int FindField(std::string_view name) const override {
        return statement_ ? statement_->FindColumn(name) : -1;
    }
    // At the end, and before Open, where eof_ starts true, field reads give NULL, "", 0 or 0.0
    // without touching the statement.
    bool IsNull(int index) const override { return eof_ || statement_->IsNull(index); }
    std::string AsString(int index) const override {
        return eof_ ? std::string() : statement_->GetText(index);
    }
    double AsFloat(int index) const override { return eof_ ? 0.0 : statement_->GetDouble(index); }
    std::int64_t AsInteger(int index) const override { return eof_ ? 0 : statement_->GetInt64(index); }
    const std::string& Sql() const override { return sql_; }

  private:
    SqliteDatabase& db_;
    std::string sql_;
    std::optional<SqliteStatement> statement_;
    bool eof_ = true;
};

}  // namespace

TSqliteConnector::TSqliteConnector(const std::string& databasePath) : TDataConnector(kCatalogueSql) {
    // Called from the constructor, the virtual call resolves to this class's Connect.
    Connect(databasePath);
}

TSqliteConnector::~TSqliteConnector() = default;

void TSqliteConnector::Connect(const std::string& databasePath) {
    // The name is set before the existence check, so the connector names the file even when
    // opening fails.
    SetConnectionName(databasePath);
    // SQLite would create a missing file even when asked to read; say plainly that it is not there.
    if (!FileExists(databasePath)) {
        throw ESqliteError(Format("Database file \"%s\" not found", {databasePath}), "file not found");
    }
    db_ = std::make_unique<SqliteDatabase>(databasePath, SqliteDatabase::OpenMode::ReadOnly);
}

std::unique_ptr<TDataSet> TSqliteConnector::CreateDataSet(const std::string& sql) {
    return std::make_unique<TSqliteDataSet>(*db_, sql);
}

}  // namespace mivo::studio
