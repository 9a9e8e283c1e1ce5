/*
 * Clones by building a new TDescriptive from the current name and description.
 */
#include "core/framework/Descriptive.h"

namespace mivo {

Ref<IInterface> TDescriptive::IntfClone() const {
    return Ref<IDescriptive>(std::make_shared<TDescriptive>(GetName(), GetDescription()));
}

}  // namespace mivo
