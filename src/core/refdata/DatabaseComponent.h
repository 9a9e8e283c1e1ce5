#pragma once

#include <array>
#include <memory>
#include <string>

#include "common/Error.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/refdata/DbQuery.h"

namespace mivo {

/// A database could not be selected or opened.
class EDatabaseError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Index of each reference database.
enum TDatabaseIndex : int { dbMivo = 0, dbCompound = 1, dbUsage = 2 };
inline constexpr int kDatabaseCount = 3;

/// Kind name used in messages and the table whose presence marks a file as that kind.
struct TDatabaseKind {
    const char* KindName;
    const char* RequiredTable;
};
const TDatabaseKind& DatabaseKind(int index);

/// Outcome of CheckDatabaseFile: 0 usable, 1 no such file, 2 does not open, 3 wrong kind.
enum TDatabaseCheckStatus : int { dcsValid = 0, dcsNotFound = 1, dcsCannotOpen = 2, dcsWrongType = 3 };

/// Decides whether `fileName` is a usable database of the kind: the file exists, opens, and has a
/// table (or view) named `requiredTable` ignoring case. Uses a connection of its own and closes it.
/// `message` receives the text to show for statuses 1 to 3 and is empty for 0.
int CheckDatabaseFile(const std::string& kindName, const std::string& fileName,
                      const std::string& requiredTable, std::string& message);

/// The one connection to each of the three reference databases of the active case.
class TDatabaseComponent {
  public:
    TDatabaseComponent() = default;
    ~TDatabaseComponent();
    TDatabaseComponent(const TDatabaseComponent&) = delete;
    TDatabaseComponent& operator=(const TDatabaseComponent&) = delete;

    /// Opens the three databases of the active case when its calculation set marks them all valid;
    /// without an active case, or with an invalid one, nothing is opened and nothing raised.
    void OpenDatabases();
    void CloseDatabases();
    void ReopenDatabases();
    bool AllDatabasesConnected() const;
    bool Connected(int index) const;
    /// A new query bound to the connection of `index`; the SQL is set only when it is open.
    std::unique_ptr<TDbQuery> CreateQuery(int index, const std::string& sql);
    /// The years of the usage database joined with the separator; empty when it is not open.
    std::string GetYearList(const std::string& separator);
    /// The open connection of `index`, or null.
    SqliteDatabase* Connection(int index) const;
    /// Why the databases are not open, naming the database at fault ("Unable to open COMPOUND
    /// database: ..."); empty while they are open or when none was asked for.
    const std::string& NotConnectedReason() const { return notConnectedReason_; }

  private:
    void OpenDatabase(int index, const std::string& fileName);
    std::array<std::unique_ptr<SqliteDatabase>, kDatabaseCount> connections_;
    std::string notConnectedReason_;
};

/// The shared component; created on first request, which opens the databases of the active case.
TDatabaseComponent& GetDatabaseComponent();
/// Closes and drops the shared component (tests, program end).
void ResetDatabaseComponent();

}  // namespace mivo
