#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outputviewer/core/AreaNames.h"
#include "outputviewer/core/ViewerProgress.h"

namespace mivo {

class SqliteDatabase;
class PgConnection;

/// Hands the loaded output over to a result database on a PostgreSQL server, which keeps many data
/// versions side by side: the rows go in as one named, stamped data version through COPY, inside one
/// transaction that touches no other version. Replacing a version of the same name must be asked
/// for; any failure (a refused row, a lost connection, a cancel) leaves the server as it was.
class TServerResultExporter {
  public:
    /// `tmpDb` is the loaded temporary database (it holds `Values`).
    TServerResultExporter(SqliteDatabase& tmpDb, std::string connectionText);

    /// Exports the rows as data version `name` stamped `versionStamp`; an existing version of that
    /// name is replaced when `replace` is set and refused otherwise. Returns the number of rows.
    /// Raises on any failure; the server is then unchanged.
    std::int64_t Export(const std::string& name, const std::string& versionStamp, bool replace,
                        TProgressUpdater& progress);

    /// Area names to add for the exported units that have none on the server yet.
    void SetAreaNames(std::vector<TAreaName> names) { areaNames_ = std::move(names); }
    /// Rows sent to the server per piece (tests make it small to fail half-way).
    void SetRowsPerPiece(std::int64_t rows) { rowsPerPiece_ = rows; }

  private:
    std::int64_t CopyRows(PgConnection& connection, const std::string& table, int sequenceNo,
                          TProgressUpdater& progress);
    void AddMissingColumns(PgConnection& connection, const std::vector<std::string>& columns);
    void AddAreaNames(PgConnection& connection);
    void RecordColumns(PgConnection& connection, int sequenceNo, const std::vector<std::string>& columns);
    void RecordAreaUnits(PgConnection& connection, const std::string& table, int sequenceNo,
                         const std::vector<std::string>& columns);

    SqliteDatabase& tmpDb_;
    std::string connectionText_;
    std::vector<TAreaName> areaNames_;
    std::int64_t rowsPerPiece_ = 20000;
};

}  // namespace mivo
