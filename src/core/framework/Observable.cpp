/*
 * Clones a stand-alone observable by copying its observers and reopening as many update brackets
 * as the source has open.
 */
#include "core/framework/Observable.h"

namespace mivo {

Ref<IInterface> TObservable::IntfClone() const {
    auto clone = std::make_shared<TObservable>();
    clone->CopyObserversFrom(*this);
    for (int i = 0; i < GetUpdateCount(); ++i)
        clone->BeginUpdate();
    return Ref<IObservable>(clone);
}

}  // namespace mivo
