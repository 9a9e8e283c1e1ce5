#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the variable details.
class TDataManagerVariableDetails final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
