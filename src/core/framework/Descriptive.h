#pragma once

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/IntfClonable.h"

namespace mivo {

/// The stand-alone name and description; observable itself (notifications carry it as Subject).
/// Clone copies Name and Description, not the observers.
class TDescriptive : public TAggregatedObservable,
                     public TAggregatedDescriptive,
                     public virtual IIntfClonable {
  public:
    TDescriptive() = default;
    TDescriptive(std::string name, std::string description)
        : TAggregatedDescriptive(std::move(name), std::move(description)) {}

    Ref<IInterface> IntfClone() const override;
};

}  // namespace mivo
