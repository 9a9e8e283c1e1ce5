#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

/// The three reference databases of an installation: the files its configuration names
/// (Mivo2010.ini [ReferenceDatabases] MivoDbFileName, CompoundDbFileName, UsageDbFileName, relative
/// to the configuration), or, for an installation configured without them, the layout's own names
/// in the data folder's "databases" folder (MIVO.sqlite, or MIVO_demo.sqlite for the demo). Other
/// database files of a kind lying beside them are never used, only reported. Connections open on
/// first use.
class TInstallationDatabases {
  public:
    /// Reads DIR/Mivo2010.ini; `Problems` says what is missing or not a database of its kind,
    /// `Warnings` which other candidate files were passed over.
    explicit TInstallationDatabases(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    /// The file of "MIVO", "COMPOUND" or "USAGE"; empty when there is none.
    std::string FileOf(std::string_view database) const;
    /// The open database; raises EMivoError when the installation has none of that kind.
    SqliteDatabase& Open(std::string_view database, bool writable = false);
    /// Drops the open connections (before a file is replaced or compared).
    void Close();

    const std::vector<std::string>& Problems() const { return problems_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

    /// The ini section and key that name the database of that kind.
    static constexpr const char* kSection = "ReferenceDatabases";
    static std::string KeyOf(std::string_view database);

  private:
    struct TEntry {
        std::string Kind, File;
        std::unique_ptr<SqliteDatabase> Db;
        bool Writable = false;
    };
    void Configure(const std::string& kind, const std::string& file, const std::string& namedBy);
    void ReportOtherCandidates(const std::string& databasesFolder);

    std::string folder_;
    std::vector<TEntry> entries_;
    std::vector<std::string> problems_;
    std::vector<std::string> warnings_;
};

}  // namespace mivo
