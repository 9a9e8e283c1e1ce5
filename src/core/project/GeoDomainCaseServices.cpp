/*
 * Implements the case services with a fresh geometry finder for each search, plus the shared
 * domain manager and database component. A scope guard attaches progress observers only for the
 * length of one call, and it also detaches them when the search throws. Loading reference objects
 * reopens the databases, then sets the case's years on the domain manager before loading. Crop and
 * compound lookups go straight to the domain manager.
 */
#include "core/project/GeoDomainCaseServices.h"

#include "core/mapping/GeometryFinder.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/RefDataCase.h"
#include "core/refdata/entities/AdminRegion.h"

namespace mivo {

namespace {

/// Attaches an observer for the life of a scope.
class TAttachScope {
  public:
    // Attaches only when both sides are present, so a null observer or observable makes the scope
    // do nothing.
    TAttachScope(Ref<IObservable> observable, Ref<IObserver> observer)
        : observable_(std::move(observable)), observer_(std::move(observer)) {
        if (observable_ && observer_)
            observable_->Attach(observer_);
    }
    ~TAttachScope() {
        if (observable_ && observer_)
            observable_->Detach(observer_);
    }
    // A copy would detach the same observer twice.
    TAttachScope(const TAttachScope&) = delete;
    TAttachScope& operator=(const TAttachScope&) = delete;

  private:
    Ref<IObservable> observable_;
    Ref<IObserver> observer_;
};

}  // namespace

Ref<IIntfIndexedCollection> TGeoDomainCaseServices::FindGeometries(const Ref<IPeriod>& period,
                                                                   const Ref<IIntfIndexedCollection>& areas,
                                                                   const Ref<IObserver>& progress) {
    auto finder = std::make_shared<TGeometryFinder>();
    // The observer follows the finder's progress until the search returns or throws.
    TAttachScope observing(finder, progress);
    return finder->FindGeometries(period, areas);
}

std::vector<std::string> TGeoDomainCaseServices::FindRegionCodes(const Ref<IPeriod>& period,
                                                                 const Ref<IIntfIndexedCollection>& areas) {
    auto finder = std::make_shared<TGeometryFinder>();
    finder->SetScale("10K");
    // Areas of a case that was never activated are still placeholders: find their geometries first.
    bool placeholders = false;
    // A single area without IGeometry is enough to search geometries for the whole list.
    for (int i = areas->First(); i <= areas->Last(); ++i)
        if (!Supports<IGeometry>(areas->GetItem(i)))
            placeholders = true;
    auto regions = finder->FindRegions(period, placeholders ? finder->FindGeometries(period, areas) : areas);
    std::vector<std::string> codes;
    for (int i = regions->First(); i <= regions->Last(); ++i) {
        // Each region entry must map to a region layer; one that does not aborts the whole list
        // with EGeometryFinder.
        auto region = finder->GetRegion(period, regions->GetItem(i));
        if (!region)
            throw EGeometryFinder("No region layer for the region entry.");
        codes.push_back(region->GetCode());
    }
    return codes;
}

void TGeoDomainCaseServices::LoadReferenceObjects(const Ref<IRefDataCase>& aCase,
                                                  const Ref<IObserver>& progress) {
    // The database component opens the databases of the active case: the case being activated.
    GetDatabaseComponent().ReopenDatabases();
    auto domainManager = GetDomainManager();
    // If the domain manager does not support IObservable, Supports yields null and the scope
    // attaches nothing.
    TAttachScope observing(Supports<IObservable>(domainManager), progress);
    auto period = aCase->GetPeriod();
    domainManager->SetStartYear(period->GetStartYear());
    domainManager->SetEndYear(period->GetEndYear());
    domainManager->LoadReferenceObjects();
}

Ref<IInterface> TGeoDomainCaseServices::FindCrop(const std::string& id) {
    return GetDomainManager()->GetCrop(id);
}

Ref<IInterface> TGeoDomainCaseServices::FindCompound(const std::string& id) {
    return GetDomainManager()->GetCompound(id);
}

}  // namespace mivo
