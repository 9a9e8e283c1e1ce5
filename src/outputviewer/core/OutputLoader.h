#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outputviewer/core/OutputMetaData.h"
#include "outputviewer/core/ViewerProgress.h"

namespace mivo {

class SqliteDatabase;

/// How a load ended.
enum class TLoadOutcome {
    Loaded,     ///< the temporary database holds the file's rows and metadata
    Missing,    ///< the output file does not exist (Message: the error to show)
    Invalid,    ///< blank header or no Compound column (Message: the warning to show)
    Failed,     ///< defining, importing or opening the tables failed (Message: the error to show)
    Cancelled,  ///< the progress sink asked to stop; nothing is shown
};

/// What a load found out; the viewer state takes it over.
struct TLoadResult {
    TLoadOutcome Outcome = TLoadOutcome::Failed;
    std::string Message;
    std::string FileDate;  ///< modification date-time text of the output file
    std::int64_t FileSize = 0;
    TOutputMetaData MetaData;
    bool MetaDataFileFound = false;
    std::int64_t RecordCount = 0;
    std::vector<std::string> FieldNames;
    /// Loaded, but incomplete: the file ends inside a row, or a stopped run wrote it. Each is a
    /// warning the user must see next to the loaded rows.
    std::vector<std::string> Warnings;
    /// One of those warnings holds: the rows are not the whole case.
    bool Incomplete = false;
};

/// Messages a load passes on while it runs.
struct TLoadCallbacks {
    /// A warning the user sees, and the load goes on (missing metadata file, undeletable database).
    std::function<void(const std::string&)> Warning;
    /// A line for the debug log.
    std::function<void(const std::string&)> DebugLog;
};

/// Loads an output file into the temporary database: recreates the database, defines `Values` from
/// the header line, streams every row into it inside one transaction with one prepared insert, and
/// writes the `MetaData` row. Memory does not grow with the number of rows.
class TOutputLoader {
  public:
    /// `separator` is the field separator of the output file; numbers are read with the locale's
    /// decimal separator `decimalSeparator`.
    TOutputLoader(std::string tmpDbFileName, char separator, char decimalSeparator);

    /// Loads `outputFileName`. `db` is closed first and afterwards holds the connection to the new
    /// temporary database (also when the file was rejected). Errors reading the metadata file,
    /// creating the database or reading the header line are raised, not returned.
    TLoadResult Load(const std::string& outputFileName, std::unique_ptr<SqliteDatabase>& db,
                     TProgressUpdater& progress, const TLoadCallbacks& callbacks = {});

    /// File date and size as the viewer shows them; the date as "yyyy-mm-dd hh:nn:ss" local time.
    static std::string FileDateText(const std::string& fileName);

    /// The combined import error: "There is a problem importing Mivo Output file ..." with the
    /// separator and the reason.
    static std::string ImportErrorMessage(const std::string& outputFileName, char separator,
                                          const std::string& reason);

    /// The warning for a file that ends inside a row: the cut row starting on `line` is not loaded.
    static std::string CutFileWarning(const std::string& outputFileName, std::int64_t line,
                                      std::int64_t rowsLoaded);
    /// A run that was stopped keeps its rows under a name ending in "_aborted", and its metadata file
    /// says so ([RunState] Aborted=True, with the rows written and the last region); such a file
    /// holds only part of the case.
    static bool IsAbortedRunFile(const std::string& outputFileName);
    static std::string AbortedRunWarning(const std::string& outputFileName);

    /// Number of rows imported between two progress updates (and cancel checks).
    static constexpr std::int64_t kRowsPerProgressStep = 8192;

  private:
    void RecreateDatabase(std::unique_ptr<SqliteDatabase>& db, const TLoadCallbacks& callbacks);
    std::string tmpDbFileName_;
    char separator_;
    char decimalSeparator_;
};

}  // namespace mivo
