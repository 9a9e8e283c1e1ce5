#pragma once

#include "core/framework/AspectIntf.h"
#include "core/project/GroupSelector.h"

namespace mivo {

/// The compounds a case may pick, grouped "All compounds" or by "Chemical class".
class IcompoundSelector : public virtual IInterface {
  public:
    /// The compounds of the domain manager for the period's years, all unselected and enabled.
    virtual void Load(const Ref<IPeriod>& period) = 0;
};

/// Every compound falls into the chemical class group "-9999".
class TCompoundSelector : public TGroupSelector, public virtual IcompoundSelector {
  public:
    TCompoundSelector() : TGroupSelector("All compounds", "Chemical class") {}
    void Load(const Ref<IPeriod>& period) override;

  protected:
    std::string GroupKey(const Ref<IInterface>&) const override { return "-9999"; }
};

}  // namespace mivo
