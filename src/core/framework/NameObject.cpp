/*
 * Builds name objects either from given values or from another object's identity and descriptive
 * interfaces; marking notifies only when set to true.
 */
#include "core/framework/NameObject.h"

namespace mivo {

TNameObject::TNameObject(std::string id, std::string name, std::string description)
    : TAggregatedPersistent(std::move(id)), TAggregatedDescriptive(std::move(name), std::move(description)) {}

TNameObject::TNameObject(const Ref<IInterface>& source) {
    // Not yet held by a reference: these changes notify nobody.
    if (auto persistent = Supports<IPersistent>(source))
        SetID(persistent->GetID());
    // A source supporting neither interface keeps the defaults: a new identity and an empty name.
    if (auto descriptive = Supports<IDescriptive>(source)) {
        SetName(descriptive->GetName());
        SetDescription(descriptive->GetDescription());
    }
}

void TNameObject::SetMarked(bool value) {
    marked_ = value;
    if (value)
        AspectChanged();
}

}  // namespace mivo
