/*
 * Implements a named group that is also its own selectable entry and watches its member list
 * through an adapter. The adapter forwards list notifications to Update, which marks the group
 * modified and relays them. Bulk member changes run inside an update scope, so observers hear one
 * notification. Renames go through AspectChanged, which also sets the flag. The modified flag is
 * read-and-clear.
 */
#include "core/framework/GroupInfo.h"

#include "common/Error.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/UpdateScope.h"

namespace mivo {

TGroupInfo::TGroupInfo(const std::string& name)
    : TAggregatedDescriptive(name, std::string()),
      items_(std::make_shared<TObservableIntfList>()),
      adapter_(
          std::make_shared<TObserverAdapter>([this](const Ref<IInterface>& subject) { Update(subject); })) {
    ObserveItems(true);
}

// The adapter's callback captures this, so the group detaches the adapter from its list and
// disconnects it before the group is destroyed.
TGroupInfo::~TGroupInfo() {
    ObserveItems(false);
    adapter_->Disconnect();
}

void TGroupInfo::ObserveItems(bool attach) {
    auto observable = Supports<IObservable>(items_);
    // A plain, non-observable list is simply not watched.
    if (!observable)
        return;
    if (attach) {
        observable->Attach(adapter_);
    } else {
        observable->Detach(adapter_);
    }
}

void TGroupInfo::SetItems(const Ref<IIntfIndexedCollection>& items) {
    ObserveItems(false);
    // An empty argument is replaced by a fresh observable list, so items_ is never empty.
    items_ = items ? items : std::make_shared<TObservableIntfList>();
    ObserveItems(true);
}

bool TGroupInfo::GetModified() {
    // Reading clears the flag, so a second call returns false until the next change.
    const bool result = modified_;
    modified_ = false;
    return result;
}

void TGroupInfo::SetModified(bool value) {
    modified_ = value;
    if (value)
        NotifySelf();
}

template <class Change>
void TGroupInfo::ChangeMembers(Change change) {
    // This is checked before the scope opens. With an observable list, the scope's closing
    // notification reaches the group through Update; otherwise the group must notify itself
    // afterwards.
    const bool relayed = Supports<IObservable>(items_) != nullptr;
    {
        // The member list relays the closing notification back to the group, which passes it on once.
        auto scope = TUpdateScope::For(items_, SelfSubject());
        // Positions run 1..GetCount, and elements that are not IItemInfo are skipped.
        for (int i = 1; i <= items_->GetCount(); ++i) {
            if (auto member = items_->ItemAs<IItemInfo>(i))
                change(*member);
        }
        // The flag is set inside the scope so that it is already true when the closing
        // notification arrives.
        modified_ = true;
    }
    if (!relayed)
        NotifySelf();
}

void TGroupInfo::SelectEnabled(bool value) {
    ChangeMembers([value](IItemInfo& member) {
        if (member.GetEnabled())
            member.SetSelected(value);
    });
}

void TGroupInfo::EnableAll(bool value) {
    ChangeMembers([value](IItemInfo& member) { member.SetEnabled(value); });
}

void TGroupInfo::CopyStateFrom(const Ref<IItemInfo>& itemInfo) {
    MIVO_ASSERT_MSG(itemInfo != nullptr, "AItem undefined", "Shared\\ItemSelector\\GroupInfo");
    const bool enabled = itemInfo->GetEnabled();
    const bool selected = itemInfo->GetSelected();
    ChangeMembers([enabled, selected](IItemInfo& member) {
        member.SetEnabled(enabled);
        member.SetSelected(selected);
    });
}

Ref<IInterface> TGroupInfo::GetItem() const {
    // With no other item stored, the group stands for itself; during construction or destruction
    // SelfAs yields an empty reference.
    return otherItem_ ? otherItem_ : SelfAs<IInterface>(this);
}

void TGroupInfo::SetItem(const Ref<IInterface>& item) {
    // The method returns early when item already is the current entry. Passing the group itself
    // clears otherItem_, so GetItem falls back to the group.
    if (SameObject(item, GetItem()))
        return;
    // The group itself is never stored: that would keep it alive forever.
    otherItem_ = SameObject(item, SelfAs<IInterface>(this)) ? nullptr : item;
    NotifySelf();
}

void TGroupInfo::SetSelected(bool value) {
    SetBooleanAndNotify(selected_, value, SelfSubject());
}

void TGroupInfo::SetEnabled(bool value) {
    SetBooleanAndNotify(enabled_, value, SelfSubject());
}

void TGroupInfo::SetText(const std::string& value) {
    SetStringAndNotify(text_, value, SelfSubject());
}

void TGroupInfo::AspectChanged() {
    modified_ = true;
    TAggregatedObject::AspectChanged();
}

void TGroupInfo::Update(const Ref<IInterface>& subject) {
    modified_ = true;
    // A member's own change keeps the member as Subject; anything else, such as a list-wide
    // change, is reported with the group as Subject.
    if (Supports<IItemInfo>(subject)) {
        Notify(subject);
    } else {
        NotifySelf();
    }
}

}  // namespace mivo
