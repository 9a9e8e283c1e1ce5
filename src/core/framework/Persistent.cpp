/*
 * Clones a stand-alone identity as a new TPersistent with the same ID.
 */
#include "core/framework/Persistent.h"

namespace mivo {

Ref<IInterface> TPersistent::IntfClone() const {
    return Ref<IPersistent>(std::make_shared<TPersistent>(GetID()));
}

}  // namespace mivo
