#pragma once

#include <memory>
#include <string>

#include "core/framework/Interface.h"

namespace mivo {

class TMapObject;

/// How a legend item is drawn: a colour for areas or the settings of labels.
class ISymbology : public virtual IInterface {
  public:
    /// 1 for every kind of symbology.
    virtual int GetSymbologyKind() const = 0;
    /// A new symbol of the map library set up from this symbology.
    virtual std::shared_ptr<TMapObject> CreateMapSymbol() const = 0;
    /// Sets up a symbol of the map library; an absent target is ignored, a target of the wrong
    /// kind fails an assertion.
    virtual void ApplyTo(const std::shared_ptr<TMapObject>& mapSymbol) const = 0;
    virtual std::string GetData() const = 0;
    virtual void SetData(const std::string& data) = 0;
};

}  // namespace mivo
