#pragma once

#include <atomic>
#include <memory>

#include "core/framework/Interface.h"

namespace mivo {

class IObservable;

/// Common virtual base of the aspect mixins (see Aspects.h for the composition pattern).
///
/// Every aspect mixin calls AspectChanged() after it stored a changed value. The default asks the
/// object for IObservable and, when it has one, notifies it with that IObservable as Subject; an
/// object without IObservable changes silently, and so does an object not (yet) held by a reference
/// (during construction). A composed class may override AspectChanged once to add its own reaction
/// (for example setting a Modified flag) and then call the default.
class TAggregatedObject : public virtual IInterface {
  protected:
    virtual void AspectChanged();

  private:
    /// The object's IObservable, found once: progress changes for every record a load reads, and
    /// finding it costs a dynamic cast each time. A copy of the object finds its own; atomic, as an
    /// object may change on more than one thread.
    struct ObservableOfSelf {
        ObservableOfSelf() = default;
        ObservableOfSelf(const ObservableOfSelf&) {}
        ObservableOfSelf& operator=(const ObservableOfSelf&) { return *this; }
        std::atomic<std::weak_ptr<IObservable>> Found;
    };
    ObservableOfSelf observable_;
};

}  // namespace mivo
