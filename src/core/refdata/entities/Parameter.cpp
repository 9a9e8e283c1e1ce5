/*
 * Gives parameters identity-based equality and copying.
 */
#include "core/refdata/entities/Parameter.h"

namespace mivo {

// An empty reference, or any object that does not implement IPersistent, compares unequal.
bool TParameter::Equals(const Ref<IInterface>& other) const {
    auto persistent = std::dynamic_pointer_cast<IPersistent>(other);
    return persistent && persistent->GetID() == GetID();
}

Ref<IInterface> TParameter::IntfClone() const {
    auto clone = std::make_shared<TParameter>(GetID(), GetName(), value_, unit_, workpackage_, definition_);
    clone->SetDescription(GetDescription());
    return clone;
}

}  // namespace mivo
