#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the bird and mammal species records and the assimilation tables.
class TDataManagerTerrestrialParameters final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
