#include "core/framework/AggregatedObject.h"

#include "core/framework/ObservableIntf.h"

namespace mivo {

void TAggregatedObject::AspectChanged() {
    if (auto observable = SelfAs<IObservable>(this))
        observable->Notify(observable);
}

}  // namespace mivo
