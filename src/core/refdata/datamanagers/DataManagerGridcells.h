#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the grid cells of one region with their crop areas.
class TDataManagerGridcells final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
