#pragma once

#include "core/refdata/DataManager.h"

namespace mivo {

/// The data manager of case summaries: Save with a case, or with a project (its active case),
/// writes the summary file into the case's result directory.
class TDataManagerProjectCase : public TEntityDataManager {
  public:
    using TEntityDataManager::TEntityDataManager;

    void Save(const Ref<IInterface>& object) override;
};

}  // namespace mivo
