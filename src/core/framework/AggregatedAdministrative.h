#pragma once

#include <string>

#include "core/framework/AggregatedObject.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfEquals.h"

namespace mivo {

/// Owner and time-stamp mixin; both dates are the current local time at creation (the same value).
/// Equals: Other supports IAdministrative, same OwnerName (exact), both dates within 1 ms.
class TAggregatedAdministrative : public virtual TAggregatedObject,
                                  public virtual IAdministrative,
                                  public virtual IIntfEquals {
  public:
    TAggregatedAdministrative();

    void SetOwnerName(const std::string& value) override;
    std::string GetOwnerName() const override { return ownerName_; }
    void SetCreationDate(TDateTime value) override;
    TDateTime GetCreationDate() const override { return creationDate_; }
    void SetModificationDate(TDateTime value) override;
    TDateTime GetModificationDate() const override { return modificationDate_; }
    bool Equals(const Ref<IInterface>& other) const override;

  private:
    std::string ownerName_;
    TDateTime creationDate_;
    TDateTime modificationDate_;
};

}  // namespace mivo
