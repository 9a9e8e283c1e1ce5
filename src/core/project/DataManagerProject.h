#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// The data manager of project files: Load with a TQueryProject reads a project (the result holds
/// one TPersistentInterface wrapping it), Save writes a project to the path in its identity, SaveAs
/// writes it under a new path, which becomes its identity.
class TDataManagerProject : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;

    Ref<IPersistentIntfCollection> Load(const TQueryObject& query) override;
    void Save(const Ref<IInterface>& object) override;
    void SaveAs(const Ref<IInterface>& object, const std::string& value) override;
};

/// Registers the project and case summary data managers with the data manager facade (once; later
/// calls do nothing). The project facilitator calls it when it is created.
void RegisterProjectDataManagers();

}  // namespace mivo
