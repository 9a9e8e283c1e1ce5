/*
 * Tests an element by querying it for IObservable; an element without that interface evaluates
 * false.
 */
#include "core/framework/PredicateMustSupportIObservable.h"

#include "core/framework/ObservableIntf.h"

namespace mivo {

bool TPredicateMustSupportIObservable::Evaluate(const Ref<IInterface>& item) const {
    return Supports<IObservable>(item) != nullptr;
}

}  // namespace mivo
