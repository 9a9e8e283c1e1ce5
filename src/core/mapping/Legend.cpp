/*
 * Keeps a legend's name and item list and observes both through one adapter that forwards to
 * Update, so a rename or an item change marks the legend modified and reaches the legend's own
 * observers. The destructor disconnects the adapter before detaching it from both.
 */
#include "core/mapping/Legend.h"

#include "common/TextUtils.h"
#include "core/framework/ObservableIntfList.h"

namespace mivo {

TLegend::TLegend()
    : descriptive_(std::make_shared<TDescriptive>()),
      items_(std::make_shared<TObservableIntfList>()),
      adapter_(std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& s) { Update(s); })) {
    Observe(descriptive_, true);
    Observe(items_, true);
}

TLegend::~TLegend() {
    adapter_->Disconnect();
    Observe(descriptive_, false);
    Observe(items_, false);
}

// Only objects that support IObservable are attached or detached; anything else is passed over.
void TLegend::Observe(const Ref<IInterface>& observed, bool attach) {
    if (auto observable = Supports<IObservable>(observed)) {
        if (attach) {
            observable->Attach(adapter_);
        } else {
            observable->Detach(adapter_);
        }
    }
}

void TLegend::SetItems(const Ref<IIntfIndexedCollection>& items) {
    // Setting the same list again does nothing, so there is no double attach and no notification.
    if (items == items_)
        return;
    Observe(items_, false);
    items_ = items;
    Observe(items_, true);
    SetModified(true);
}

namespace {

// Walks the list from First to Last inclusive and returns the first entry that is a legend item
// and passes `match`. Entries that are not legend items are skipped, and an absent list or no
// match gives null.
template <class Match>
Ref<ILegendItem> FindItem(const Ref<IIntfIndexedCollection>& items, Match match) {
    if (!items)
        return nullptr;
    for (int i = items->First(); i <= items->Last(); ++i) {
        auto item = items->ItemAs<ILegendItem>(i);
        if (item && match(*item))
            return item;
    }
    return nullptr;
}

}  // namespace

Ref<ILegendItem> TLegend::FindItemByName(const std::string& name) const {
    return FindItem(items_, [&](const ILegendItem& item) { return SameText(item.GetName(), name); });
}

Ref<ILegendItem> TLegend::FindItemByIdentity(const std::string& identity) const {
    return FindItem(items_, [&](const ILegendItem& item) {
        // Identity comes from IPersistent, so an item that does not implement it never matches.
        auto persistent = dynamic_cast<const IPersistent*>(&item);
        return persistent && persistent->GetID() == identity;
    });
}

Ref<ILegendItem> TLegend::FindItemByGeoDatasetID(const std::string& id) const {
    return FindItem(items_, [&](const ILegendItem& item) { return item.GetGeoDatasetID() == id; });
}

// Clearing the flag is silent; only setting it notifies.
void TLegend::SetModified(bool value) {
    modified_ = value;
    if (value)
        NotifySelf();
}

// Any notification marks the legend modified. An item change is forwarded with the item as
// subject, so observers can tell which item changed; a change of the list or the name is reported
// with the legend itself.
void TLegend::Update(const Ref<IInterface>& subject) {
    modified_ = true;
    if (Supports<ILegendItem>(subject)) {
        Notify(subject);
    } else {
        NotifySelf();
    }
}

}  // namespace mivo
