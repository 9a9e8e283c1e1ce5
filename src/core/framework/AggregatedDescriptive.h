#pragma once

#include <string>

#include "core/framework/AggregatedObject.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfEquals.h"

namespace mivo {

/// Name and description mixin, both empty at creation. Equals: Other supports IDescriptive and has
/// the same Name and Description (exact, case-sensitive).
class TAggregatedDescriptive : public virtual TAggregatedObject,
                               public virtual IDescriptive,
                               public virtual IIntfEquals {
  public:
    TAggregatedDescriptive() = default;
    TAggregatedDescriptive(std::string name, std::string description)
        : name_(std::move(name)), description_(std::move(description)) {}

    void SetName(const std::string& value) override;
    std::string GetName() const override { return name_; }
    void SetDescription(const std::string& value) override;
    std::string GetDescription() const override { return description_; }
    bool Equals(const Ref<IInterface>& other) const override;

  private:
    std::string name_;
    std::string description_;
};

}  // namespace mivo
