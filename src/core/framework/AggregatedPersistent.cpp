/*
 * Gives an object a string identity, a fresh GUID unless one is supplied, and compares identities
 * by exact string match, so letter case matters.
 */
#include "core/framework/AggregatedPersistent.h"

#include "core/framework/Guid.h"

namespace mivo {

TAggregatedPersistent::TAggregatedPersistent() : id_(NewGuidString()) {}

void TAggregatedPersistent::SetID(const std::string& value) {
    if (id_ == value)
        return;
    id_ = value;
    AspectChanged();
}

bool TAggregatedPersistent::Equals(const Ref<IInterface>& other) const {
    auto persistent = Supports<IPersistent>(other);
    return persistent && persistent->GetID() == id_;
}

}  // namespace mivo
