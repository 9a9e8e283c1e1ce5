#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the applications of the case period.
class TDataManagerCompoundApplications final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
};

}  // namespace mivo
