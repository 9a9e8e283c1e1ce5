/*
 * Reads a schema's catalog to tell whether a table exists and which columns it has, in declaration
 * order.
 */
#include "outputviewer/core/SchemaTables.h"

#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

bool HasTable(SqliteDatabase& db, const std::string& schema, const std::string& table) {
    auto query = db.Prepare("SELECT COUNT(*) FROM " + schema +
                            ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE;");
    query.Bind(1, table);
    return query.Step() && query.GetInt64(0) > 0;
}

std::vector<std::string> TableColumns(SqliteDatabase& db, const std::string& schema,
                                      const std::string& table) {
    std::vector<std::string> names;
    auto query = db.Prepare("SELECT name FROM " + schema + ".pragma_table_info(?) ORDER BY cid;");
    query.Bind(1, table);
    while (query.Step())
        names.push_back(query.GetText(0));
    return names;
}

}  // namespace mivo
