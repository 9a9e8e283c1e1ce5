#pragma once

#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// Common element type of composite regions: a grid cell or a composite region.
class IRegion : public virtual IInterface {};

/// Base of grid cells and composite regions; carries the identity.
class TRegion : public virtual IRegion, public TRefDataObject {
  public:
    using TRefDataObject::TRefDataObject;
};

}  // namespace mivo
