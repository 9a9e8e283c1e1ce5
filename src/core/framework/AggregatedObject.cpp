/*
 * Caches the object's IObservable as a weak reference and notifies it on each aspect change.
 */
#include "core/framework/AggregatedObject.h"

#include "core/framework/ObservableIntf.h"

namespace mivo {

void TAggregatedObject::AspectChanged() {
    Ref<IObservable> observable = observable_.Found.load().lock();
    if (!observable) {
        // Tried again on each change while lookup finds nothing.
        observable = SelfAs<IObservable>(this);
        observable_.Found.store(observable);
    }
    if (observable)
        observable->Notify(observable);
}

}  // namespace mivo
