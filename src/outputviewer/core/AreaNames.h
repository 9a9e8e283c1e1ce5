#pragma once

#include <string>
#include <vector>

namespace mivo {

class SqliteDatabase;

/// The display name of one unit of an area level ("NUTS1", "NL3", "Utrecht").
struct TAreaName {
    std::string Level;
    std::string Code;
    std::string Name;
};

/// Gives the result database attached as `schema` a name for every exported unit of the levels in
/// `names` that has none yet in its AREA_ATTRIBUTES table: only codes found in the exported VALUES
/// are added, names already there are kept. A database without that table is left alone.
void FillAreaNames(SqliteDatabase& db, const std::string& schema, const std::vector<TAreaName>& names);

}  // namespace mivo
