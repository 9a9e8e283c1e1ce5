#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outputviewer/core/AreaNames.h"
#include "outputviewer/core/CompoundReport.h"
#include "outputviewer/core/OutputLoader.h"
#include "outputviewer/core/OutputMetaData.h"
#include "outputviewer/core/ViewerPaths.h"
#include "outputviewer/core/ViewerProgress.h"

namespace mivo {

class SqliteDatabase;

/// The output viewer without its windows: paths, the current output file, the loaded temporary
/// database with its metadata, the compound reports and the export to the result explorer. The
/// desktop program and `mivo` drive the same object; every dialog goes through the platform layer
/// (GetPlatform()), every long job reports to an optional IViewerProgress.
class TViewerSession {
  public:
    /// Chooses where a file goes: gets the proposed name, returns the chosen one or nothing when the
    /// user cancels.
    using TFileNameChooser = std::function<std::optional<std::string>(const std::string& proposedName)>;

    /// `separator` is the field separator of output files; numbers are read with `decimalSeparator`.
    TViewerSession(TViewerPaths paths, bool debugMode, char separator, char decimalSeparator);
    ~TViewerSession();
    TViewerSession(const TViewerSession&) = delete;
    TViewerSession& operator=(const TViewerSession&) = delete;

    /// Start-up: paths of the program folder's Mivo2010.ini, the locale's separators, debug mode
    /// when an argument equals "DEBUG" (any case), and the last output file as the current one.
    static std::unique_ptr<TViewerSession> Start(const std::string& programFolder,
                                                 const std::vector<std::string>& arguments);

    // --- state ---
    const TViewerPaths& Paths() const { return paths_; }
    bool DebugMode() const { return debugMode_; }
    char Separator() const { return separator_; }
    const std::string& CurrentOutputFile() const { return currentOutputFile_; }
    void SetCurrentOutputFile(const std::string& fileName) { currentOutputFile_ = fileName; }
    /// "Open Last Output" is offered only when a last output file was found at start.
    bool LastOutputFound() const { return lastOutputFound_; }
    /// The temporary database is connected and holds the loaded `Values` table.
    bool IsLoaded() const { return loaded_; }
    const TOutputMetaData& MetaData() const { return metaData_; }
    const std::string& FileDate() const { return fileDate_; }
    std::int64_t FileSize() const { return fileSize_; }
    std::int64_t RecordCount() const { return loaded_ ? recordCount_ : 0; }
    int FieldCount() const { return loaded_ ? static_cast<int>(fieldNames_.size()) : 0; }
    /// Field names of `Values` in table order (the table view's columns and the jump list).
    const std::vector<std::string>& FieldNames() const { return fieldNames_; }
    /// The open temporary database, nullptr when none (the table view opens its own reader on
    /// Paths().TmpDbFileName).
    SqliteDatabase* Database() const { return db_.get(); }

    // --- debug log ---
    const std::vector<std::string>& LogLines() const { return log_; }
    /// Called for every new log line (the desktop program's log page).
    void SetLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }

    // --- loading ---
    /// "Open Last Output": loads the current output file when it exists, otherwise clears the
    /// metadata and sets FileInfoText to the not-found text. True when loaded.
    bool OpenLastOutput(IViewerProgress* progress = nullptr);
    /// Makes `fileName` the current output file and loads it; messages are shown through the
    /// platform. Errors reading the metadata file, creating the database or reading the header are
    /// raised. Returns how the load ended.
    TLoadOutcome LoadOutputFile(const std::string& fileName, IViewerProgress* progress = nullptr);
    /// Debug mode: reopens the temporary database left by the last load (metadata and compound
    /// list untouched). False when there is none.
    bool LoadLastImportedDb();

    // --- texts of the main window ---
    /// "<file> - MIVOOutputViewer [version: 1.0.0 - 1]" or "no file selected - ...".
    std::string WindowCaption() const;
    /// "%d records, %d fields" after a load; the not-found text after a failed "Open Last Output".
    const std::string& FileInfoText() const { return fileInfoText_; }
    /// "%d of %d records, %d fields" for a filtered table.
    static std::string RecordCounterText(std::int64_t shown, std::int64_t total, int fields);
    /// The lines of the metadata panel ("No information to display; ..." before any load).
    std::vector<std::string> MetaDataPanelLines() const;
    /// "#.## KB" and so on, as the metadata panel shows the file size.
    static std::string FileSizeText(std::int64_t bytes);

    // --- report ---
    /// "Report View": true when the temporary database is connected; otherwise informs the user.
    bool CanShowReport() const;
    /// The compounds with rows in the start or end year (empty when nothing is loaded).
    const std::vector<std::string>& CompoundList() const { return compounds_; }
    /// Builds the report of one compound (ESqliteError when its queries fail).
    TCompoundReport BuildReport(const std::string& compound);
    TReportGrid BuildReportGrid(const std::string& compound);
    /// "report_<Project>_<Case>-<compound>.xlsx", or "...-all_compounds.xlsx" for an empty compound.
    std::string ProposedReportFileName(const std::string& compound) const;
    /// "Save Report": warns when no compound is chosen, asks for the file name (cancel saves
    /// nothing), writes the workbook and offers to open it. True when saved.
    bool SaveReport(const std::string& compound, const TFileNameChooser& chooseFile,
                    IViewerProgress* progress = nullptr);
    /// "Save Report for All Compounds": one worksheet per compound in compound-list order.
    bool SaveReportForAllCompounds(const TFileNameChooser& chooseFile, IViewerProgress* progress = nullptr);
    /// Writes the reports of the given compounds into one workbook without asking anything; shows
    /// the save error and returns false when it cannot be written.
    bool WriteReportWorkbook(const std::vector<std::string>& compounds, const std::string& fileName);
    /// The installed spreadsheet program ("Office Version Not Found" when none is on the PATH).
    static std::string OfficeVersionText();

    // --- export to the result explorer ---
    /// Where the names of the exported countries and regions come from (the installation's maps,
    /// read by the program that drives the session); none by default.
    void SetAreaNameSource(std::function<std::vector<TAreaName>()> source) {
        areaNameSource_ = std::move(source);
    }
    /// "Save to MivoStudio": into the result database file, or, when the result database is a
    /// server's connection text, as one data version on that server. True when the rows and the
    /// stamp were written.
    bool SaveToMivoStudio(IViewerProgress* progress = nullptr);
    /// For an export to a result server: the data version's name ("" = Project + " : " + Case) and
    /// whether a version of that name is replaced (otherwise the export refuses it).
    void SetServerDataVersion(const std::string& name, bool replace) {
        serverDataVersion_ = name;
        replaceServerDataVersion_ = replace;
    }
    /// Lets the next exports store an incomplete file (a stopped run's, or one cut inside a row); its
    /// data version's name and stamp then say "incomplete". Without it such a file is refused.
    void SetAllowIncomplete(bool allow) { allowIncomplete_ = allow; }
    /// Whether the loaded file is incomplete.
    bool Incomplete() const { return loaded_ && incomplete_; }
    /// The name the next export to a result server gives its data version.
    std::string ServerDataVersionName() const;
    /// Whether the result database is a result server.
    bool ExportsToServer() const;
    /// Exports to the result server of that connection text ("postgresql://host/db") as the data
    /// version set by SetServerDataVersion. True when the rows and the stamp were written.
    bool SaveToResultServer(const std::string& server, IViewerProgress* progress = nullptr);
    /// "Start MivoStudio": offers the export when rows are loaded, then starts the result explorer.
    void StartMivoStudio(IViewerProgress* progress = nullptr);
    /// The stamp written into Sys$DataVersion for the loaded file.
    std::string VersionStamp() const;

    // --- tools menu ---
    void OpenOutputFolder() const;
    void OpenCsvInAssociatedApplication() const;

  private:
    void Log(const std::string& line);
    void ClearLoadedState();
    bool AskToOpen(const std::string& fileName, TProgressUpdater& progress);
    bool ExportToServer(const std::string& server, TProgressUpdater& progress);
    /// Tells the user and returns true when the loaded file is incomplete and that is not allowed.
    bool RefuseIncompleteExport() const;
    TCompoundReportBuilder& Reports();

    TViewerPaths paths_;
    bool debugMode_;
    char separator_;
    char decimalSeparator_;
    std::string currentOutputFile_;
    bool lastOutputFound_ = false;

    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<TCompoundReportBuilder> reports_;
    bool loaded_ = false;
    bool incomplete_ = false;
    bool allowIncomplete_ = false;
    TOutputMetaData metaData_;
    std::vector<std::string> panelLines_;
    std::string captionFile_;
    std::string fileDate_;
    std::int64_t fileSize_ = 0;
    std::int64_t recordCount_ = 0;
    std::vector<std::string> fieldNames_;
    std::vector<std::string> compounds_;
    std::string fileInfoText_;

    std::vector<std::string> log_;
    std::function<void(const std::string&)> logSink_;
    std::function<std::vector<TAreaName>()> areaNameSource_;
    std::string serverDataVersion_;
    bool replaceServerDataVersion_ = false;
};

}  // namespace mivo
