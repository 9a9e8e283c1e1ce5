#include "core/dataimport/InstallationDatabases.h"

#include <algorithm>
#include <filesystem>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/dataimport/ReferenceTable.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

/// The kind a database file holds by its marking table; empty for none (or not a database).
std::string KindOf(const std::string& file) {
    try {
        SqliteDatabase db(file, SqliteDatabase::OpenMode::ReadOnly);
        for (const auto& [table, kind] :
             {std::pair{"GRIDCELLS_10K", "MIVO"}, std::pair{"COMPOUNDS", "COMPOUND"},
              std::pair{"APPLICATIONS", "USAGE"}})
            if (db.HasTableOrView(table))
                return kind;
    } catch (const EMivoError&) {
    }
    return {};
}

}  // namespace

TInstallationDatabases::TInstallationDatabases(const std::string& folder)
    : folder_(IncludeTrailingPathDelimiter(ExpandFileName(folder))) {
    const fs::path databases = fs::path(folder_) / "databases";
    std::error_code ec;
    std::vector<std::string> files;
    if (fs::is_directory(databases, ec))
        for (const auto& entry : fs::directory_iterator(databases, ec))
            if (entry.is_regular_file() && SameText(entry.path().extension().string(), ".sqlite"))
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const std::string kind = KindOf(file);
        if (kind.empty())
            continue;
        const auto same =
            std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Kind == kind; });
        if (same != entries_.end()) {
            problems_.push_back(Format("Two %ss: %s and %s; keep one of them in the databases folder.",
                                       {DatabaseTitle(kind), same->File, file}));
            continue;
        }
        entries_.push_back({kind, file, nullptr, false});
    }
    for (const char* kind : {"MIVO", "COMPOUND", "USAGE"})
        if (FileOf(kind).empty())
            problems_.push_back(Format("No %s in %s.", {DatabaseTitle(kind), databases.string()}));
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
        if (!e.Db || (writable && !e.Writable)) {
            e.Db.reset();
            e.Db = std::make_unique<SqliteDatabase>(
                e.File, writable ? SqliteDatabase::OpenMode::ReadWrite : SqliteDatabase::OpenMode::ReadOnly);
            e.Writable = writable;
        }
        return *e.Db;
    }
    throw EMivoError(Format("The installation %s has no %s.", {folder_, DatabaseTitle(database)}));
}

void TInstallationDatabases::Close() {
    for (TEntry& e : entries_)
        e.Db.reset();
}

}  // namespace mivo
