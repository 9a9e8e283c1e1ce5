#pragma once

#include "core/framework/Interface.h"

namespace mivo {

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
};

}  // namespace mivo
