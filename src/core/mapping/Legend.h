#pragma once

#include <memory>
#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/Descriptive.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ObserverAdapter.h"
#include "core/mapping/LegendItem.h"

namespace mivo {

/// A named group of map layers with their symbols. A name beginning with "." marks an internal
/// legend (the geometry finder's ".FinderLegend").
class ILegend : public virtual IInterface {
  public:
    virtual Ref<IIntfIndexedCollection> GetItems() const = 0;
    /// Another list: stop observing the old one, observe the new one, and mark modified.
    virtual void SetItems(const Ref<IIntfIndexedCollection>& items) = 0;
    /// First item whose Name equals `name` ignoring letter case.
    virtual Ref<ILegendItem> FindItemByName(const std::string& name) const = 0;
    /// First item whose identity equals `identity` exactly.
    virtual Ref<ILegendItem> FindItemByIdentity(const std::string& identity) const = 0;
    /// First item whose GeoDatasetID equals `id` exactly.
    virtual Ref<ILegendItem> FindItemByGeoDatasetID(const std::string& id) const = 0;
    virtual bool GetModified() const = 0;
    /// Stores; notifies with the legend as Subject when true.
    virtual void SetModified(bool value) = 0;
};

/// The legend: its items in an observable list; a change of an item or of the name marks the
/// legend modified and notifies (an item change with the item as Subject).
class TLegend : public TAggregatedObservable,
                public TAggregatedPersistent,
                public virtual IObserver,
                public virtual ILegend,
                public virtual IDescriptive {
  public:
    TLegend();
    ~TLegend() override;

    Ref<IIntfIndexedCollection> GetItems() const override { return items_; }
    void SetItems(const Ref<IIntfIndexedCollection>& items) override;
    Ref<ILegendItem> FindItemByName(const std::string& name) const override;
    Ref<ILegendItem> FindItemByIdentity(const std::string& identity) const override;
    Ref<ILegendItem> FindItemByGeoDatasetID(const std::string& id) const override;
    bool GetModified() const override { return modified_; }
    void SetModified(bool value) override;

    void SetName(const std::string& value) override { descriptive_->SetName(value); }
    std::string GetName() const override { return descriptive_->GetName(); }
    void SetDescription(const std::string& value) override { descriptive_->SetDescription(value); }
    std::string GetDescription() const override { return descriptive_->GetDescription(); }

    void Update(const Ref<IInterface>& subject) override;

  private:
    void Observe(const Ref<IInterface>& observed, bool attach);

    Ref<TDescriptive> descriptive_;
    Ref<IIntfIndexedCollection> items_;
    bool modified_ = false;
    std::shared_ptr<TObserverAdapter> adapter_;
};

}  // namespace mivo
