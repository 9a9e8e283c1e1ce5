#pragma once

#include <memory>

#include "core/framework/Interface.h"

namespace mivo {

/// A filter deciding which elements a collection accepts. Plain object, shared by reference.
class TIntfPredicate {
  public:
    virtual ~TIntfPredicate() = default;
    virtual bool Evaluate(const Ref<IInterface>& item) const = 0;
};

using TIntfPredicatePtr = std::shared_ptr<const TIntfPredicate>;

}  // namespace mivo
