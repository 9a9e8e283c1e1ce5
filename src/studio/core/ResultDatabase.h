#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::studio {

/// The display name of one unit of an area level ("NUTS1", "DE1", "Baden-Württemberg").
struct TAreaAttribute {
    std::string Level;
    std::string Code;
    std::string Name;
};

/// The SQL that builds an empty result database (kept in data/studio/resultdb.sql).
const std::string& ResultDatabaseSql();

/// Creates the result database at `path` (replacing any file there): the stored queries, dimensions,
/// levels, indicator captions, the data version row, an empty VALUES table, and the area names given.
/// The file is built beside the target and renamed into place, so a failure leaves no half-built
/// database. Raises the database or file error naming the file.
void CreateResultDatabase(const std::string& path, const std::vector<TAreaAttribute>& areaAttributes = {});

/// The SQL that builds an empty result database on a PostgreSQL server (data/studio/
/// resultdb-postgresql.sql).
const std::string& ServerResultDatabaseSql();

/// Creates the result database on the PostgreSQL server named by `connectionText`, in the first
/// schema of its search path, in one transaction. A schema that holds a result database already is
/// left alone and raises.
void CreateServerResultDatabase(const std::string& connectionText);

/// One data version on a result server: its name, its stamp, when it was exported, its row count.
struct TDataVersionInfo {
    std::string Name;
    std::string Version;
    std::string ExportedAt;
    std::int64_t RowCount = 0;
};

}  // namespace mivo::studio
