#pragma once

#include "core/project/CaseServices.h"

namespace mivo {

/// The program's case services: a geometry finder per task for the map searches, and the database
/// component and the domain manager for the reference data.
class TGeoDomainCaseServices : public virtual ICaseServices {
  public:
    Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>& period,
                                               const Ref<IIntfIndexedCollection>& areas,
                                               const Ref<IObserver>& progress) override;
    /// Every region the areas cover, each once, with its code read from the region layer.
    std::vector<std::string> FindRegionCodes(const Ref<IPeriod>& period,
                                             const Ref<IIntfIndexedCollection>& areas) override;
    /// Opens the databases of the active case anew, then lets the domain manager load the reference
    /// objects of the case's years.
    void LoadReferenceObjects(const Ref<IRefDataCase>& aCase, const Ref<IObserver>& progress) override;
    Ref<IInterface> FindCrop(const std::string& id) override;
    Ref<IInterface> FindCompound(const std::string& id) override;
};

}  // namespace mivo
