#pragma once

#include "core/framework/AspectIntf.h"
#include "core/project/GroupSelector.h"

namespace mivo {

/// The crops a case may pick, grouped "All crops" or by "Agricultural sectors".
class ICropSelector : public virtual IInterface {
  public:
    /// The crops of the domain manager for the period's years, all unselected and enabled.
    virtual void Load(const Ref<IPeriod>& period) = 0;
};

/// A crop's sector is its FOCUS drift crop group (arable, vegetables, fruits, vines, hops, ...).
class TCropSelector : public TGroupSelector, public virtual ICropSelector {
  public:
    TCropSelector() : TGroupSelector("All crops", "Agricultural sectors") {}
    void Load(const Ref<IPeriod>& period) override;

    /// The sector text of a crop: its FOCUS drift crop group; empty for anything else.
    static std::string SectorText(const Ref<IInterface>& item);

  protected:
    std::string GroupKey(const Ref<IInterface>& item) const override { return SectorText(item); }
};

}  // namespace mivo
