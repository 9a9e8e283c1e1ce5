#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the application methods.
class TDataManagerApplicationMethods final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
