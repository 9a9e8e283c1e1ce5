#pragma once

#include "core/refdata/entities/RefDataObject.h"

namespace mivo {

/// A method of application: the ID is the method code, the name its description.
class IApplicationMethod : public virtual IInterface {};

class TApplicationMethod final : public IApplicationMethod, public TRefDataObject {
  public:
    TApplicationMethod(std::string code, std::string description)
        : TRefDataObject(std::move(code), std::move(description)) {}
};

}  // namespace mivo
