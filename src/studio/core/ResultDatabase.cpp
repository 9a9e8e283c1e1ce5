/*
 * Builds an empty result database, either as a SQLite file or as tables on a PostgreSQL server.
 * The file is written under a ".building" name, filled in one transaction, closed and then renamed
 * onto the target; any failure removes the partial file and raises again.
 */
#include "studio/core/ResultDatabase.h"

#include <filesystem>

#include "common/Error.h"
#include "common/Format.h"
#include "common/postgres/PgConnection.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo::studio {

void CreateResultDatabase(const std::string& path, const std::vector<TAreaAttribute>& areaAttributes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    // Errors from folder creation land in ec and are not raised here.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    const std::string building = path + ".building";
    // A leftover ".building" file from an earlier attempt is removed, so the build starts without
    // it.
    fs::remove(building, ec);
    try {
        {
            SqliteDatabase db(building, SqliteDatabase::OpenMode::Create);
            SqliteTransaction transaction(db);
            db.Execute(ResultDatabaseSql());
            auto insert = db.Prepare(
                "INSERT OR REPLACE INTO [AREA_ATTRIBUTES] (LEVEL_NAME, CODE, NAME) VALUES (?, ?, ?)");
            for (const auto& attribute : areaAttributes) {
                insert.Bind(1, attribute.Level).Bind(2, attribute.Code).Bind(3, attribute.Name);
                insert.Execute();
                insert.Reset();
            }
            transaction.Commit();
        }
        // The inner scope has closed the database by now, so the file is complete when it is
        // renamed.
        fs::rename(building, target, ec);
        if (ec)
            throw EFileError(Format("Cannot write the result database \"%s\": %s", {path, ec.message()}));
    } catch (...) {
        fs::remove(building, ec);
        throw;
    }
}

void CreateServerResultDatabase(const std::string& connectionText) {
    PgConnection connection(connectionText);
    // to_regclass yields NULL when the table is not found on the search path, so a value here
    // means a result database is already there, and nothing is run.
    if (connection.QueryText("SELECT to_regclass('\"SYS$CLIENTQUERIES\"')::text").has_value())
        throw EMivoError(
            Format("The result server \"%s\" holds a result database already (table "
                   "SYS$CLIENTQUERIES); nothing was changed.",
                   {connectionText}));
    PgTransaction transaction(connection);
    connection.Execute(ServerResultDatabaseSql());
    transaction.Commit();
}

}  // namespace mivo::studio
