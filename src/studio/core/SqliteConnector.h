#pragma once

#include <memory>
#include <string>

#include "studio/core/DataConnector.h"

namespace mivo {
class SqliteDatabase;
}

namespace mivo::studio {

/// The connector for a result database in an SQLite file. The file is opened read-only: the
/// explorer never writes its result database.
class TSqliteConnector : public TDataConnector {
  public:
    static constexpr const char* kCatalogueSql =
        "SELECT Identifier, ParamCount, SQL_Text FROM [SYS$CLIENTQUERIES]";

    /// Opens the file; a missing or unreadable file raises the database error naming it.
    explicit TSqliteConnector(const std::string& databasePath);
    ~TSqliteConnector() override;

  protected:
    void Connect(const std::string& databasePath) override;
    std::unique_ptr<TDataSet> CreateDataSet(const std::string& sql) override;

  private:
    std::unique_ptr<SqliteDatabase> db_;
};

}  // namespace mivo::studio
