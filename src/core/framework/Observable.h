#pragma once

#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfClonable.h"

namespace mivo {

/// The stand-alone observable. Clone gives a new TObservable with the same update counter and the
/// same observers in the same order.
class TObservable : public TAggregatedObservable, public virtual IIntfClonable {
  public:
    TObservable() = default;
    Ref<IInterface> IntfClone() const override;
};

}  // namespace mivo
