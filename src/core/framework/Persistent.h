#pragma once

#include "core/framework/AggregatedPersistent.h"
#include "core/framework/IntfClonable.h"

namespace mivo {

/// The stand-alone identity: not observable, SetID only stores. Clone gives a new TPersistent with
/// the same ID.
class TPersistent : public TAggregatedPersistent, public virtual IIntfClonable {
  public:
    TPersistent() = default;
    explicit TPersistent(std::string id) : TAggregatedPersistent(std::move(id)) {}

    Ref<IInterface> IntfClone() const override;

  protected:
    void AspectChanged() override {}
};

}  // namespace mivo
