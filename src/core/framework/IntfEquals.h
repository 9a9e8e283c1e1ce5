#pragma once

#include "core/framework/Interface.h"

namespace mivo {

/// Equality of two objects as the implementing class defines it (identity, name, period, ...).
class IIntfEquals : public virtual IInterface {
  public:
    /// False for an empty Other and for an Other that lacks the compared aspect.
    virtual bool Equals(const Ref<IInterface>& other) const = 0;
};

}  // namespace mivo
