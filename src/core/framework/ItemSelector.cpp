/*
 * Keeps selectable entries in an observable list that it watches through an adapter for its whole
 * life. Select, SelectAll and SelectNone change many entries inside one TUpdateScope on the list,
 * so each entry's relayed notification is dropped and only the closing one, with the selector as
 * Subject, arrives. Update relays entry changes with the entry as Subject and list changes with
 * the selector as Subject.
 */
#include "core/framework/ItemSelector.h"

#include "core/framework/IntfEmptyIterator.h"
#include "core/framework/IntfEquals.h"
#include "core/framework/IntfList.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/UpdateScope.h"

namespace mivo {

TItemSelector::TItemSelector()
    : itemInfos_(std::make_shared<TObservableIntfList>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    // Attaching the adapter rather than this works before any reference to the selector exists.
    itemInfos_->Attach(adapter_);
}

TItemSelector::~TItemSelector() {
    itemInfos_->Detach(adapter_);
    adapter_->Disconnect();
}

Ref<IIntfIndexedCollection> TItemSelector::GetSelectedItems() const {
    auto result = std::make_shared<TIntfList>();
    for (const auto& element : itemInfos_->Elements()) {
        // Entries not supporting IItemInfo are skipped.
        auto info = Supports<IItemInfo>(element);
        if (info && info->GetSelected())
            result->Add(info->GetItem());
    }
    return result;
}

Ref<IIntfIndexedCollection> TItemSelector::GetItemInfos() const {
    return itemInfos_;
}

void TItemSelector::Select(const Ref<IIntfCollection>& items) {
    TUpdateScope scope(itemInfos_, SelfSubject());
    for (int i = 1; i <= itemInfos_->GetCount(); ++i) {
        auto info = itemInfos_->ItemAs<IItemInfo>(i);
        if (!info)
            continue;
        info->SetSelected(false);
        // An entry whose Item lacks IIntfEquals cannot be compared and stays unselected.
        auto equals = Supports<IIntfEquals>(info->GetItem());
        if (!equals)
            continue;
        // A new iterator for each entry restarts the walk over Items; an empty Items reference
        // walks nothing, leaving every entry unselected.
        Ref<IIntfIterator> it = items ? items->GetIterator() : std::make_shared<TIntfEmptyIterator>();
        while (!it->IsDone()) {
            if (equals->Equals(it->NextItem())) {
                info->SetSelected(true);
                break;
            }
        }
    }
    modified_ = true;
}

void TItemSelector::SetModified(bool value) {
    modified_ = value;
    // Setting false only clears the flag, without notifying.
    if (value)
        NotifySelf();
}

void TItemSelector::SetAllSelected(bool value) {
    TUpdateScope scope(itemInfos_, SelfSubject());
    for (int i = 1; i <= itemInfos_->GetCount(); ++i) {
        if (auto info = itemInfos_->ItemAs<IItemInfo>(i))
            info->SetSelected(value);
    }
    modified_ = true;
}

void TItemSelector::SelectAll() {
    SetAllSelected(true);
}

void TItemSelector::SelectNone() {
    SetAllSelected(false);
}

Ref<IItemInfo> TItemSelector::AddItem(const Ref<IInterface>& item) {
    auto info = std::make_shared<TItemInfo>(item);
    itemInfos_->Add(info);
    return info;
}

bool TItemSelector::RemoveItem(const Ref<IItemInfo>& itemInfo) {
    if (!itemInfo)
        return false;
    // True whenever the reference is non-empty, also when the entry was not in the list.
    itemInfos_->Remove(itemInfo);
    return true;
}

bool TItemSelector::Clear() {
    // An empty list is left alone and sends no notification.
    if (itemInfos_->GetCount() > 0) {
        TUpdateScope scope(itemInfos_, SelfSubject());
        itemInfos_->Clear();
    }
    return true;
}

void TItemSelector::Update(const Ref<IInterface>& subject) {
    modified_ = true;
    if (Supports<IItemInfo>(subject)) {
        Notify(subject);
    } else {
        NotifySelf();
    }
}

}  // namespace mivo
