#pragma once

#include "core/framework/Interface.h"

namespace mivo {

/// An object that can make an equal copy of itself. Observers are never copied.
class IIntfClonable : public virtual IInterface {
  public:
    /// A new object equal to this one.
    Ref<IInterface> Clone() const { return IntfClone(); }
    virtual Ref<IInterface> IntfClone() const = 0;
};

}  // namespace mivo
