#pragma once

#include <string>

#include "core/framework/AggregatedObject.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfEquals.h"

namespace mivo {

/// Identity mixin: IPersistent with a new GUID at creation (or a given ID). Equals: Other supports
/// IPersistent and has the same ID (exact).
class TAggregatedPersistent : public virtual TAggregatedObject,
                              public virtual IPersistent,
                              public virtual IIntfEquals {
  public:
    TAggregatedPersistent();
    explicit TAggregatedPersistent(std::string id) : id_(std::move(id)) {}

    std::string GetID() const override { return id_; }
    void SetID(const std::string& value) override;
    bool Equals(const Ref<IInterface>& other) const override;

  private:
    std::string id_;
};

}  // namespace mivo
