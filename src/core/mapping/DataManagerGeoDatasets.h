#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the geo dataset list (the file of [XMLGeoDatasets] FileName): the datasets valid in the
/// query's start year, in file order, each with its location made absolute.
class TDataManagerGeoDatasets : public TEntityDataManager {
  public:
    explicit TDataManagerGeoDatasets(Ref<IState> state = nullptr) : TEntityDataManager(std::move(state)) {}
    /// `query` is a year-based query (TQueryGeoDatasets); only its start year is used. A missing
    /// list or dataset file raises "The following file was not found. \r\rFilename:\r- %s".
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    /// The same for a start year and an explicit list file.
    static Ref<IPersistentIntfCollection> LoadFile(const std::string& fileName, int startYear);
};

/// Registers the geo dataset and legend data managers with the data manager facade (once; later
/// calls do nothing), so TQueryGeoDatasets and TQueryLegends can be loaded through it.
void RegisterGeoDataManagers();

}  // namespace mivo
