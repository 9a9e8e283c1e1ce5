#pragma once

#include "core/framework/ObservableIntf.h"

namespace mivo {

class TAggregatedObservable;

/// While it lives, every geometry finder created attaches its observer, so a window shows the
/// progress of searches that a job makes with a finder of its own (the case run's).
class TGeometryFinderObserverScope {
  public:
    explicit TGeometryFinderObserverScope(const Ref<IObserver>& observer);
    ~TGeometryFinderObserverScope();
    TGeometryFinderObserverScope(const TGeometryFinderObserverScope&) = delete;
    TGeometryFinderObserverScope& operator=(const TGeometryFinderObserverScope&) = delete;

    /// Attaches the observers of the live scopes to a new finder.
    static void AttachTo(TAggregatedObservable& finder);

  private:
    Ref<IObserver> observer_;
};

}  // namespace mivo
