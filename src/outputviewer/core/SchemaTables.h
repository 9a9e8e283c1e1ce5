#pragma once

#include <string>
#include <vector>

namespace mivo {

class SqliteDatabase;

/// Whether the database attached as `schema` has the table (name compared without regard to case).
bool HasTable(SqliteDatabase& db, const std::string& schema, const std::string& table);
/// The column names of a table of the database attached as `schema`, in table order.
std::vector<std::string> TableColumns(SqliteDatabase& db, const std::string& schema,
                                      const std::string& table);

}  // namespace mivo
