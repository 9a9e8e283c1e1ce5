#pragma once

#include <cstdint>
#include <memory>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/ItemSelector.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/ObserverAdapter.h"
#include "map/MapRectangle.h"

namespace mivo {

/// What changed last in an area selector.
enum TAreaSelectorChange : std::uint8_t {
    ascLegends = 0,      ///< the Legends list as a whole
    ascLegend = 1,       ///< one legend
    ascLegendItem = 2,   ///< one legend item
    ascGeoDatasets = 3,  ///< the GeoDatasets list as a whole
    ascGeoDataset = 4,   ///< one geographic dataset
    ascAreas = 5,        ///< the picked areas (the item selector)
    ascArea = 6,         ///< one picked-area entry
    ascExtent = 7        ///< the extent
};

/// The model of the area page: the picked areas (through IItemSelector on the selector), the geo
/// datasets and legends valid for the period, and the map extent shown.
class IAreaSelector : public virtual IInterface {
  public:
    /// Fills GeoDatasets and Legends for the period (legends whose name begins with "." are
    /// internal and left out); one notification. The picked areas are not touched.
    virtual void Load(const Ref<IPeriod>& period) = 0;
    virtual Ref<IIntfIndexedCollection> GetLegends() const = 0;
    virtual Ref<IIntfIndexedCollection> GetGeoDatasets() const = 0;
    /// A copy of the stored extent: changing it does not change the selector.
    virtual std::shared_ptr<TMapRectangle> GetExtent() const = 0;
    /// Stores the rectangle (by reference) unless it is the stored one; LastChange 7, Modified.
    virtual void SetExtent(const std::shared_ptr<TMapRectangle>& extent) = 0;
    virtual bool GetModified() const = 0;
    /// Stores it; when true, notifies with the selector as Subject.
    virtual void SetModified(bool value) = 0;
    virtual std::uint8_t GetLastChange() const = 0;
};

/// The area selector. Its picked areas are an owned item selector, reached through the selector's own
/// IItemSelector (which forwards to it); its notifications are its own: it observes the Legends list,
/// the GeoDatasets list and the item selector and relays what changed.
class TAreaSelector : public TAggregatedObservable,
                      public virtual IAreaSelector,
                      public virtual IItemSelector,
                      public virtual IObserver {
  public:
    TAreaSelector();
    ~TAreaSelector() override;

    // IAreaSelector
    void Load(const Ref<IPeriod>& period) override;
    Ref<IIntfIndexedCollection> GetLegends() const override { return legends_; }
    Ref<IIntfIndexedCollection> GetGeoDatasets() const override { return geoDatasets_; }
    std::shared_ptr<TMapRectangle> GetExtent() const override;
    void SetExtent(const std::shared_ptr<TMapRectangle>& extent) override;
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;
    std::uint8_t GetLastChange() const override { return lastChange_; }

    // IItemSelector: the picked areas.
    Ref<IIntfIndexedCollection> GetSelectedItems() const override { return areas_->GetSelectedItems(); }
    Ref<IIntfIndexedCollection> GetItemInfos() const override { return areas_->GetItemInfos(); }
    void Select(const Ref<IIntfCollection>& items) override { areas_->Select(items); }
    void SelectAll() override { areas_->SelectAll(); }
    void SelectNone() override { areas_->SelectNone(); }
    Ref<IItemInfo> AddItem(const Ref<IInterface>& item) override { return areas_->AddItem(item); }
    bool RemoveItem(const Ref<IItemInfo>& itemInfo) override { return areas_->RemoveItem(itemInfo); }
    bool Clear() override { return areas_->Clear(); }

    void Update(const Ref<IInterface>& subject) override;

    /// The owned item selector of the picked areas.
    const Ref<TItemSelector>& GetAreaItemSelector() const { return areas_; }

  private:
    Ref<TObservableIntfList> legends_;
    Ref<TObservableIntfList> geoDatasets_;
    Ref<TItemSelector> areas_;
    std::shared_ptr<TMapRectangle> extent_;
    bool modified_ = false;
    std::uint8_t lastChange_ = ascLegends;
    std::shared_ptr<TObserverAdapter> adapter_;
};

}  // namespace mivo
