#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/core/DataConnector.h"
#include "studio/core/ResultDatabase.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

/// The data module of the result explorer: the result database's path, its connector, and the
/// stored queries the program runs with the arguments it builds for them.
class TdmMivoSplitter {
  public:
    /// Resolves `databaseName` (ResolveDatabasePath) and connects to the file or the server. On a
    /// server, `dataVersion` names the data version to read ("" = the latest export); a name the
    /// server does not hold raises, listing those it holds.
    explicit TdmMivoSplitter(const std::string& databaseName, const std::string& dataVersion = "");

    /// A PostgreSQL connection text ("postgresql://host/db") stays as it is. Otherwise a bare name
    /// goes into the folder "data" of the program folder; a relative path with a folder is taken
    /// relative to the program folder; the extension becomes ".sqlite" in every case ("results"
    /// gives <program folder>/data/results.sqlite).
    static std::string ResolveDatabasePath(const std::string& databaseName);

    const std::string& DatabasePath() const { return databasePath_; }
    TDataConnector& Connector() { return *connector_; }
    /// Whether the result database is on a server, which holds several data versions.
    bool IsServer() const { return isServer_; }

    /// The data versions to choose from, oldest first (stored query GetDataVersions); empty for a
    /// database that holds one version only.
    std::vector<TDataVersionInfo> GetDataVersions();
    /// Reads the data version of that name from now on ("" = the latest export).
    void SelectDataVersion(const std::string& dataVersion);
    const std::string& DataVersion() const { return dataVersion_; }

    /// Entries name=caption of the dimensions in query order; `areaIndex` is the position of the
    /// (last) dimension flagged IS_AREA = 1, -1 when there is none.
    void GetDimensions(TStrings& list, int& areaIndex);
    /// Entries level=caption of a dimension, coarsest first.
    void GetDimensionLevels(const std::string& dimension, TStrings& list);
    bool IsDimensionArea(const std::string& level);
    /// Entries code=name of an area level; empty for a level outside the area dimension.
    void GetLevelAttributes(const std::string& level, TStrings& list);
    /// Entries name=caption of the indicators.
    void GetIndicators(TStrings& list);
    void GetConnectionInfo(TStrings& list) { connector_->GetConnectionInfo(list); }

    /// "WHERE (col = 'value') AND (col2 = 'value2') " from entries col=value; "" for no entries.
    static std::string BuildWhereClause(const TStrings& filter);
    /// "Year,NUTS1," from the group-by entries; "" when the first entry is ALL.
    static std::string BuildSelectPrefix(const TStrings& groupBy);
    /// "GROUP BY Year,NUTS1" from a select prefix; "" for an empty prefix.
    static std::string BuildGroupByClause(const std::string& selectPrefix);
    /// The WHERE clause of one group's values: the filter clause (or "WHERE (1 > 0)") followed by
    /// " AND (col='value')" for every group column other than ALL, values trimmed.
    static std::string BuildGroupWhereClause(const std::string& whereClause, const TStrings& groupColumns,
                                             const TStrings& groupValues);

  private:
    std::string databasePath_;
    bool isServer_ = false;
    std::unique_ptr<TDataConnector> connector_;
    std::string dataVersion_;
};

}  // namespace mivo::studio
