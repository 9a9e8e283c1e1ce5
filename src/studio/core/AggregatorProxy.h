#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/core/GeoTranslator.h"
#include "studio/core/MivoSplitter.h"
#include "studio/core/ResultSet.h"
#include "studio/core/StringList.h"

namespace mivo::studio {

/// The single entry point of the explorer's windows to a result database: it knows the dimensions,
/// levels, area names and indicators, builds result sets on request and keeps every set it built,
/// so the same request is answered from memory. Result sets belong to the proxy; views hold
/// references and must not outlive it.
class TAggregatorProxy {
  public:
    /// For the database named by the setting DatabaseName of [General] (empty: "mivoball") and, on
    /// a result server, the data version named by DataVersion.
    TAggregatorProxy();
    /// For a database name, path or server connection text (resolved by the data module); on a
    /// server, `dataVersion` names the data version to read ("" = the latest export).
    explicit TAggregatorProxy(const std::string& databaseName, const std::string& dataVersion = "");

    /// Entries name=caption of the indicators; also kept as the indicator captions.
    void GetIndicators(TStrings& list);
    const TStrings& Dimensions() const { return dimensions_; }
    int AreaDimensionIndex() const { return areaDimensionIndex_; }
    /// Level names of the area dimension followed by "GridID".
    const std::vector<std::string>& AreaLevels() const { return areaLevels_; }
    std::string GetDimensionName(int index) const;
    void GetDimensionLevels(int index, TStrings& list);
    void GetLevelAttributes(const std::string& level, TStrings& list);

    /// The result set for an indicator, a break-down (entries level=caption; empty = everything
    /// together), a number of classes (1..1000) and a filter (entries level=code).
    TResultSet& GetResultSet(const std::string& indicator, const TStrings& groupBy, int classCount,
                             const TStrings& filter);
    /// The same with the lists given as texts of lines.
    TResultSet& GetResultSet(const std::string& indicator, const std::string& groupByText, int classCount,
                             const std::string& filterText);
    /// One class: the set a map draws.
    TResultSet& GetMapResultSet(const std::string& indicator, const std::string& groupByText,
                                const std::string& filterText);
    /// Position in the list of the first level of the dimension named "time"; -1 when none.
    int GetTimePosition(const TStrings& groupBy);

    void GetConnectionInfo(TStrings& list) { dataModule_->GetConnectionInfo(list); }
    const std::string& GetDatabaseName() const { return dataModule_->DatabasePath(); }
    /// Stores the database path as setting DatabaseName (and the data version as DataVersion); on
    /// failure tells the user that the program folder is not writable and returns false.
    bool SaveDatabaseName();

    TdmMivoSplitter& DataModule() { return *dataModule_; }
    std::size_t CachedResultSets() const { return cache_.size(); }
    std::shared_ptr<const TGeoTranslator> GeoTranslator() const { return geoTranslator_; }

  private:
    /// Raises when the indicator, a break-down level or a filter level is not the database's own.
    void CheckNames(const std::string& indicator, const TStrings& groupBy, const TStrings& filter);
    bool IsLevel(const std::string& name);
    void ComputeDistribution(TResultSet& set, const std::string& indicator, const TStrings& groupNames,
                             int classCount, const TStrings& filter);
    bool CountClassesInOnePass(TResultSet& set, const std::string& indicator, const TStrings& groupNames,
                               const std::string& whereClause, const std::vector<std::size_t>& rows,
                               int classCount);
    void CountClassesOfGroup(TResultSet& set, const std::string& indicator, const TStrings& groupNames,
                             const std::string& whereClause, std::size_t row, int classCount);

    std::unique_ptr<TdmMivoSplitter> dataModule_;
    TStrings dimensions_;
    int areaDimensionIndex_ = -1;
    std::vector<std::string> areaLevels_;
    TStrings indicatorCaptions_;  // sorted, no duplicates
    std::shared_ptr<TGeoTranslator> geoTranslator_;
    std::vector<std::unique_ptr<TResultSet>> cache_;
    std::vector<std::string> timeLevels_;
    bool timeLevelsRead_ = false;
    std::vector<std::string> knownLevels_;  // every level of every dimension, read on first use
};

}  // namespace mivo::studio
