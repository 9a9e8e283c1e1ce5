#pragma once

#include "core/framework/Interface.h"

namespace mivo {

/// An ordering of elements for IIntfIndexedCollection::Sort: negative, 0 or positive like strcmp.
class TIntfComparison {
  public:
    virtual ~TIntfComparison() = default;
    virtual int Compare(const Ref<IInterface>& a, const Ref<IInterface>& b) const = 0;
};

}  // namespace mivo
