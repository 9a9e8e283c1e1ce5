#pragma once

#include <memory>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfList.h"
#include "core/framework/ObserverAdapter.h"

namespace mivo {

/// An interface list that observes its elements and relays their notifications (with the element
/// as Subject) to its own observers. Add accepts only elements supporting IObservable; structural
/// changes (Add, Insert, Remove, Delete, SetItem) notify with the list as Subject. Clear stops
/// observing the removed elements but does not notify: bracket it with BeginUpdate/EndUpdate(subject)
/// when a notification is wanted. Sort and Exchange reorder silently.
///
/// The list observes its elements through an owned adapter, so it works from its first moment and
/// elements never keep the list alive.
class TObservableIntfList : public TIntfList, public TAggregatedObservable, public virtual IObserver {
  public:
    TObservableIntfList();
    ~TObservableIntfList() override;

    void Add(const Ref<IInterface>& item) override;
    void Insert(int index, const Ref<IInterface>& item) override;
    void Remove(const Ref<IInterface>& item) override;
    void Delete(int index) override;
    void Clear() override;
    /// Replaces without the predicate test; detaches once from the replaced element and attaches to
    /// the new one (each slot holds one attachment, as Add and Delete count them).
    void SetItem(int index, const Ref<IInterface>& item) override;

    /// An element changed: relay with the element as Subject.
    void Update(const Ref<IInterface>& subject) override;

  private:
    void AttachTo(const Ref<IInterface>& item);
    void DetachFrom(const Ref<IInterface>& item);

    std::shared_ptr<TObserverAdapter> adapter_;
};

}  // namespace mivo
