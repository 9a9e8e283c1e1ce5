#pragma once

#include <vector>

#include "core/refdata/DataManager.h"
#include "core/refdata/entities/Compound.h"

namespace mivo {

/// Loads the compounds.
class TDataManagerCompounds final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    /// Copies the compound database's columns into the compounds whose ID matches a row.
    void FillCompoundProperties(const std::vector<Ref<TCompound>>& compounds);
    /// Fills missing end points with class or use averages over `reference` and records the statuses.
    static void FillMissingByAverages(const std::vector<Ref<TCompound>>& compounds,
                                      const std::vector<Ref<TCompound>>& reference);
};

}  // namespace mivo
