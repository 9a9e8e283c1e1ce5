#pragma once

#include <memory>
#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/ItemInfo.h"
#include "core/framework/ObserverAdapter.h"

namespace mivo {

/// A named group of selectable entries (members are IItemInfo, typically a selector's own entries).
class IGroupInfo : public virtual IInterface {
  public:
    /// The member list (observable unless replaced by a plain list).
    virtual Ref<IIntfIndexedCollection> GetItems() const = 0;
    /// Detaches the group from the old list, stores the new one and observes it.
    virtual void SetItems(const Ref<IIntfIndexedCollection>& items) = 0;
    /// Read-and-clear: returns Modified and resets it to false.
    virtual bool GetModified() = 0;
    /// Stores it; when true, notifies with the group as Subject.
    virtual void SetModified(bool value) = 0;
    /// Selected := value on every enabled member; one notification.
    virtual void SelectEnabled(bool value) = 0;
    /// Enabled := value on every member; one notification.
    virtual void EnableAll(bool value) = 0;
    /// Copies Enabled and Selected of ItemInfo to every member; one notification. Asserts ItemInfo.
    virtual void CopyStateFrom(const Ref<IItemInfo>& itemInfo) = 0;
};

/// The group. It is observable, has a name (IDescriptive) and is its own entry (IItemInfo whose Item
/// is the group): a selection frame shows and checks the group like any entry. Checking that entry
/// does not touch the members by itself; SelectEnabled / CopyStateFrom do, explicitly.
///
/// The group observes its member list: a changed member sets Modified and is relayed with the member
/// as Subject; a list-wide change (and a rename) is relayed with the group as Subject.
class TGroupInfo : public TAggregatedObservable,
                   public TAggregatedDescriptive,
                   public virtual IGroupInfo,
                   public virtual IItemInfo,
                   public virtual IObserver {
  public:
    explicit TGroupInfo(const std::string& name = {});
    ~TGroupInfo() override;

    Ref<IIntfIndexedCollection> GetItems() const override { return items_; }
    void SetItems(const Ref<IIntfIndexedCollection>& items) override;
    bool GetModified() override;
    void SetModified(bool value) override;
    void SelectEnabled(bool value) override;
    void EnableAll(bool value) override;
    void CopyStateFrom(const Ref<IItemInfo>& itemInfo) override;

    // The group's own entry.
    Ref<IInterface> GetItem() const override;
    bool GetSelected() const override { return selected_; }
    bool GetEnabled() const override { return enabled_; }
    std::string GetText() const override { return text_; }
    void SetItem(const Ref<IInterface>& item) override;
    void SetSelected(bool value) override;
    void SetEnabled(bool value) override;
    void SetText(const std::string& value) override;

    void Update(const Ref<IInterface>& subject) override;

  protected:
    /// A rename marks the group modified before its observers hear of it.
    void AspectChanged() override;

  private:
    template <class Change>
    void ChangeMembers(Change change);
    void ObserveItems(bool attach);

    Ref<IIntfIndexedCollection> items_;
    std::shared_ptr<TObserverAdapter> adapter_;
    Ref<IInterface> otherItem_;  // set only when SetItem gave an object other than the group
    bool selected_ = false;
    bool enabled_ = true;
    std::string text_;
    bool modified_ = false;
};

}  // namespace mivo
