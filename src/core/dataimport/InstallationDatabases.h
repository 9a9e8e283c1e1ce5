#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

/// The three reference databases of an installation, found in its "databases" folder by what they
/// hold: GRIDCELLS_10K marks the MIVO database, COMPOUNDS the compound database, APPLICATIONS the
/// usage database. Connections open on first use.
class TInstallationDatabases {
  public:
    /// Looks into DIR/databases; `Problems` says what is missing or found twice.
    explicit TInstallationDatabases(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    /// The file of "MIVO", "COMPOUND" or "USAGE"; empty when there is none.
    std::string FileOf(std::string_view database) const;
    /// The open database; raises EMivoError when the installation has none of that kind.
    SqliteDatabase& Open(std::string_view database, bool writable = false);
    /// Drops the open connections (before a file is replaced or compared).
    void Close();

    const std::vector<std::string>& Problems() const { return problems_; }

  private:
    struct TEntry {
        std::string Kind, File;
        std::unique_ptr<SqliteDatabase> Db;
        bool Writable = false;
    };
    std::string folder_;
    std::vector<TEntry> entries_;
    std::vector<std::string> problems_;
};

}  // namespace mivo
