/*
 * Holds the legends, geo datasets and area selection for a period, plus a map extent, and records
 * in lastChange_ what kind of thing changed last. Load fills both lists from the data manager for
 * the period's year range. The three child objects are observed through one adapter that forwards
 * to Update, which tags the change and notifies the selector's own observers.
 */
#include "core/project/AreaSelector.h"

#include "core/framework/UpdateScope.h"
#include "core/mapping/DataManagerGeoDatasets.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/Legend.h"
#include "core/mapping/LegendItem.h"
#include "core/project/GroupSelector.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/QueryObjects.h"

namespace mivo {

TAreaSelector::TAreaSelector()
    : legends_(std::make_shared<TObservableIntfList>()),
      geoDatasets_(std::make_shared<TObservableIntfList>()),
      areas_(std::make_shared<TItemSelector>()),
      extent_(std::make_shared<TMapRectangle>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    // All three are detached again in the destructor after the adapter is disconnected.
    legends_->Attach(adapter_);
    geoDatasets_->Attach(adapter_);
    areas_->Attach(adapter_);
    // Load reads the dataset and legend lists through the data manager facade.
    RegisterGeoDataManagers();
}

TAreaSelector::~TAreaSelector() {
    adapter_->Disconnect();
    legends_->Detach(adapter_);
    geoDatasets_->Detach(adapter_);
    areas_->Detach(adapter_);
}

void TAreaSelector::Load(const Ref<IPeriod>& period) {
    // A null period fails the assertion before any query is made.
    MIVO_ASSERT_MSG(period != nullptr, "APeriod undefined!", "AreaSelector");
    try {
        auto dataManager = GetDataManager();
        auto datasets = dataManager->Load(TQueryGeoDatasets(period->GetStartYear(), period->GetEndYear()));
        {
            TUpdateScope scope(geoDatasets_, nullptr);
            geoDatasets_->Clear();
            // A null result, or one without items, leaves the list empty.
            if (auto items = datasets ? datasets->GetItems() : nullptr)
                for (int i = items->First(); i <= items->Last(); ++i)
                    geoDatasets_->Add(items->GetItem(i));
        }
        auto legends = dataManager->Load(TQueryLegends(period->GetStartYear(), period->GetEndYear()));
        {
            TUpdateScope scope(legends_, nullptr);
            legends_->Clear();
            if (auto items = legends ? legends->GetItems() : nullptr)
                for (int i = items->First(); i <= items->Last(); ++i) {
                    auto legend = items->GetItem(i);
                    auto descriptive = Supports<IDescriptive>(legend);
                    // A name beginning with a point marks an internal legend, such as the finder's.
                    if (descriptive && descriptive->GetName().rfind(".", 0) == 0)
                        continue;
                    legends_->Add(legend);
                }
        }
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        RaiseRetrievalError(e);
    }
    // This notifies with the selector itself as subject.
    SetModified(true);
}

std::shared_ptr<TMapRectangle> TAreaSelector::GetExtent() const {
    // Returns a copy, so callers cannot change the stored extent in place.
    return std::make_shared<TMapRectangle>(*extent_);
}

void TAreaSelector::SetExtent(const std::shared_ptr<TMapRectangle>& extent) {
    // The check compares pointers, so a different rectangle with equal values still counts as a
    // change.
    if (extent == extent_)
        return;
    // A null extent becomes an empty rectangle, so extent_ is never null and GetExtent can always
    // copy it.
    extent_ = extent ? extent : std::make_shared<TMapRectangle>();
    lastChange_ = ascExtent;
    SetModified(true);
}

void TAreaSelector::SetModified(bool value) {
    modified_ = value;
    if (value)
        NotifySelf();
}

void TAreaSelector::Update(const Ref<IInterface>& subject) {
    modified_ = true;
    // Any collection change is reported with the selector as subject. lastChange_ is set only for
    // the legend and dataset lists, so any other collection keeps the previous code.
    if (Supports<IIntfCollection>(subject)) {
        if (SameObject(subject, legends_))
            lastChange_ = ascLegends;
        else if (SameObject(subject, geoDatasets_))
            lastChange_ = ascGeoDatasets;
        NotifySelf();
        return;
    }
    // Every test that holds sets its code: the last one wins.
    if (Supports<ILegend>(subject))
        lastChange_ = ascLegend;
    if (Supports<ILegendItem>(subject))
        lastChange_ = ascLegendItem;
    if (Supports<IGeoDataset>(subject))
        lastChange_ = ascGeoDataset;
    if (Supports<IItemInfo>(subject))
        lastChange_ = ascArea;
    if (Supports<IItemSelector>(subject))
        lastChange_ = ascAreas;
    // Non-collection changes are forwarded with their own subject; a subject that matches none of
    // the tests keeps the previous code.
    Notify(subject);
}

}  // namespace mivo
