/*
 * Owns the SQLite connections to the MIVO, COMPOUND and USAGE databases named by the active
 * reference-data case, and hands out queries on them. Each file is checked for existence,
 * readability and a required table before it is opened. When databases stay closed,
 * notConnectedReason_ records why, and every query created here carries that reason.
 * GetDatabaseComponent creates the shared instance and opens its databases before storing it.
 */
#include "core/refdata/DatabaseComponent.h"

#include <filesystem>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/refdata/RefDataCase.h"

namespace mivo {

namespace {

// Indexed by database index, in the same order as the file names built in OpenDatabases.
// RequiredTable is the table or view whose presence marks a file as the right kind.
const TDatabaseKind kKinds[kDatabaseCount] = {
    {"MIVO", "PARAMETERS"},
    {"COMPOUND", "COMPOUNDS"},
    {"USAGE", "APPLICATIONS"},
};

// Prefers the engine's own message from an ESqliteError and falls back to what().
std::string EngineText(const std::exception& e) {
    if (auto sqliteError = dynamic_cast<const ESqliteError*>(&e)) {
        if (!sqliteError->EngineMessage().empty())
            return sqliteError->EngineMessage();
    }
    return e.what();
}

// Tables and views are both accepted, compared case-insensitively.
bool HasTable(SqliteDatabase& db, const std::string& table) {
    for (const auto& name : db.TableNames())
        if (SameText(name, table))
            return true;
    for (const auto& name : db.ViewNames())
        if (SameText(name, table))
            return true;
    return false;
}

std::unique_ptr<TDatabaseComponent>& Instance() {
    static std::unique_ptr<TDatabaseComponent> instance;
    return instance;
}

}  // namespace

// An out-of-range index throws EListError, so callers can use the index on the arrays afterwards.
const TDatabaseKind& DatabaseKind(int index) {
    if (index < 0 || index >= kDatabaseCount)
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return kKinds[index];
}

// The checks run in order: a missing file gives dcsNotFound, a failed open or catalogue read gives
// dcsCannotOpen, and a missing required table gives dcsWrongType. `message` is empty only for
// dcsValid.
int CheckDatabaseFile(const std::string& kindName, const std::string& fileName,
                      const std::string& requiredTable, std::string& message) {
    message.clear();
    std::error_code ec;
    // The error_code overload keeps exists from throwing on an inaccessible path.
    if (fileName.empty() || !std::filesystem::exists(fileName, ec)) {
        message = Format("Unable to find %s database file: \r%s", {kindName, fileName});
        return dcsNotFound;
    }
    bool found = false;
    try {
        SqliteDatabase db(fileName, SqliteDatabase::OpenMode::ReadOnly);
        // Reading the catalogue is what reveals a file that is not a database at all.
        found = HasTable(db, requiredTable);
    } catch (const std::exception& e) {
        message = Format("Unable to open %s database: \r%s\r%s.", {kindName, fileName, EngineText(e)});
        return dcsCannotOpen;
    }
    if (!found) {
        message = Format(
            "The selected database file is of the wrong type: \r%s\rPlease select a valid >> %s << database.",
            {fileName, kindName});
        return dcsWrongType;
    }
    return dcsValid;
}

TDatabaseComponent::~TDatabaseComponent() {
    CloseDatabases();
}

void TDatabaseComponent::OpenDatabases() {
    // Without an active case nothing is opened and the reason stays empty.
    notConnectedReason_.clear();
    auto activeCase = GetActiveRefDataCase();
    if (!activeCase)
        return;
    const std::string names[kDatabaseCount] = {activeCase->GetMivoDbFileName(),
                                               activeCase->GetCompoundDbFileName(),
                                               activeCase->GetUsageDbFileName()};
    if (!activeCase->GetAllDatabasesValid()) {
        // Nothing opens; a later read must name the database that is wrong, not the one it asked for.
        for (int index = 0; index < kDatabaseCount && notConnectedReason_.empty(); ++index) {
            const auto& kind = kKinds[index];
            std::string message;
            if (names[index].empty())
                notConnectedReason_ =
                    Format("No usable %s database is selected for the case. Edit the Case.", {kind.KindName});
            else if (CheckDatabaseFile(kind.KindName, names[index], kind.RequiredTable, message) != dcsValid)
                notConnectedReason_ = message;
        }
        if (notConnectedReason_.empty())
            notConnectedReason_ = "The databases of the case are marked invalid. Edit the Case.";
        return;
    }
    // If one open throws, the databases before it stay open and those after it are not opened.
    for (int index = 0; index < kDatabaseCount; ++index)
        OpenDatabase(index, names[index]);
}

void TDatabaseComponent::OpenDatabase(int index, const std::string& fileName) {
    const auto& kind = kKinds[index];
    // The slot is cleared first, so a failed check or open leaves it empty.
    connections_[index].reset();
    std::string message;
    if (CheckDatabaseFile(kind.KindName, fileName, kind.RequiredTable, message) != dcsValid) {
        notConnectedReason_ = message;
        GetPlatform().MessageDlg(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        throw EDatabaseError("There is a problem selecting databases. Edit the Case.");
    }
    try {
        // The main reference database is written to when edited parameters are saved.
        auto mode =
            index == dbMivo ? SqliteDatabase::OpenMode::ReadWrite : SqliteDatabase::OpenMode::ReadOnly;
        connections_[index] = std::make_unique<SqliteDatabase>(fileName, mode);
    } catch (const std::exception& e) {
        notConnectedReason_ =
            Format("Unable to open %s database: \r%s\r%s.", {kind.KindName, fileName, EngineText(e)});
        GetPlatform().MessageDlg(Format("Unable to open %s database: \r%s\r%s\rProgram will stop.",
                                        {kind.KindName, fileName, EngineText(e)}),
                                 TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        throw EDatabaseError(Format("Can not open %s database: %s", {kind.KindName, fileName}));
    }
}

void TDatabaseComponent::CloseDatabases() {
    for (auto& connection : connections_)
        connection.reset();
}

void TDatabaseComponent::ReopenDatabases() {
    CloseDatabases();
    OpenDatabases();
}

bool TDatabaseComponent::AllDatabasesConnected() const {
    for (const auto& connection : connections_)
        if (!connection)
            return false;
    return true;
}

bool TDatabaseComponent::Connected(int index) const {
    return Connection(index) != nullptr;
}

// Called for its bounds check, so a bad index throws before the array is indexed.
SqliteDatabase* TDatabaseComponent::Connection(int index) const {
    DatabaseKind(index);
    return connections_[index].get();
}

// A query is built even without a connection and carries the kind name and the reason. The SQL is
// set only when a database is present.
std::unique_ptr<TDbQuery> TDatabaseComponent::CreateQuery(int index, const std::string& sql) {
    auto query =
        std::make_unique<TDbQuery>(Connection(index), DatabaseKind(index).KindName, notConnectedReason_);
    if (query->Database())
        query->SetSql(sql);
    return query;
}

std::string TDatabaseComponent::GetYearList(const std::string& separator) {
    if (!Connected(dbUsage))
        return "";
    auto query = CreateQuery(dbUsage, Format(" SELECT * FROM [%s];", {GetIniComponent().QueryName("Years")}));
    query->Open();
    std::string result;
    while (!query->Eof()) {
        result += separator + query->FieldText("YEAR");
        query->Next();
    }
    query->Close();
    // Every year is preceded by the separator, and one character is then erased. With ", " and
    // years 2019 and 2020, the text ", 2019, 2020" becomes " 2019, 2020", and Trim then gives
    // "2019, 2020".
    if (!separator.empty() && StartsWithText(result, separator))
        result.erase(0, 1);
    return Trim(result);
}

// The instance is stored only after OpenDatabases returns, so a throw leaves it empty and the next
// call tries again.
TDatabaseComponent& GetDatabaseComponent() {
    auto& instance = Instance();
    if (!instance) {
        auto created = std::make_unique<TDatabaseComponent>();
        created->OpenDatabases();
        instance = std::move(created);
    }
    return *instance;
}

// Destroying the instance closes its connections in the destructor, and the next
// GetDatabaseComponent opens them anew.
void ResetDatabaseComponent() {
    Instance().reset();
}

}  // namespace mivo
