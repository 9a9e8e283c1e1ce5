#pragma once

#include <string>

#include "outputviewer/core/ViewerProgress.h"

namespace mivo {

class SqliteDatabase;

/// Hands the loaded output over to the result explorer: replaces table `VALUES` of the result
/// database by the temporary `Values` table (same columns, types and rows), stamps the latest
/// `Sys$DataVersion` row, and compacts the file. Running result explorers are ended first, since
/// they hold the database open. Messages go through the platform layer.
class TResultDatabaseExporter {
  public:
    /// Executable name of running result explorers (compared without regard to case).
    static constexpr const char* kStudioProcessName = "MivoStudio";

    /// `tmpDb` is the loaded temporary database (it holds `Values`).
    TResultDatabaseExporter(SqliteDatabase& tmpDb, std::string resultDbFileName);

    /// Runs the whole export and ends with the "Ready exporting to MivoStudio!" notice, also after an
    /// error (which is shown first). Returns true when the data and the stamp were written.
    bool Export(const std::string& versionStamp, TProgressUpdater& progress);

    /// Project + " : " + Case + " (" + file date + ")"
    static std::string VersionStamp(const std::string& project, const std::string& caseName,
                                    const std::string& fileDate);

    /// Compacts a database file into the file's name with "x" appended and renames that over the
    /// original; false on any failure (the original then stays as it was).
    static bool CompactDatabase(const std::string& fileName);
    /// True when a process of that executable name runs.
    static bool IsProgramRunning(const std::string& exeName);
    /// Ends every process of that executable name by force; true when the last one was ended.
    static bool EndProgram(const std::string& exeName);

  private:
    bool DropValuesTable();
    SqliteDatabase& tmpDb_;
    std::string resultDbFileName_;
};

}  // namespace mivo
