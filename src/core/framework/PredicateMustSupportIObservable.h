#pragma once

#include "core/framework/IntfPredicate.h"

namespace mivo {

/// Accepts only elements that support IObservable.
class TPredicateMustSupportIObservable : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

}  // namespace mivo
