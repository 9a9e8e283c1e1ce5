#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Error.h"
#include "studio/core/DataSet.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

/// A stored query failed: "error in query \"%s\":\r\n%s\r\nSQL: %s\r\n(--> SQL has been copied to the
/// Clipboard)".
class EDataConnector : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// Runs the stored queries of a result database. The database keeps its own SQL in a catalogue
/// (identifier, parameter count, template); the program only names a query and hands over its
/// arguments. The catalogue is read on first use and read again after any failed query, so a
/// corrected catalogue is picked up without a restart.
class TDataConnector {
  public:
    /// Called for every query run in debug mode: identifier and the filled SQL text.
    using QueryLog = std::function<void(const std::string& identifier, const std::string& sql)>;

    virtual ~TDataConnector() = default;
    TDataConnector(const TDataConnector&) = delete;
    TDataConnector& operator=(const TDataConnector&) = delete;

    /// Fills the stored template `identifier` with `args` and opens its result. The data set reads
    /// from this connector's connection and must not outlive it. Failures raise EDataConnector and
    /// leave the SQL on the clipboard.
    std::unique_ptr<TDataSet> OpenQuery(const std::string& identifier, const TStrings& args);
    /// Whether the catalogue holds `identifier` (ignoring case); loads the catalogue when needed.
    bool HasQuery(const std::string& identifier);
    /// The data version text, or "" when the catalogue has no GetDataVersion query.
    std::string ReadDataVersion();
    /// Clears the list, then "connection=<connection name>" and "dataversion=<data version>".
    void GetConnectionInfo(TStrings& list);

    const std::string& ConnectionName() const { return connectionName_; }
    /// Debug mode: every query's SQL goes to the clipboard and to the query log.
    void SetDebugMode(bool debug) { debug_ = debug; }
    bool DebugMode() const { return debug_; }
    void SetQueryLog(QueryLog log) { queryLog_ = std::move(log); }
    /// Whether the next query will read the catalogue first.
    bool ReloadPending() const { return reload_; }

  protected:
    /// Derived constructors call Connect themselves (a virtual call from this constructor would not
    /// reach them).
    explicit TDataConnector(std::string catalogueSql);
    /// Opens the database and records the connection name.
    virtual void Connect(const std::string& databasePath) = 0;
    /// A new, unopened read-only data set for the SQL text.
    virtual std::unique_ptr<TDataSet> CreateDataSet(const std::string& sql) = 0;
    void SetConnectionName(const std::string& path) { connectionName_ = path.empty() ? "#error#" : path; }

  private:
    struct Entry {
        std::string Identifier;
        std::string Sql;
        int ParamCount = 0;
    };
    void LoadCatalogue();
    const Entry* Find(const std::string& identifier) const;

    std::vector<Entry> catalogue_;
    std::string catalogueSql_;
    std::string connectionName_ = "#error#";
    bool reload_ = true;
    bool debug_ = false;
    QueryLog queryLog_;
};

}  // namespace mivo::studio
