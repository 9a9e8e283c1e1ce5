#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// Loads the model parameters; also their defaults and saving edited values.
class TDataManagerParameters final : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;
    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    Ref<IPersistentIntfCollection> LoadDefault(const TQueryObject& query) override;
    void Save(const Ref<IInterface>& object) override;

  private:
    Ref<IPersistentIntfCollection> LoadRows(bool defaults);
};

}  // namespace mivo
