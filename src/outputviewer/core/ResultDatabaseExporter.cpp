/*
 * Copies the temporary database's Values table into an existing result database by attaching that
 * file to the temporary connection, then compacts the result file. Export runs the steps in a
 * fixed order: it gets running MivoStudio instances to close, checks that the result file exists
 * and holds stored queries, and attaches it. In one transaction it then drops the old VALUES
 * table, recreates it from the temporary table's columns, copies the rows, registers indicators,
 * stamps the data version and runs the optional area-names hook. After the commit it detaches and
 * compacts. Any EMivoError is shown to the user and ends in false.
 */
#include "outputviewer/core/ResultDatabaseExporter.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/InstanceChannel.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ComparisonIndicators.h"
#include "outputviewer/core/SchemaTables.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

namespace {

// Schema name under which the result database is attached; every statement on it is qualified with
// this name.
const char* const kSchema = "resultdb";

/// Attaches the result database to the temporary database's connection for the life of the object.
class TAttachedResultDb {
  public:
    TAttachedResultDb(SqliteDatabase& db, const std::string& fileName) : db_(db) {
        db_.Execute("ATTACH DATABASE " + SqlQuote(fileName) + " AS " + kSchema + ";");
    }
    ~TAttachedResultDb() { Detach(); }
    void Detach() {
        if (!attached_)
            return;
        // The flag is cleared before the detach is tried, so an explicit Detach followed by the
        // destructor detaches only once, even if the first attempt failed.
        attached_ = false;
        try {
            db_.Execute(std::string("DETACH DATABASE ") + kSchema + ";");
        } catch (const EMivoError&) {
            // A failed detach leaves only an idle handle on the result file; nothing to tell the user.
        }
    }

  private:
    SqliteDatabase& db_;
    bool attached_ = true;
};

}  // namespace

TResultDatabaseExporter::TResultDatabaseExporter(SqliteDatabase& tmpDb, std::string resultDbFileName)
    : tmpDb_(tmpDb), resultDbFileName_(std::move(resultDbFileName)) {}

std::string TResultDatabaseExporter::VersionStamp(const std::string& project, const std::string& caseName,
                                                  const std::string& fileDate) {
    // VersionStamp("P", "C", "D") gives "P : C (D)".
    return project + " : " + caseName + " (" + fileDate + ")";
}

bool TResultDatabaseExporter::CloseRunningExplorers(TProgressUpdater& progress) {
    // With no live instance there is nothing to close, and the export goes on without asking.
    if (TInstanceChannel::LiveSockets(kStudioProcessName).empty())
        return true;
    if (GetPlatform().MessageDlg(
            "MivoStudio is running and has the result database open.\r\nClose MivoStudio and go on "
            "with the export?",
            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) {
        GetPlatform().ShowWarning("Nothing was exported: MivoStudio is still running.");
        return false;
    }
    progress.SetMainText("Closing existing MivoStudio Windows..");
    progress.SetSubText("Please wait..");
    TInstanceChannel::RequestClose(kStudioProcessName);
    if (!TInstanceChannel::WaitUntilClosed(kStudioProcessName, closeTimeoutMs_)) {
        progress.Hide();
        // Integer division: a timeout of 5500 ms is reported as 5 seconds.
        GetPlatform().ShowError(Format("MivoStudio did not close within %d seconds.",
                                       {static_cast<std::int64_t>(closeTimeoutMs_ / 1000)}) +
                                "\r\nClose it and export again; nothing was exported.");
        return false;
    }
    return true;
}

// Returns "" when the file is usable, or otherwise the message to show.
std::string TResultDatabaseExporter::ResultDatabaseProblem(const std::string& fileName) {
    if (!FileExists(fileName))
        return Format("The MivoStudio database \"%s\" does not exist.", {fileName}) +
               "\r\nCheck the entries MivoStudioDataFolder and MivoStudioDatabaseName of section [Setup] "
               "in Mivo2010.ini.";
    // Opened read-only, so the check itself never creates or changes the file.
    SqliteDatabase db(fileName, SqliteDatabase::OpenMode::ReadOnly);
    // Both a missing table and an empty one are rejected; a query that gives no value counts as
    // zero rows.
    if (!db.HasTableOrView("SYS$CLIENTQUERIES") ||
        db.QueryInt("SELECT COUNT(*) FROM [SYS$CLIENTQUERIES];").value_or(0) == 0)
        return Format(
            "\"%s\" is not a MivoStudio database: it holds no stored queries (table "
            "SYS$CLIENTQUERIES).",
            {fileName});
    return "";
}

bool TResultDatabaseExporter::CompactDatabase(const std::string& fileName) {
    // The copy is named by appending "x", so "r.db" becomes "r.dbx". A stale copy is removed first
    // because SQLite's VACUUM INTO refuses a target that already holds data.
    const std::string compacted = fileName + "x";
    std::error_code ec;
    std::filesystem::remove(compacted, ec);
    try {
        {
            // The inner block closes this connection before the copy is renamed over the file.
            SqliteDatabase db(fileName, SqliteDatabase::OpenMode::ReadWrite);
            db.Execute("VACUUM INTO " + SqlQuote(compacted) + ";");
        }
        // Synced, then renamed over the old file: there is never a moment without it.
        TFileSetCommit file;
        file.Add(fileName, compacted);
        file.Commit();
        return true;
    } catch (const EMivoError&) {
        // On failure, the partial copy is removed and the original file stays as it was.
        std::filesystem::remove(compacted, ec);
        return false;
    }
}

// Returns true only when a table was dropped. Errors are shown here and not raised, so they do not
// reach Export's catch.
bool TResultDatabaseExporter::DropValuesTable() {
    try {
        bool present = false;
        auto query = tmpDb_.Prepare(std::string("SELECT name FROM ") + kSchema +
                                    ".sqlite_master WHERE type = 'table';");
        // Names are compared case-insensitively, so a table stored as "Values" or "VALUES" is
        // found either way; the query is stepped to its end.
        while (query.Step())
            present = present || SameText(query.GetText(0), "VALUES");
        if (!present)
            return false;
        tmpDb_.Execute(std::string("DROP TABLE ") + kSchema + ".[VALUES];");
        return true;
    } catch (const EMivoError& e) {
        GetPlatform().ShowError(std::string("An error occurred while removing table from database.\r\n") +
                                e.what());
        return false;
    }
}

bool TResultDatabaseExporter::Export(const std::string& versionStamp, TProgressUpdater& progress) {
    if (!CloseRunningExplorers(progress))
        return false;
    progress.SetMainText("Exporting to MivoStudio");
    progress.SetSubText("Please wait..");

    bool exported = false;
    try {
        progress.SetCaption("Exporting to MivoStudio");
        progress.SetSubText("Removing old values..");
        // Attaching would create a missing file: a mistyped path must not become an empty database.
        const std::string problem = ResultDatabaseProblem(resultDbFileName_);
        if (!problem.empty()) {
            progress.Hide();
            GetPlatform().ShowError(problem);
            return false;
        }
        // Attached only after the check passes; on an exception the destructor detaches.
        TAttachedResultDb attached(tmpDb_, resultDbFileName_);
        {
            // Drop, copy and stamp are one transaction: a failure leaves the previous data in place.
            SqliteTransaction transaction(tmpDb_);
            DropValuesTable();

            progress.SetSubText("Inserting new values..");
            // The result table is built from the columns of main.Values, so the INSERT … SELECT *
            // below copies the columns in the same order.
            const auto definition =
                TValuesTableDefinition::FromColumnNames(TableColumns(tmpDb_, "main", "Values"));
            if (definition.Empty())
                throw EMivoError("The temporary database holds no table Values");
            tmpDb_.Execute(definition.CreateStatement("VALUES", kSchema));
            tmpDb_.Execute(std::string("INSERT INTO ") + kSchema + ".[VALUES] SELECT * FROM main.[Values];");
            RegisterComparisonIndicators(tmpDb_, kSchema);

            // The stamp needs a row to land in: a database without one gets its first.
            tmpDb_.Execute(std::string("CREATE TABLE IF NOT EXISTS ") + kSchema +
                           ".[Sys$DataVersion] ([sequenceno] INTEGER, [version] TEXT(255));");
            // Only the row with the highest sequenceno is updated. When the table has no rows, no
            // row matches, Changes() is 0, and a first row with sequenceno 1 is inserted instead.
            auto update = tmpDb_.Prepare(std::string("UPDATE ") + kSchema +
                                         ".[Sys$DataVersion] SET version = ? WHERE sequenceno = (SELECT "
                                         "MAX(sequenceno) FROM " +
                                         kSchema + ".[Sys$DataVersion]);");
            update.Bind(1, versionStamp);
            update.Execute();
            if (tmpDb_.Changes() == 0) {
                auto insert = tmpDb_.Prepare(std::string("INSERT INTO ") + kSchema +
                                             ".[Sys$DataVersion] ([sequenceno], [version]) VALUES (1, ?);");
                insert.Bind(1, versionStamp);
                insert.Execute();
            }
            // An optional hook, run inside the same transaction and given the attached schema's
            // name.
            if (areaNames_)
                areaNames_(tmpDb_, kSchema);
            transaction.Commit();
        }
        // Detached before compaction, which opens the file on its own connection and renames a new
        // file over it.
        attached.Detach();
        // Set only after the commit, so a failed compaction gives a warning while the export still
        // counts as done.
        exported = true;

        progress.SetSubText("Cleaning up and compacting database..");
        if (!CompactDatabase(resultDbFileName_))
            GetPlatform().ShowWarning(
                "Could not clean up/repair the MivoStudio adatabase.\r\nPlease close any other programs "
                "using this "
                "database (including MivoStudio)");
    } catch (const EMivoError& e) {
        GetPlatform().ShowError(std::string("An error occurred while exporting to the MivoStudio db\r\n") +
                                e.what());
    }
    progress.Hide();
    // Only an export that wrote the data says so; a failure has been shown as an error.
    if (exported)
        GetPlatform().ShowMessage("Ready exporting to MivoStudio!\n\rFile: " + resultDbFileName_);
    return exported;
}

}  // namespace mivo
