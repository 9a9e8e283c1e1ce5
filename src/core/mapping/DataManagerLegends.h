#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the legends (the file of [XMLLegends] FileName), every legend with its items in file
/// order. Any failure is shown to the user as a message and the result is then empty.
class TDataManagerLegends : public TEntityDataManager {
  public:
    explicit TDataManagerLegends(Ref<IState> state = nullptr) : TEntityDataManager(std::move(state)) {}
    /// The query's years are not used.
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    /// The same for an explicit file.
    static Ref<IPersistentIntfCollection> LoadFile(const std::string& fileName);
    /// The loading itself: raises on the first problem ("The following file was not found. ...",
    /// "Unknown symboltype. \r\rSymboltype:\r- %s", "Invalid text symbology data detected", ...).
    static Ref<IPersistentIntfCollection> ReadFile(const std::string& fileName);
};

}  // namespace mivo
