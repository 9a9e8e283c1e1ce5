/*
 * Declares the crops manager, which inherits its constructors and overrides Load.
 */
#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the crops.
class TDataManagerCrops final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
