/*
 * Setters of an item info; each stores a changed value and then notifies with the item info itself
 * as Subject, while an unchanged value notifies nobody.
 */
#include "core/framework/ItemInfo.h"

namespace mivo {

void TItemInfo::SetItem(const Ref<IInterface>& item) {
    if (SameObject(item_, item))
        return;
    item_ = item;
    NotifySelf();
}

void TItemInfo::SetSelected(bool value) {
    SetBooleanAndNotify(selected_, value, SelfSubject());
}

void TItemInfo::SetEnabled(bool value) {
    SetBooleanAndNotify(enabled_, value, SelfSubject());
}

void TItemInfo::SetText(const std::string& value) {
    SetStringAndNotify(text_, value, SelfSubject());
}

}  // namespace mivo
