#pragma once

#include "common/Error.h"

namespace mivo::gis {

/// A request, an input or an output of the GIS export that cannot be served; the message says why.
class EGisError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

}  // namespace mivo::gis
