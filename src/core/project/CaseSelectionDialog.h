#pragma once

#include "core/framework/Interface.h"

namespace mivo {

class IProjectCase;
class IProjectFacilitator;

/// The case selection dialog ("Case selectie"): the case selection frame bound to the facilitator
/// with Ok and Cancel. The desktop implements it with a window.
class ICaseSelectionDialog : public virtual IInterface {
  public:
    /// The case selected in the frame when closed with Ok; empty on Cancel.
    virtual Ref<IProjectCase> Execute(const Ref<IProjectFacilitator>& facilitator) = 0;
};

}  // namespace mivo
