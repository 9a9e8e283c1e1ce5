#pragma once

#include "core/framework/PersistentIntfCollection.h"

namespace mivo {

class TQueryObject;

/// Loads the geo dataset list (the file of [XMLGeoDatasets] FileName): the datasets valid in the
/// query's start year, in file order, each with its location made absolute.
class TDataManagerGeoDatasets {
  public:
    /// `query` is a year-based query (TQueryGeoDatasets); only its start year is used. A missing
    /// list or dataset file raises "The following file was not found. \r\rFilename:\r- %s".
    void Load(const TQueryObject& query, Ref<IPersistentIntfCollection>& result);
    /// The same for a start year and an explicit list file.
    static Ref<IPersistentIntfCollection> LoadFile(const std::string& fileName, int startYear);
};

}  // namespace mivo
