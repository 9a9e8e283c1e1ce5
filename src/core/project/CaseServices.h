#pragma once

#include <string>
#include <vector>

#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ObservableIntf.h"

namespace mivo {

class IPeriod;
class IRefDataCase;

/// What a case needs from the map and the reference data to resolve its selections: the geometry
/// finder's searches and the domain manager's loads and look-ups. The program uses the geometry
/// finder and the domain manager; tests install their own.
class ICaseServices : public virtual IInterface {
  public:
    /// One geometry per area, in order. Progress of the search goes to `progress` (may be empty).
    virtual Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>& period,
                                                       const Ref<IIntfIndexedCollection>& areas,
                                                       const Ref<IObserver>& progress) = 0;
    /// The codes of the administrative regions the areas cover (10 km scale), in the order found.
    virtual std::vector<std::string> FindRegionCodes(const Ref<IPeriod>& period,
                                                     const Ref<IIntfIndexedCollection>& areas) = 0;
    /// Opens the case's databases and loads the reference objects (crops, compounds, variable
    /// details) of the case's years. Progress goes to `progress` (may be empty).
    virtual void LoadReferenceObjects(const Ref<IRefDataCase>& aCase, const Ref<IObserver>& progress) = 0;
    /// The loaded crop / compound with that identity, or an empty reference.
    virtual Ref<IInterface> FindCrop(const std::string& id) = 0;
    virtual Ref<IInterface> FindCompound(const std::string& id) = 0;
};

/// The installed services; without an installed one, the program's own (geometry finder and domain
/// manager).
Ref<ICaseServices> GetCaseServices();
/// Installs services (tests); nullptr goes back to the program's own.
void SetCaseServices(Ref<ICaseServices> services);

}  // namespace mivo
