/*
 * Locates an installation's three reference databases, MIVO, COMPOUND and USAGE, and opens them on
 * demand. The constructor reads Mivo2010.ini: a named file wins, otherwise the layout's names in
 * the databases folder are tried. Configure keeps only files that exist and hold their kind's
 * marking table, recording a problem text for the rest, and ReportOtherCandidates then warns about
 * other .sqlite files of a kind. FileOf and Open see only accepted entries: FileOf gives an empty
 * string and Open throws for any other kind, and Open keeps one connection per kind until Close.
 */
#include "core/dataimport/InstallationDatabases.h"

#include <algorithm>
#include <filesystem>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/dataimport/ReferenceTable.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKinds[] = {"MIVO", "COMPOUND", "USAGE"};

/// The table whose presence marks a database of that kind.
const char* MarkingTable(std::string_view kind) {
    // Any kind other than MIVO or COMPOUND maps to APPLICATIONS.
    return kind == "MIVO" ? "GRIDCELLS_10K" : kind == "COMPOUND" ? "COMPOUNDS" : "APPLICATIONS";
}

/// Whether the file is a database holding the kind's marking table; `reason` says why it cannot be
/// opened when it cannot.
bool HoldsKind(const std::string& file, std::string_view kind, std::string* reason = nullptr) {
    // Opened read-only just to look for the table. reason is filled only when opening fails; a
    // file that opens but lacks the table leaves it empty, which Configure uses to choose its
    // message.
    try {
        SqliteDatabase db(file, SqliteDatabase::OpenMode::ReadOnly);
        return db.HasTableOrView(MarkingTable(kind));
    } catch (const EMivoError& e) {
        if (reason)
            *reason = e.what();
        return false;
    }
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Gives false also when either path does not exist, through the error code.
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::string TInstallationDatabases::KeyOf(std::string_view database) {
    return database == "MIVO"       ? "MivoDbFileName"
           : database == "COMPOUND" ? "CompoundDbFileName"
                                    : "UsageDbFileName";
}

TInstallationDatabases::TInstallationDatabases(const std::string& folder)
    : folder_(IncludeTrailingPathDelimiter(ExpandFileName(folder))) {
    const std::string iniFile = folder_ + "Mivo2010.ini";
    const IniFile ini(iniFile);
    // MivoDataFolder is resolved against the ini file; when it is empty the databases sit in the
    // installation's own folder, such as /inst/databases/.
    const std::string dataFolder =
        ResolvePortablePath(ini.Get("Setup", "MivoDataFolder").value_or(""), iniFile);
    const std::string databasesFolder =
        IncludeTrailingPathDelimiter(dataFolder.empty() ? folder_ : dataFolder) + "databases/";
    for (const char* kind : kKinds) {
        // A non-blank configured name is used even when that file is bad; the layout names are
        // then not tried.
        if (const auto named = ini.Get(kSection, KeyOf(kind)); named && !Trim(*named).empty()) {
            Configure(kind, ResolvePortablePath(Trim(*named), iniFile),
                      Format("[%s] %s of %s", {std::string(kSection), KeyOf(kind), iniFile}));
            continue;
        }
        // Configured before the databases were named: the names the layout gives them.
        std::string file = databasesFolder + kind + ".sqlite";
        // KIND.sqlite is preferred; KIND_demo.sqlite is used only when the former is absent.
        if (!IsFile(file) && IsFile(databasesFolder + kind + "_demo.sqlite"))
            file = databasesFolder + kind + "_demo.sqlite";
        Configure(kind, file, "the installation's layout");
    }
    ReportOtherCandidates(databasesFolder);
}

void TInstallationDatabases::Configure(const std::string& kind, const std::string& file,
                                       const std::string& namedBy) {
    if (!IsFile(file)) {
        problems_.push_back(
            Format("No %s: %s, named by %s, does not exist.", {DatabaseTitle(kind), file, namedBy}));
        return;
    }
    std::string reason;
    if (!HoldsKind(file, kind, &reason)) {
        problems_.push_back(
            reason.empty() ? Format("%s, named by %s as the %s, is not one: it has no table %s.",
                                    {file, namedBy, DatabaseTitle(kind), std::string(MarkingTable(kind))})
                           : Format("The %s %s, named by %s, cannot be opened: %s",
                                    {DatabaseTitle(kind), file, namedBy, reason}));
        return;
    }
    // Accepted entries start with no connection; Open makes one on first use.
    entries_.push_back({kind, file, nullptr, false});
}

// A copy beside the real database (a backup, an older version) is never picked by accident; it is
// named, so the user sees which file an import or a check reads.
void TInstallationDatabases::ReportOtherCandidates(const std::string& databasesFolder) {
    std::error_code ec;
    std::vector<std::string> files;
    if (fs::is_directory(databasesFolder, ec))
        for (const auto& entry : fs::directory_iterator(databasesFolder, ec))
            if (entry.is_regular_file() && SameText(entry.path().extension().string(), ".sqlite"))
                files.push_back(entry.path().string());
    // Sorted so the warnings come in the same order on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        for (const char* kind : kKinds) {
            const std::string used = FileOf(kind);
            // Kinds without an accepted file, the used file itself and files lacking the kind's
            // table give no warning; one file can warn for several kinds.
            if (used.empty() || SameFile(file, used) || !HoldsKind(file, kind))
                continue;
            warnings_.push_back(Format("%s also holds a %s; it is not used: the configuration names %s.",
                                       {file, DatabaseTitle(kind), used}));
        }
    }
}

std::string TInstallationDatabases::FileOf(std::string_view database) const {
    for (const TEntry& e : entries_)
        if (e.Kind == database)
            return e.File;
    return {};
}

SqliteDatabase& TInstallationDatabases::Open(std::string_view database, bool writable) {
    for (TEntry& e : entries_) {
        if (e.Kind != database)
            continue;
        // A writable connection also serves read-only requests; a read-only one is reopened
        // read-write when writing is asked for. The reset closes the old handle before the new one
        // opens.
        if (!e.Db || (writable && !e.Writable)) {
            e.Db.reset();
            e.Db = std::make_unique<SqliteDatabase>(
                e.File, writable ? SqliteDatabase::OpenMode::ReadWrite : SqliteDatabase::OpenMode::ReadOnly);
            e.Writable = writable;
        }
        return *e.Db;
    }
    // Reached for a kind whose file Configure did not accept.
    throw EMivoError(Format("The installation %s has no %s.", {folder_, DatabaseTitle(database)}));
}

void TInstallationDatabases::Close() {
    for (TEntry& e : entries_)
        e.Db.reset();
}

}  // namespace mivo
