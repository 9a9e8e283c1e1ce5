/*
 * Loads a run's delimited output file into a freshly made temporary SQLite database as a Values
 * table plus a one-row MetaData table. Load first reads the file date, size and metadata, rebuilds
 * the database through RecreateDatabase and creates the table from the header line. It then
 * streams rows: TCsvLineReader gives physical lines, TRowReader joins the lines of quoted fields
 * into rows, SplitCsvLine splits them, and BindRow converts each field to its column's type for
 * one prepared insert inside a single transaction. A bad value ends the load with an import error
 * message. A file cut inside a row, or written by a stopped run, loads with warnings and is marked
 * incomplete.
 */
#include "outputviewer/core/OutputLoader.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "common/DateTime.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/CsvLineReader.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

namespace {

/// A value of the output file that does not fit its column; becomes the reason of the import error.
class EValueError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// A field shown in a message: long garbage is cut so that the message stays readable.
std::string_view Abbreviated(std::string_view text) {
    // Keeps at most the first 40 bytes; shorter text is returned whole.
    return text.substr(0, 40);
}

bool ParseBoolean(std::string_view text, bool& value) {
    // Accepts the words in any letter case, plus -1 and 1 for true and 0 for false. Anything else,
    // such as "2" or "T", is reported as not True or False.
    if (SameText(text, "True") || SameText(text, "Yes") || text == "-1" || text == "1") {
        value = true;
        return true;
    }
    if (SameText(text, "False") || SameText(text, "No") || text == "0") {
        value = false;
        return true;
    }
    return false;
}

/// The grid cell column holds identifiers that are numbers in some installations and codes such as
/// "10kmE429N318" in others; its values keep their text when they are not numbers.
bool HoldsIdentifiers(const TValueColumn& column) {
    return SameText(column.Name, "GridCell");
}

/// Binds the fields of one row to the prepared insert, converting each to its column's type. A row
/// whose field count differs from the header's, or a number or yes/no field that is not one, is an
/// error naming the line: a damaged file must not load as if it were sound.
void BindRow(SqliteStatement& insert, const std::vector<TValueColumn>& columns,
             const std::vector<TCsvField>& fields, char decimalSeparator, std::int64_t lineNumber) {
    if (fields.size() != columns.size())
        throw EValueError(Format("Line %d has %d fields where the header has %d.",
                                 {lineNumber, static_cast<std::int64_t>(fields.size()),
                                  static_cast<std::int64_t>(columns.size())}));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const TCsvField& field = fields[i];
        if (columns[i].Kind == TValueColumnKind::Text) {
            // An empty unquoted text field becomes NULL, while a quoted empty field ("") is kept
            // as an empty string.
            if (field.Text.empty() && !field.Quoted)
                insert.BindNull(index);
            else
                insert.Bind(index, field.Text);
            continue;
        }
        // An empty number field is a missing value (a model that failed for the pair leaves it so).
        const std::string_view text = TrimField(field.Text);
        if (text.empty()) {
            insert.BindNull(index);
            continue;
        }
        if (columns[i].Kind == TValueColumnKind::Boolean) {
            bool flag = false;
            if (!ParseBoolean(text, flag))
                throw EValueError(Format("Line %d, column \"%s\": \"%s\" is not True or False.",
                                         {lineNumber, columns[i].Name, std::string(text)}));
            insert.Bind(index, flag ? 1 : 0);
            continue;
        }
        double number = 0;
        if (ParseNumberField(text, decimalSeparator, number)) {
            // An infinity or "not a number" is no indicator value: a run never writes one.
            if (!std::isfinite(number))
                throw EValueError(Format("Line %d, column %d (\"%s\"): \"%s\" is not a finite number.",
                                         {lineNumber, index, columns[i].Name, std::string(text)}));
            insert.Bind(index, number);
            continue;
        }
        // The second attempt only chooses the message. With "." as the file's separator, "1,5"
        // parses with a comma and is reported as a separator mismatch rather than as no number.
        const char other = decimalSeparator == '.' ? ',' : '.';
        if (ParseNumberField(text, other, number))
            throw EValueError(
                Format("Line %d, column \"%s\": \"%s\" is not a number with the decimal separator \"%s\".",
                       {lineNumber, columns[i].Name, std::string(text), std::string(1, decimalSeparator)}));
        // Only GridCell keeps non-numeric text such as a code; in any other number column such
        // text is an error.
        if (!HoldsIdentifiers(columns[i]))
            throw EValueError(Format("Line %d, column \"%s\": \"%s\" is not a number.",
                                     {lineNumber, columns[i].Name, std::string(Abbreviated(text))}));
        insert.Bind(index, text);
    }
}

/// Joins physical lines into rows: a quoted field may hold a line end, so a line that ends inside
/// quotes runs on in the next one. Knows whether the file ended inside a row.
class TRowReader {
  public:
    TRowReader(TCsvLineReader& lines, char separator) : lines_(lines), separator_(separator) {}

    /// The next non-blank row; false at the end of the file or when the file ends inside a row
    /// (then CutAtEnd() is true and the cut row is not returned).
    bool Next(std::string_view& row) {
        // Blank lines that end in a line end are skipped. A blank stretch at the very end of the
        // file ends reading without marking a cut.
        std::string_view line;
        do {
            if (!lines_.NextLine(line))
                return false;
        } while (TrimField(line).empty() && lines_.LineTerminated());
        if (TrimField(line).empty())
            return false;  // blanks after the last line end are no row
        firstLine_ = lines_.LineNumber();
        // A row whose line has no line end counts as cut even when its quotes are closed, so the
        // file's last row loads only when a line end follows it.
        if (!EndsInsideQuotes(line, separator_)) {
            if (!lines_.LineTerminated())
                return Cut();
            row = line;
            return true;
        }
        // Copied because the next NextLine may move or grow the reader's buffer, which would
        // invalidate line. The returned row then views joined_ until the next call.
        joined_.assign(line);
        for (;;) {
            if (!lines_.LineTerminated() || !lines_.NextLine(line))
                return Cut();
            // The LF removed by the line reader is put back, so a quoted field keeps its line
            // break as LF even when the file used CR LF.
            joined_ += '\n';
            joined_ += line;
            if (!EndsInsideQuotes(joined_, separator_))
                break;
        }
        if (!lines_.LineTerminated())
            return Cut();
        row = joined_;
        return true;
    }
    /// Line on which the row last returned (or the cut row) starts.
    std::int64_t FirstLine() const { return firstLine_; }
    bool CutAtEnd() const { return cut_; }

  private:
    bool Cut() {
        cut_ = true;
        return false;
    }
    TCsvLineReader& lines_;
    char separator_;
    std::string joined_;
    std::int64_t firstLine_ = 0;
    bool cut_ = false;
};

void RemoveDatabaseFiles(const std::string& fileName) {
    std::error_code ec;
    // The error_code overload reports failures through ec instead of throwing, and the caller
    // checks whether the main file is gone. The journal, WAL and shared-memory files of the old
    // database go too, so none of them is picked up by the new file of the same name.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::filesystem::remove(fileName + suffix, ec);
    std::filesystem::remove(fileName, ec);
}

}  // namespace

TOutputLoader::TOutputLoader(std::string tmpDbFileName, char separator, char decimalSeparator)
    : tmpDbFileName_(std::move(tmpDbFileName)), separator_(separator), decimalSeparator_(decimalSeparator) {}

std::string TOutputLoader::FileDateText(const std::string& fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return "";
    // localtime_r counts years from 1900 and months from 0, hence the offsets below.
    std::tm local{};
    const std::time_t seconds = info.st_mtime;
    localtime_r(&seconds, &local);
    return FormatIsoDateTime(EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec));
}

std::string TOutputLoader::ImportErrorMessage(const std::string& outputFileName, char separator,
                                              const std::string& reason) {
    return Format("There is a problem importing Mivo Output file \"%s\".", {outputFileName}) + "\r\n" +
           Format(
               "The values in the output file should be separated by the \" %s \" character as determined by "
               "your PC's regional settings.",
               {std::string(1, separator)}) +
           "\r\n" + "The following error was returned:" + "\r\n" + reason;
}

std::string TOutputLoader::CutFileWarning(const std::string& outputFileName, std::int64_t line,
                                          std::int64_t rowsLoaded) {
    return Format("The output file \"%s\" ends inside a row (line %d): the file is incomplete.",
                  {outputFileName, line}) +
           "\r\n" + Format("The cut row was not loaded; the %d complete rows before it were.", {rowsLoaded});
}

bool TOutputLoader::IsAbortedRunFile(const std::string& outputFileName) {
    // Compares the file name without folder and extension, ignoring case. "Case1_Aborted.csv" ends
    // in "_aborted" and counts as a stopped run; "aborted_case1.csv" does not.
    const std::string stem = LowerCase(ChangeFileExt(ExtractFileName(outputFileName), ""));
    const std::string_view marker = "_aborted";
    return stem.size() >= marker.size() &&
           stem.compare(stem.size() - marker.size(), marker.size(), marker) == 0;
}

std::string TOutputLoader::AbortedRunWarning(const std::string& outputFileName) {
    std::string text = Format("The output file \"%s\" was written by a run that was stopped before it ended.",
                              {outputFileName}) +
                       "\r\nIt holds only the rows written up to then, not the whole case.";
    // The metadata of a stopped run says how far it got.
    const std::string metaFile = MetaDataFileName(outputFileName);
    if (FileExists(metaFile)) {
        const IniFile meta(metaFile);
        // Both keys default to empty. No Rows value adds no sentence, and a Rows value without
        // LastRegion reads "not recorded".
        const std::string rows = meta.ReadString("RunState", "Rows", "");
        const std::string lastRegion = meta.ReadString("RunState", "LastRegion", "");
        if (!rows.empty())
            text += "\r\n" + Format("The run wrote %s rows; the last region it worked on was %s.",
                                    {rows, lastRegion.empty() ? std::string("not recorded") : lastRegion});
    }
    return text;
}

void TOutputLoader::RecreateDatabase(std::unique_ptr<SqliteDatabase>& db, const TLoadCallbacks& callbacks) {
    // The previous connection is closed first, since its file is about to be deleted.
    db.reset();
    bool reuse = false;
    if (FileExists(tmpDbFileName_)) {
        RemoveDatabaseFiles(tmpDbFileName_);
        // The file is still there after the removal attempt, for example when another application
        // holds it open. It is then reopened and emptied of the two tables instead.
        if (FileExists(tmpDbFileName_)) {
            if (callbacks.Warning)
                callbacks.Warning(
                    Format("Cannot delete temporary database file \"%s\"\n\rClose all applications "
                           "that use this file or otherwise restart this software.",
                           {tmpDbFileName_}));
            reuse = true;
        }
    }
    if (callbacks.DebugLog) {
        callbacks.DebugLog("Temporary Database File name: " + tmpDbFileName_);
        callbacks.DebugLog("Creating Temporary database: " + tmpDbFileName_);
    }
    db = std::make_unique<SqliteDatabase>(tmpDbFileName_, SqliteDatabase::OpenMode::Create);
    // The file is rebuilt on every load, so it needs no crash safety; the in-memory journal only
    // holds pages that existed before a transaction, which keeps it small while rows are appended.
    db->Execute("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-16384;");
    if (reuse) {
        // The old file stays; its tables go so that the new ones can be made.
        db->Execute("DROP TABLE IF EXISTS [Values]; DROP TABLE IF EXISTS [MetaData];");
    }
    if (callbacks.DebugLog)
        callbacks.DebugLog("Temporary Database sucessfully created!");
}

TLoadResult TOutputLoader::Load(const std::string& outputFileName, std::unique_ptr<SqliteDatabase>& db,
                                TProgressUpdater& progress, const TLoadCallbacks& callbacks) {
    TLoadResult result;
    // A missing file returns at once, before RecreateDatabase, so the previous temporary database
    // is left as it was.
    if (!FileExists(outputFileName)) {
        result.Outcome = TLoadOutcome::Missing;
        result.Message = "Export file does not exist!\r\n" + outputFileName;
        return result;
    }
    progress.SetCaption("Loading output file");
    progress.Step(10, "Reading file info..");

    result.FileDate = FileDateText(outputFileName);
    result.FileSize = mivo::FileSize(outputFileName);
    const std::string metaFile = MetaDataFileName(outputFileName);
    result.MetaDataFileFound = FileExists(metaFile);
    if (result.MetaDataFileFound) {
        result.MetaData = ReadMetaDataFile(metaFile);
    } else {
        if (callbacks.Warning)
            callbacks.Warning(
                "The meta data file for this csv file was not found. Not all meta data can be determined.");
        result.MetaData = MetaDataFromFileName(outputFileName);
    }

    progress.Step(20, "Creating temporary database..");
    RecreateDatabase(db, callbacks);

    progress.Step(30, "Reading file structure..");
    // Opened outside the try block, so a file that cannot be opened raises EFileError to the
    // caller rather than becoming an import error message. An empty file gives an empty header.
    TCsvLineReader reader(outputFileName);
    std::string_view firstLine;
    const std::string header = reader.NextLine(firstLine) ? std::string(firstLine) : std::string();

    try {
        const auto definition = TValuesTableDefinition::FromHeaderLine(header, separator_);
        // The table is made even for a header that then fails the validity check; only an empty
        // definition skips it.
        if (!definition.Empty()) {
            SqliteTransaction transaction(*db);
            db->Execute(definition.CreateStatement("Values"));
            transaction.Commit();
        }
        if (callbacks.DebugLog)
            callbacks.DebugLog("Read file structure from csv text header!");

        if (!definition.IsValidOutput()) {
            result.Outcome = TLoadOutcome::Invalid;
            result.Message =
                "You tried to import an empty or invalid Mivo Output File!\r\nFile: " + outputFileName;
            return result;
        }
        if (callbacks.DebugLog)
            callbacks.DebugLog("Completed check for valid input.");

        progress.Step(50, "Reading file contents .. this may take a while, be patient..");
        const std::string insertSql = definition.InsertStatement("Values");
        if (callbacks.DebugLog) {
            callbacks.DebugLog("Compiling Insert Statement for importing csv into Access db.");
            callbacks.DebugLog(insertSql);
        }
        {
            SqliteTransaction transaction(*db);
            SqliteStatement insert = db->Prepare(insertSql);
            std::vector<TCsvField> fields;
            // One slot more than the header's column count, so a row with one extra field is split
            // without regrowth before BindRow reports the count mismatch.
            fields.reserve(definition.Columns().size() + 1);
            TRowReader rowReader(reader, separator_);
            std::string_view line;
            std::int64_t rows = 0;
            while (rowReader.Next(line)) {
                SplitCsvLine(line, separator_, fields);
                // Errors name the row's first physical line, which for a row with quoted line
                // breaks lies before the reader's current line.
                BindRow(insert, definition.Columns(), fields, decimalSeparator_, rowReader.FirstLine());
                insert.Execute();
                // Reset readies the statement for the next row. BindRow binds every column again
                // or throws, so no value of the previous row carries over.
                insert.Reset();
                // Cancellation and the progress bar are checked only every kRowsPerProgressStep
                // rows, which keeps the per-row cost low.
                if (++rows % kRowsPerProgressStep == 0) {
                    if (progress.CancelRequested()) {
                        result.Outcome = TLoadOutcome::Cancelled;
                        return result;  // the transaction rolls back
                    }
                    // The bar moves from 50 to 80 with the bytes read: 250 MB of a 1000 MB file
                    // gives 50 + 30*250/1000 = 57 after integer division. The lower bound of 1
                    // avoids dividing by zero when the file size stayed 0.
                    const auto size = std::max<std::int64_t>(1, reader.FileSize());
                    progress.SetPosition(50 + static_cast<int>(30 * reader.BytesConsumed() / size));
                }
            }
            transaction.Commit();
            result.RecordCount = rows;
            // A cut row leaves the complete rows before it committed and counted. The warning
            // names the line where the cut row starts.
            if (rowReader.CutAtEnd()) {
                result.Warnings.push_back(CutFileWarning(outputFileName, rowReader.FirstLine(), rows));
                result.Incomplete = true;
            }
        }

        const std::string createMeta =
            "CREATE TABLE [MetaData] ([MivoVersion] Text(50), [Project] Text(50), [Case] Text(50), "
            "[CaseDate] "
            "Text(30),[dbMIVO] Text(150), [dbCOMPOUND] Text(150), [dbUSAGE] Text(150), [StartYear] Text(10), "
            "[EndYear] Text(10), [RegionIDs] Text(255), [CompoundIDs] Text(255), [CropIDs] Text(255));";
        const std::string insertMeta =
            "INSERT INTO [MetaData] "
            "([MivoVersion],[Project],[Case],[CaseDate],[dbMIVO],[dbCOMPOUND],[dbUSAGE],"
            "[StartYear],[EndYear],[RegionIDs],[CompoundIDs],[CropIDs]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ? );";
        if (callbacks.DebugLog) {
            callbacks.DebugLog("write meta data to tmp db");
            callbacks.DebugLog(createMeta);
            callbacks.DebugLog(insertMeta);
        }
        {
            const TOutputMetaData& m = result.MetaData;
            SqliteTransaction transaction(*db);
            db->Execute(createMeta);
            SqliteStatement insert = db->Prepare(insertMeta);
            // Each value is cut to the width declared for its column in createMeta. The CaseDate
            // column takes the output file's modification time, and quotes are stripped from the
            // region IDs.
            const std::pair<std::string, int> values[] = {
                {m.MivoVersion, 50},  {m.Project, 50},
                {m.Case, 50},         {result.FileDate, 30},
                {m.dbMIVO, 150},      {m.dbCOMPOUND, 150},
                {m.dbUSAGE, 150},     {m.StartYear, 10},
                {m.EndYear, 10},      {ReplaceAll(m.RegionIDs, "\"", ""), 255},
                {m.CompoundIDs, 255}, {m.CropIDs, 255}};
            int index = 1;
            for (const auto& [value, width] : values)
                insert.Bind(index++, FitToWidth(value, width));
            insert.Execute();
            transaction.Commit();
        }

        progress.Step(80, "Copying to table..");
        // LIMIT 0 returns no rows but still describes the columns, giving the field names as the
        // table stores them.
        SqliteStatement select = db->Prepare("SELECT * FROM [Values] LIMIT 0;");
        for (int i = 0; i < select.ColumnCount(); ++i)
            result.FieldNames.push_back(select.ColumnName(i));
    } catch (const EMivoError& e) {
        result.Outcome = TLoadOutcome::Failed;
        result.Message = ImportErrorMessage(outputFileName, separator_, e.what());
        return result;
    }
    // Checked only after a successful load, by the file name or by RunState Aborted=True in the
    // metadata file. This warning goes before any cut-file warning.
    if (IsAbortedRunFile(outputFileName) ||
        (result.MetaDataFileFound && SameText(ReadIniValue(metaFile, "RunState", "Aborted", ""), "True"))) {
        result.Warnings.insert(result.Warnings.begin(), AbortedRunWarning(outputFileName));
        result.Incomplete = true;
    }
    progress.Step(100, "Ready!");
    result.Outcome = TLoadOutcome::Loaded;
    return result;
}

}  // namespace mivo
