#pragma once

#include <memory>
#include <string>

#include "studio/core/DataConnector.h"

namespace mivo {
class PgConnection;
}

namespace mivo::studio {

/// The connector for a result database on a PostgreSQL server, which holds many data versions side
/// by side. A connection reads one of them: the one named when connecting, else the latest export.
/// Credentials come only from libpq's own password and service files and environment.
class TPostgresConnector : public TDataConnector {
  public:
    static constexpr const char* kCatalogueSql =
        "SELECT identifier, paramcount, sql_text FROM \"SYS$CLIENTQUERIES\"";

    /// Connects to the server; a refused or failed connection raises the server's error naming it.
    TPostgresConnector(const std::string& connectionText, const std::string& dataVersion);
    ~TPostgresConnector() override;

    /// Reads the data version of that name from now on ("" = the latest export).
    void SetDataVersion(const std::string& dataVersion);
    const std::string& DataVersion() const { return dataVersion_; }

  protected:
    void Connect(const std::string& connectionText) override;
    std::unique_ptr<TDataSet> CreateDataSet(const std::string& sql) override;

  private:
    std::unique_ptr<PgConnection> connection_;
    std::string dataVersion_;
};

}  // namespace mivo::studio
