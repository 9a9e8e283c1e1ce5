#pragma once

#include "core/framework/AspectIntf.h"
#include "core/project/GroupSelector.h"

namespace mivo {

/// The indicator outputs a case may pick, grouped "All Indicators" or by "Indicators Groups".
class IOutputSelector : public virtual IInterface {
  public:
    /// The output parameters of the workpackage scheme, workpackage by workpackage; the period is
    /// not used.
    virtual void Load(const Ref<IPeriod>& period) = 0;
};

/// An output's group is its Category.
class TOutputSelector : public TGroupSelector, public virtual IOutputSelector {
  public:
    TOutputSelector() : TGroupSelector("All Indicators", "Indicators Groups") {}
    void Load(const Ref<IPeriod>& period) override;

  protected:
    std::string GroupKey(const Ref<IInterface>& item) const override;
};

}  // namespace mivo
