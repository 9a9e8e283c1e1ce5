/*
 * Adds area names to an exported database, but only for area codes that occur in the exported
 * values. For each level that is a real column of the VALUES table, its distinct codes are
 * gathered once. Names for those codes are then inserted into AREA_ATTRIBUTES unless the pair of
 * level and code is already there. Levels match without regard to case and codes match exactly.
 * Nothing happens when the list is empty or either table is missing.
 */
#include "outputviewer/core/AreaNames.h"

#include <map>
#include <set>

#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/SchemaTables.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

void FillAreaNames(SqliteDatabase& db, const std::string& schema, const std::vector<TAreaName>& names) {
    if (names.empty() || !HasTable(db, schema, "AREA_ATTRIBUTES") || !HasTable(db, schema, "VALUES"))
        return;
    std::set<std::string> columns;
    for (const std::string& column : TableColumns(db, schema, "VALUES"))
        columns.insert(LowerCase(column));
    // One pass over the exported rows per level: the codes that need a name.
    std::map<std::string, std::set<std::string>> exportedCodes;
    for (const TAreaName& area : names) {
        const std::string level = LowerCase(area.Level);
        // The level is a column name: only one of the exported table's own columns may go in.
        if (exportedCodes.contains(level) || !columns.contains(level))
            continue;
        auto& codes = exportedCodes[level];
        auto query = db.Prepare("SELECT DISTINCT " + QuoteIdentifier(area.Level) + " FROM " + schema +
                                ".[VALUES] WHERE " + QuoteIdentifier(area.Level) + " IS NOT NULL;");
        while (query.Step())
            codes.insert(query.GetText(0));
    }
    auto insert =
        db.Prepare("INSERT INTO " + schema +
                   ".[AREA_ATTRIBUTES] (LEVEL_NAME, CODE, NAME) SELECT ?1, ?2, ?3 WHERE NOT EXISTS "
                   "(SELECT 1 FROM " +
                   schema + ".[AREA_ATTRIBUTES] WHERE LEVEL_NAME = ?1 COLLATE NOCASE AND CODE = ?2);");
    // Example: {"Province", "NH", name} is inserted only when VALUES has a PROVINCE column holding
    // "NH" and no row for province/NH exists. Entries with an empty name are skipped.
    for (const TAreaName& area : names) {
        const auto codes = exportedCodes.find(LowerCase(area.Level));
        if (area.Name.empty() || codes == exportedCodes.end() || !codes->second.contains(area.Code))
            continue;
        // The statement is reset before it is bound again, so each entry runs as its own insert.
        insert.Reset();
        insert.Bind(1, area.Level).Bind(2, area.Code).Bind(3, area.Name);
        insert.Execute();
    }
}

}  // namespace mivo
