/*
 * Stores a name and description, notifies only on an actual change, and equals another object with
 * IDescriptive when both strings match exactly.
 */
#include "core/framework/AggregatedDescriptive.h"

namespace mivo {

void TAggregatedDescriptive::SetName(const std::string& value) {
    if (name_ == value)
        return;
    name_ = value;
    AspectChanged();
}

void TAggregatedDescriptive::SetDescription(const std::string& value) {
    if (description_ == value)
        return;
    description_ = value;
    AspectChanged();
}

bool TAggregatedDescriptive::Equals(const Ref<IInterface>& other) const {
    auto descriptive = Supports<IDescriptive>(other);
    // An object without IDescriptive gives an empty result and compares unequal.
    return descriptive && descriptive->GetName() == name_ && descriptive->GetDescription() == description_;
}

}  // namespace mivo
