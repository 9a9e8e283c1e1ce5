#pragma once

#include "common/Error.h"

namespace mivo::demo {

/// The demo installation could not be made (folder not empty, a file that cannot be written, ...).
class EDemoError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

}  // namespace mivo::demo
