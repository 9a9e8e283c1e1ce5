#pragma once

#include <memory>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ObserverAdapter.h"

namespace mivo {

class TObservableIntfList;

/// A list of selectable entries (IItemInfo), the base of the area, crop, compound and output selectors.
class IItemSelector : public virtual IInterface {
  public:
    /// A new list holding the Item of every selected entry, in list order.
    virtual Ref<IIntfIndexedCollection> GetSelectedItems() const = 0;
    /// The selector's own entry list (shared, not a copy); it supports IObservable.
    virtual Ref<IIntfIndexedCollection> GetItemInfos() const = 0;
    virtual bool GetModified() const = 0;
    /// Selects exactly the entries whose Item equals (IIntfEquals) an element of Items; Items may be
    /// empty. One notification.
    virtual void Select(const Ref<IIntfCollection>& items) = 0;
    /// Stores Modified; when true, notifies with the selector as Subject.
    virtual void SetModified(bool value) = 0;
    /// Every entry Selected (whatever its Enabled); one notification.
    virtual void SelectAll() = 0;
    /// Every entry unselected; one notification.
    virtual void SelectNone() = 0;
    /// Wraps Item in a new entry, appends it and returns it.
    virtual Ref<IItemInfo> AddItem(const Ref<IInterface>& item) = 0;
    /// Removes that entry; false (and nothing done) for an empty reference.
    virtual bool RemoveItem(const Ref<IItemInfo>& itemInfo) = 0;
    /// Removes all entries (one notification when there were any); returns true.
    virtual bool Clear() = 0;
};

/// The item selector. It observes its own entry list for its whole life: a changed entry is relayed
/// with the entry as Subject, a list-wide change with the selector as Subject; both set Modified.
class TItemSelector : public TAggregatedObservable, public virtual IItemSelector, public virtual IObserver {
  public:
    TItemSelector();
    ~TItemSelector() override;

    Ref<IIntfIndexedCollection> GetSelectedItems() const override;
    Ref<IIntfIndexedCollection> GetItemInfos() const override;
    bool GetModified() const override { return modified_; }
    void Select(const Ref<IIntfCollection>& items) override;
    void SetModified(bool value) override;
    void SelectAll() override;
    void SelectNone() override;
    Ref<IItemInfo> AddItem(const Ref<IInterface>& item) override;
    bool RemoveItem(const Ref<IItemInfo>& itemInfo) override;
    bool Clear() override;

    void Update(const Ref<IInterface>& subject) override;

  protected:
    /// The entry list as its concrete class (observable).
    const Ref<TObservableIntfList>& ItemInfoList() const { return itemInfos_; }

  private:
    void SetAllSelected(bool value);

    Ref<TObservableIntfList> itemInfos_;
    std::shared_ptr<TObserverAdapter> adapter_;
    bool modified_ = false;
};

}  // namespace mivo
