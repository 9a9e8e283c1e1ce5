#pragma once

#include "common/Error.h"

namespace mivo {

/// A failure of the map layer library: a file that cannot be opened, a search expression the
/// reader rejects, a bitmap that cannot be read. The message names the file or the expression.
class EMapError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

}  // namespace mivo
