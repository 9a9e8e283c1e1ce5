#pragma once

#include <functional>
#include <string>

#include "outputviewer/core/ViewerProgress.h"

namespace mivo {

class SqliteDatabase;

/// Hands the loaded output over to the result explorer: replaces table `VALUES` of the result
/// database by the temporary `Values` table (same columns, types and rows), stamps the latest
/// `Sys$DataVersion` row, and compacts the file. Running result explorers of the user are asked to
/// close first (after the user agreed), since they hold the database open; no process is ever
/// signalled. Messages go through the platform layer.
class TResultDatabaseExporter {
  public:
    /// Program name under which running result explorers listen for a close request.
    static constexpr const char* kStudioProcessName = "MivoStudio";
    /// How long running result explorers get to close before the export gives up.
    static constexpr int kDefaultCloseTimeoutMs = 10000;

    /// Fills area names into the attached result database (schema name given) inside the export's
    /// transaction; see TAreaNameFiller.
    using TAreaNameHook = std::function<void(SqliteDatabase& db, const std::string& schema)>;

    /// `tmpDb` is the loaded temporary database (it holds `Values`).
    TResultDatabaseExporter(SqliteDatabase& tmpDb, std::string resultDbFileName);

    /// Runs the whole export and ends with the "Ready exporting to MivoStudio!" notice when the data
    /// and the stamp were written (then true); a failure is shown as an error and gives false.
    bool Export(const std::string& versionStamp, TProgressUpdater& progress);

    /// Project + " : " + Case + " (" + file date + ")"
    static std::string VersionStamp(const std::string& project, const std::string& caseName,
                                    const std::string& fileDate);

    /// Compacts a database file into the file's name with "x" appended and renames that over the
    /// original; false on any failure (the original then stays as it was).
    static bool CompactDatabase(const std::string& fileName);
    /// Empty when the file is a result database (it exists and holds stored queries), otherwise the
    /// error to show. Raises when the file cannot be opened as a database.
    static std::string ResultDatabaseProblem(const std::string& fileName);

    void SetCloseTimeoutMs(int milliseconds) { closeTimeoutMs_ = milliseconds; }
    void SetAreaNameHook(TAreaNameHook hook) { areaNames_ = std::move(hook); }

  private:
    bool CloseRunningExplorers(TProgressUpdater& progress);
    bool DropValuesTable();
    SqliteDatabase& tmpDb_;
    std::string resultDbFileName_;
    int closeTimeoutMs_ = kDefaultCloseTimeoutMs;
    TAreaNameHook areaNames_;
};

}  // namespace mivo
