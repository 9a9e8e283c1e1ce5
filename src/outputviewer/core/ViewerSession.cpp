/*
 * Drives the output viewer's work without any window. Start builds a session from the program
 * folder and its arguments. LoadOutputFile imports an output csv into the temporary SQLite
 * database held in db_, and the report, save and export methods then read that database. A load
 * fills loaded_, incomplete_, recordCount_, fieldNames_ and compounds_; ClearLoadedState empties
 * these again, while the metadata, file date and size keep their last values. Every message goes
 * through GetPlatform(), and every long job reports through a TProgressUpdater around the caller's
 * optional IViewerProgress, which hides the window when it leaves scope.
 */
#include "outputviewer/core/ViewerSession.h"

#include <algorithm>
#include <cstdlib>

#include "common/postgres/PgConnection.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/Locale.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "common/Version.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ReportWorkbookExporter.h"
#include "outputviewer/core/ResultDatabaseExporter.h"
#include "outputviewer/core/ServerResultExporter.h"

namespace mivo {

namespace {
// Shown in the window caption before any load and after Open Last Output finds no file.
const char* const kNoFileSelected = "no file selected";
}

// The panel starts with one hint line and the caption with the no-file text; both stay until a
// load succeeds or Open Last Output fails.
TViewerSession::TViewerSession(TViewerPaths paths, bool debugMode, char separator, char decimalSeparator)
    : paths_(std::move(paths)),
      debugMode_(debugMode),
      separator_(separator),
      decimalSeparator_(decimalSeparator),
      panelLines_{"No information to display; open a Mivo Output File first!"},
      captionFile_(kNoFileSelected) {}

TViewerSession::~TViewerSession() = default;

std::unique_ptr<TViewerSession> TViewerSession::Start(const std::string& programFolder,
                                                      const std::vector<std::string>& arguments) {
    // Any argument equal to DEBUG in any case turns debug mode on; e.g. {"out.csv", "debug"} gives
    // true.
    bool debug = false;
    for (const auto& argument : arguments)
        debug = debug || SameText(argument, "DEBUG");
    const auto& separators = GetLocaleSeparators();
    auto session = std::make_unique<TViewerSession>(ResolveViewerPaths(programFolder), debug, separators.List,
                                                    separators.Decimal);
    // The session's own Log receives the search's lines. They are kept only in debug mode, which
    // the constructor has already set, so the search must run after the session exists.
    session->currentOutputFile_ = FindLastOutputFile(session->paths_.SessionIniFileName,
                                                     [&](const std::string& line) { session->Log(line); });
    // Set once at start: later loads change currentOutputFile_ but never this flag.
    session->lastOutputFound_ = !session->currentOutputFile_.empty();
    for (const auto& line : session->paths_.DebugLines())
        session->Log(line);
    session->Log("CurrentCSVFileName: " + session->currentOutputFile_);
    return session;
}

// Outside debug mode a line is dropped entirely, so neither log_ nor the sink sees it; in debug
// mode it is stored first and then passed to the sink when one is set.
void TViewerSession::Log(const std::string& line) {
    if (!debugMode_)
        return;
    log_.push_back(line);
    if (logSink_)
        logSink_(line);
}

// Drops the report builder, which reads the loaded database, together with the counts, fields and
// compounds; metadata, captions, panel lines and the info text are left as they were.
void TViewerSession::ClearLoadedState() {
    reports_.reset();
    loaded_ = false;
    incomplete_ = false;
    recordCount_ = 0;
    fieldNames_.clear();
    compounds_.clear();
}

bool TViewerSession::OpenLastOutput(IViewerProgress* progress) {
    {
        // The updater lives in its own block, so its destructor hides the window before
        // LoadOutputFile shows progress through an updater of its own.
        TProgressUpdater update(progress);
        update.SetCaption("Loading output file");
        update.SetSubText("Looking for last exported file :" + currentOutputFile_);
        // An empty or missing file resets the caption, info text and panel only; db_ and the state
        // of an earlier load are not touched.
        if (currentOutputFile_.empty() || !FileExists(currentOutputFile_)) {
            captionFile_ = kNoFileSelected;
            fileInfoText_ =
                "Last exported MIVO file cannot be found. Use | File | Open | to open a valid Mivo output "
                "csv file.";
            panelLines_.clear();
            return false;
        }
    }
    // Only a full load counts: Missing, Failed, Invalid and Cancelled all give false.
    return LoadOutputFile(currentOutputFile_, progress) == TLoadOutcome::Loaded;
}

TLoadOutcome TViewerSession::LoadOutputFile(const std::string& fileName, IViewerProgress* progress) {
    // The name becomes current before loading, so it stays current even when the load fails.
    currentOutputFile_ = fileName;
    TProgressUpdater update(progress);
    // Cleared before the loader runs, so a failed or cancelled load leaves IsLoaded false and no
    // report builder of the previous file.
    ClearLoadedState();
    TOutputLoader loader(paths_.TmpDbFileName, separator_, decimalSeparator_);
    TLoadCallbacks callbacks;
    // Warnings raised during the load go straight to the platform; the result's Warnings list is
    // shown only after a full load.
    callbacks.Warning = [](const std::string& text) { GetPlatform().ShowWarning(text); };
    callbacks.DebugLog = [this](const std::string& line) { Log(line); };
    TLoadResult result = loader.Load(fileName, db_, update, callbacks);

    // Metadata, date and size are taken even from a failed, invalid or cancelled load; only a
    // missing file keeps the previous values.
    if (result.Outcome != TLoadOutcome::Missing) {
        metaData_ = result.MetaData;
        fileDate_ = result.FileDate;
        fileSize_ = result.FileSize;
    }
    switch (result.Outcome) {
        case TLoadOutcome::Missing:
        case TLoadOutcome::Failed:
            // The window is hidden before each dialog, so it does not stay up while the message
            // waits for the user.
            update.Hide();
            GetPlatform().ShowError(result.Message);
            return result.Outcome;
        case TLoadOutcome::Invalid:
            update.Hide();
            GetPlatform().ShowWarning(result.Message);
            return result.Outcome;
        // Nothing is shown on cancel; the updater's destructor hides the window.
        case TLoadOutcome::Cancelled:
            return result.Outcome;
        case TLoadOutcome::Loaded:
            break;
    }

    loaded_ = true;
    incomplete_ = result.Incomplete;
    recordCount_ = result.RecordCount;
    fieldNames_ = result.FieldNames;
    // A table without the Year column lists no compounds rather than failing the load.
    const bool hasYear = std::any_of(fieldNames_.begin(), fieldNames_.end(),
                                     [](const std::string& name) { return SameText(name, "Year"); });
    if (hasYear) {
        try {
            // Creates the report builder on first use. A failing query undoes the whole load, so
            // IsLoaded is false again and the outcome is Failed.
            compounds_ = Reports().CompoundList();
        } catch (const EMivoError& e) {
            ClearLoadedState();
            update.Hide();
            GetPlatform().ShowError(TOutputLoader::ImportErrorMessage(fileName, separator_, e.what()));
            return TLoadOutcome::Failed;
        }
    }
    update.Hide();
    // e.g. 1200 records and 14 fields give "1200 records, 14 fields"; the suffix follows the
    // loader's warnings, not the Incomplete flag.
    fileInfoText_ = Format("%d records, %d fields", {recordCount_, FieldCount()});
    if (!result.Warnings.empty())
        fileInfoText_ += " - INCOMPLETE FILE";
    for (const auto& warning : result.Warnings)
        GetPlatform().ShowWarning(warning);
    captionFile_ = fileName;
    // Built from the members just set, so these counts match FileInfoText.
    panelLines_ = {Format("Imported from file: %s", {fileName}),
                   Format("File created on %s, size %s)", {fileDate_, FileSizeText(fileSize_)}),
                   Format("Contains: %d records, %d fields ", {recordCount_, FieldCount()}),
                   Format(" - StartYear: %s", {metaData_.StartYear}),
                   Format(" - EndYear: %s", {metaData_.EndYear}),
                   "Based on databases:",
                   Format(" - MIVO: %s", {metaData_.dbMIVO}),
                   Format(" - Compound: %s", {metaData_.dbCOMPOUND}),
                   Format(" - Usage: %s", {metaData_.dbUSAGE}),
                   "Case definition:",
                   Format(" - Area(s): %s", {metaData_.RegionIDs}),
                   Format(" - Compound(s): %s", {metaData_.CompoundIDs}),
                   Format(" - Crop(s): %s", {metaData_.CropIDs})};
    return TLoadOutcome::Loaded;
}

// Reopens the temporary file left by an earlier load; metaData_, file date and size keep what that
// load set, and incomplete_ is reset to false by the clear.
bool TViewerSession::LoadLastImportedDb() {
    if (!FileExists(paths_.TmpDbFileName))
        return false;
    // The compound list stays as it is, as the window's report list does; only the reports, which
    // read the database, are made again.
    const std::vector<std::string> compounds = compounds_;
    ClearLoadedState();
    compounds_ = compounds;
    // The old connection is closed before the same file is opened again.
    db_.reset();
    db_ = std::make_unique<SqliteDatabase>(paths_.TmpDbFileName, SqliteDatabase::OpenMode::ReadWrite);
    // LIMIT 0 reads no rows; only the statement's column names are used, in table order.
    auto select = db_->Prepare("SELECT * FROM [Values] LIMIT 0;");
    for (int i = 0; i < select.ColumnCount(); ++i)
        fieldNames_.push_back(select.ColumnName(i));
    // A query that yields no value counts as 0 records.
    recordCount_ = db_->QueryInt("SELECT COUNT(*) FROM [Values];").value_or(0);
    loaded_ = true;
    return true;
}

// Creates the builder on first use over the current database and metadata and keeps it until
// ClearLoadedState. Without a database it throws; BuildReport, BuildReportGrid and the save
// methods do not catch this, so it reaches their callers.
TCompoundReportBuilder& TViewerSession::Reports() {
    if (!db_)
        throw EMivoError("Please, open a MIVO Output csv file first!");
    if (!reports_)
        reports_ = std::make_unique<TCompoundReportBuilder>(*db_, metaData_);
    return *reports_;
}

// e.g. file data.csv with version 1.2.3 build 45 gives "data.csv - MIVOOutputViewer [version:
// 1.2.3 - 45]".
std::string TViewerSession::WindowCaption() const {
    const auto v = GetVersionNumber();
    const std::string version = Format("version: %d.%d.%d - %d", {v.Major, v.Minor, v.Release, v.Build});
    return Format("%s - %s [%s]", {captionFile_, "MIVOOutputViewer", version});
}

std::string TViewerSession::RecordCounterText(std::int64_t shown, std::int64_t total, int fields) {
    return Format("%d of %d records, %d fields", {shown, total, fields});
}

std::vector<std::string> TViewerSession::MetaDataPanelLines() const {
    return panelLines_;
}

std::string TViewerSession::FileSizeText(std::int64_t bytes) {
    return FormatByteSize(bytes);
}

// Only checks for an open database; it does not require a successful load.
bool TViewerSession::CanShowReport() const {
    if (db_)
        return true;
    GetPlatform().ShowMessage("Please, open a MIVO Output csv file first!");
    return false;
}

TCompoundReport TViewerSession::BuildReport(const std::string& compound) {
    return Reports().Build(compound);
}

TReportGrid TViewerSession::BuildReportGrid(const std::string& compound) {
    return Reports().BuildGrid(compound);
}

// e.g. Project P1, Case C2 and compound X give "report_P1_C2-X.xlsx".
std::string TViewerSession::ProposedReportFileName(const std::string& compound) const {
    const std::string tail = compound.empty() ? "-all_compounds" : "-" + compound;
    return "report_" + metaData_.Project + "_" + metaData_.Case + tail + ".xlsx";
}

bool TViewerSession::WriteReportWorkbook(const std::vector<std::string>& compounds,
                                         const std::string& fileName) {
    // Every grid is built before the workbook is written, so a failing compound query throws
    // before any file is touched.
    std::vector<TReportGrid> grids;
    grids.reserve(compounds.size());
    for (const auto& compound : compounds)
        grids.push_back(BuildReportGrid(compound));
    // The pointers are taken only after grids is filled, so no later push_back can move the grids
    // they point to.
    std::vector<const TReportGrid*> pointers;
    for (const auto& grid : grids)
        pointers.push_back(&grid);
    std::string error;
    if (!TReportWorkbookExporter::ExportGrids(pointers, fileName, &error)) {
        GetPlatform().ShowError(error);
        return false;
    }
    return true;
}

// Returns false only when the written file is not found; a No answer or a failed open still counts
// as saved.
bool TViewerSession::AskToOpen(const std::string& fileName, TProgressUpdater& progress) {
    if (!FileExists(fileName))
        return false;
    const std::string question = "Ready saving report to file:\r\n" + fileName + "\r" + "\n" +
                                 "Do you want to open this file in MS Excel?";
    if (GetPlatform().MessageDlg(question, TMsgDlgType::mtInformation,
                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
        progress.SetCaption("Opening file..");
        const bool opened = GetPlatform().OpenDocument(fileName);
        progress.Hide();
        if (!opened)
            GetPlatform().ShowWarning(
                "The file could not be opened: no program for spreadsheet files was "
                "found on this computer.\r\n" +
                fileName);
    }
    return true;
}

bool TViewerSession::SaveReport(const std::string& compound, const TFileNameChooser& chooseFile,
                                IViewerProgress* progress) {
    if (compound.empty()) {
        GetPlatform().ShowWarning("First select a Compound for which to report!");
        return false;
    }
    TProgressUpdater update(progress);
    update.SetCaption("Saving file..");
    update.SetPosition(50);
    // Without a chooser the name counts as cancelled, and nothing is written.
    const auto fileName = chooseFile ? chooseFile(ProposedReportFileName(compound)) : std::nullopt;
    if (!fileName)
        return false;  // the save dialog was cancelled
    const bool saved = WriteReportWorkbook({compound}, *fileName);
    update.Hide();
    return saved && AskToOpen(*fileName, update);
}

bool TViewerSession::SaveReportForAllCompounds(const TFileNameChooser& chooseFile,
                                               IViewerProgress* progress) {
    TProgressUpdater update(progress);
    // Here the name is asked before any progress is shown. compounds_ gives one grid per compound
    // in list order, and an empty list writes a workbook without report sheets.
    const auto fileName = chooseFile ? chooseFile(ProposedReportFileName("")) : std::nullopt;
    if (!fileName)
        return false;
    update.SetCaption("Saving file..");
    update.SetPosition(50);
    const bool saved = WriteReportWorkbook(compounds_, *fileName);
    update.Hide();
    return saved && AskToOpen(*fileName, update);
}

// Programs are tried in list order, each against every PATH folder. An earlier program therefore
// wins over an earlier folder: with gnumeric in the first folder and soffice in the second, the
// result names LibreOffice.
std::string TViewerSession::OfficeVersionText() {
    const char* path = std::getenv("PATH");
    if (!path)
        return "Office Version Not Found";
    const std::pair<const char*, const char*> programs[] = {{"libreoffice", "LibreOffice"},
                                                            {"soffice", "LibreOffice"},
                                                            {"localc", "LibreOffice Calc"},
                                                            {"gnumeric", "Gnumeric"},
                                                            {"onlyoffice-desktopeditors", "ONLYOFFICE"},
                                                            {"et", "WPS Spreadsheets"}};
    for (const auto& [exe, name] : programs) {
        for (const auto& folder : SplitString(path, ':')) {
            // Empty entries, as from "::" or a trailing ':', are skipped.
            if (folder.empty())
                continue;
            const std::string candidate = IncludeTrailingPathDelimiter(folder) + exe;
            if (FileExists(candidate))
                return std::string(name) + " (" + candidate + ")";
        }
    }
    return "Office Version Not Found";
}

namespace {
// Rows of a stopped run or of a cut file are not the whole case: whoever reads the data version
// sees it in its name and stamp.
std::string MarkedIncomplete(std::string text, bool incomplete) {
    // e.g. "P1 : C2" with incomplete true becomes "P1 : C2 (incomplete)".
    return incomplete ? text + " (incomplete)" : text;
}
}  // namespace

std::string TViewerSession::VersionStamp() const {
    return MarkedIncomplete(
        TResultDatabaseExporter::VersionStamp(metaData_.Project, metaData_.Case, fileDate_), incomplete_);
}

// A name set by SetServerDataVersion wins; otherwise Project and Case are joined by " : ".
std::string TViewerSession::ServerDataVersionName() const {
    return MarkedIncomplete(
        serverDataVersion_.empty() ? metaData_.Project + " : " + metaData_.Case : serverDataVersion_,
        incomplete_);
}

// False lets the export go on: the file is complete, or incomplete files were allowed. Only
// otherwise is the error shown.
bool TViewerSession::RefuseIncompleteExport() const {
    if (!incomplete_ || allowIncomplete_)
        return false;
    GetPlatform().ShowError(
        Format("The output file \"%s\" is incomplete (written by a stopped run, or cut inside a row), so it "
               "is not exported: the result database would hold part of a case as if it were all of it. "
               "Export it with --allow-incomplete to store it as a data version marked \"incomplete\".",
               {captionFile_}));
    return true;
}

// Decided only by the form of the result-database setting, so one setting names either a file or a
// server.
bool TViewerSession::ExportsToServer() const {
    return PgConnection::IsConnectionText(paths_.MivoStudioDatabaseFileName);
}

bool TViewerSession::SaveToResultServer(const std::string& server, IViewerProgress* progress) {
    // Both a finished load and an open database are required before anything is exported.
    if (!loaded_ || !db_) {
        GetPlatform().ShowWarning("Please open a csv file first!");
        return false;
    }
    if (RefuseIncompleteExport())
        return false;
    TProgressUpdater update(progress);
    return ExportToServer(server, update);
}

// Shared by SaveToResultServer and SaveToMivoStudio. Only EMivoError is caught and shown; any
// other exception leaves through the caller, whose updater then hides the window.
bool TViewerSession::ExportToServer(const std::string& server, TProgressUpdater& progress) {
    progress.SetCaption("Exporting to MivoStudio");
    progress.SetMainText("Exporting to MivoStudio");
    progress.SetSubText("Please wait..");
    try {
        TServerResultExporter exporter(*db_, server);
        // The area names are read from the source at this point, once per export.
        if (areaNameSource_)
            exporter.SetAreaNames(areaNameSource_());
        const std::string name = ServerDataVersionName();
        // The name is computed once, so the export and the final message show the same text.
        // replaceServerDataVersion_ decides whether an existing version of that name may be
        // overwritten.
        const std::int64_t rows = exporter.Export(name, VersionStamp(), replaceServerDataVersion_, progress);
        progress.Hide();
        // rows is passed as a double for the %.0n format.
        GetPlatform().ShowMessage(
            Format("Ready exporting to MivoStudio!\n\rServer: %s\n\rData version: \"%s\" "
                   "(%.0n rows)",
                   {server, name, static_cast<double>(rows)}));
        return true;
    } catch (const EMivoError& e) {
        progress.Hide();
        GetPlatform().ShowError(std::string("An error occurred while exporting to the MivoStudio db\r\n") +
                                e.what());
        return false;
    }
}

bool TViewerSession::SaveToMivoStudio(IViewerProgress* progress) {
    if (!loaded_ || !db_) {
        GetPlatform().ShowWarning("Please open a csv file first!");
        return false;
    }
    if (RefuseIncompleteExport())
        return false;
    TProgressUpdater update(progress);
    // A server keeps every version side by side and serves running explorers meanwhile: nothing to
    // close, nothing to compact.
    if (ExportsToServer())
        return ExportToServer(paths_.MivoStudioDatabaseFileName, update);
    TResultDatabaseExporter exporter(*db_, paths_.MivoStudioDatabaseFileName);
    if (areaNameSource_) {
        // For a file target the exporter calls this hook with its database and schema, and the
        // source is read only when the hook runs.
        exporter.SetAreaNameHook([this](SqliteDatabase& db, const std::string& schema) {
            FillAreaNames(db, schema, areaNameSource_());
        });
    }
    // Unlike the server path, errors of the file export are not caught here and reach the caller.
    return exporter.Export(VersionStamp(), update);
}

void TViewerSession::StartMivoStudio(IViewerProgress* progress) {
    // The export is offered only after a successful load with at least one row, and its result
    // does not stop the program start.
    if (loaded_ && recordCount_ > 0) {
        if (GetPlatform().MessageDlg("Do you want to export the currently opened Output File to MivoStudio?",
                                     TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
            SaveToMivoStudio(progress);
        else
            GetPlatform().ShowMessage("Note that MivoStudio might display data from an earlier Output File!");
    }
    const std::string& program = paths_.MivoStudioExecutableFileName;
    if (FileExists(program)) {
        // A result of 0 from StartProgram is treated as failure.
        if (GetPlatform().StartProgram(program, {}, "") == 0)
            GetPlatform().ShowError(Format("Cannot start the MivoStudio Executable: \"%s\"", {program}));
        return;
    }
    // The message points the user to the Setup section of the main ini file named in the paths.
    GetPlatform().ShowError(
        Format("Cannot find the MivoStudio Executable: \"%s\"", {program}) + "\n\r" +
        Format("Please enter the correct file name in the %s file, Section [Setup] and restart "
               "this software.",
               {paths_.MainIniFileName}));
}

void TViewerSession::OpenOutputFolder() const {
    // A failed load still sets currentOutputFile_, so this checks only that the file exists.
    if (currentOutputFile_.empty() || !FileExists(currentOutputFile_)) {
        GetPlatform().ShowError("Cannot open folder. A valid CSV file was not yet loaded.");
        return;
    }
    const std::string folder = ExtractFilePath(currentOutputFile_);
    if (!GetPlatform().OpenDocument(folder))
        GetPlatform().ShowError("Cannot open the folder " + folder +
                                ": no program to show folders was found.");
}

// Same check as OpenOutputFolder, but it opens the csv itself rather than its folder.
void TViewerSession::OpenCsvInAssociatedApplication() const {
    if (currentOutputFile_.empty() || !FileExists(currentOutputFile_)) {
        GetPlatform().ShowError("Cannot open file. A valid CSV file was not yet loaded.");
        return;
    }
    if (!GetPlatform().OpenDocument(currentOutputFile_))
        GetPlatform().ShowError("Cannot open " + currentOutputFile_ +
                                ": no program for CSV files was found.");
}

}  // namespace mivo
