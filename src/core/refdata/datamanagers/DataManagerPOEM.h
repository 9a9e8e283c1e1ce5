#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the POEM table.
class TDataManagerPOEM final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
