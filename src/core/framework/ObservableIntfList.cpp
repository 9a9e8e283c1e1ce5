/*
 * Keeps each element's attachment in step with its slot: paths that add an element attach the
 * adapter, paths that remove one detach it, and structural changes then notify with the list as
 * Subject. The adapter forwards element notifications to Update, which relays them to the list's
 * observers.
 */
#include "core/framework/ObservableIntfList.h"

#include "common/Error.h"
#include "core/framework/PredicateMustSupportIObservable.h"

namespace mivo {

TObservableIntfList::TObservableIntfList()
    : adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    // Installed while the list is still empty, so it is always accepted.
    SetPredicate(std::make_shared<TPredicateMustSupportIObservable>());
}

TObservableIntfList::~TObservableIntfList() {
    // Elements still holding the adapter then call an empty callback instead of this destroyed
    // list.
    adapter_->Disconnect();
}

void TObservableIntfList::AttachTo(const Ref<IInterface>& item) {
    if (auto observable = Supports<IObservable>(item))
        observable->Attach(adapter_);
}

void TObservableIntfList::DetachFrom(const Ref<IInterface>& item) {
    if (auto observable = Supports<IObservable>(item))
        observable->Detach(adapter_);
}

void TObservableIntfList::Add(const Ref<IInterface>& item) {
    // A refused element is neither attached nor announced.
    if (!Accepts(item))
        return;
    AttachTo(item);
    TIntfList::Add(item);
    NotifySelf();
}

void TObservableIntfList::Insert(int index, const Ref<IInterface>& item) {
    // The index is checked first, so an out-of-range Insert raises before attaching or notifying.
    TIntfList::Insert(index, item);
    AttachTo(item);
    NotifySelf();
}

void TObservableIntfList::Remove(const Ref<IInterface>& item) {
    DetachFrom(item);
    TIntfList::Remove(item);
    NotifySelf();
}

void TObservableIntfList::Delete(int index) {
    // GetItem validates the index and fetches the element while it is still stored, so it can be
    // detached.
    auto item = GetItem(index);
    DetachFrom(item);
    TIntfList::Delete(index);
    NotifySelf();
}

void TObservableIntfList::Clear() {
    for (const auto& item : Elements())
        DetachFrom(item);
    TIntfList::Clear();
}

void TObservableIntfList::SetItem(int index, const Ref<IInterface>& item) {
    MIVO_ASSERT(index >= First() && index <= GetCount(), "Shared\\Reuse\\ObservableIntfList");
    DetachFrom(GetItem(index));
    StoreItem(index, item);
    AttachTo(item);
    NotifySelf();
}

void TObservableIntfList::Update(const Ref<IInterface>& subject) {
    Notify(subject);
}

}  // namespace mivo
