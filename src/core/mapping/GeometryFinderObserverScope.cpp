/*
 * Keeps one process-wide list of observers, guarded by one mutex. Each scope object adds its
 * observer to the list when constructed and removes it when destroyed, and AttachTo passes the
 * current list to a finder. A finder that calls AttachTo while a scope lives gets that scope's
 * observer; finders attached before or after that time do not.
 */
#include "core/mapping/GeometryFinderObserverScope.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/framework/AggregatedObservable.h"

namespace mivo {

namespace {

// Function-local statics are created on first use, so the mutex and list exist before the first
// scope touches them.
std::mutex& ScopeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Ref<IObserver>>& ScopeObservers() {
    static std::vector<Ref<IObserver>> observers;
    return observers;
}

}  // namespace

TGeometryFinderObserverScope::TGeometryFinderObserverScope(const Ref<IObserver>& observer)
    : observer_(observer) {
    std::lock_guard<std::mutex> lock(ScopeMutex());
    ScopeObservers().push_back(observer_);
}

TGeometryFinderObserverScope::~TGeometryFinderObserverScope() {
    std::lock_guard<std::mutex> lock(ScopeMutex());
    auto& observers = ScopeObservers();
    // Removes only the first equal entry, so two live scopes holding the same observer each take
    // out one copy.
    auto found = std::find(observers.begin(), observers.end(), observer_);
    if (found != observers.end())
        observers.erase(found);
}

void TGeometryFinderObserverScope::AttachTo(TAggregatedObservable& finder) {
    std::lock_guard<std::mutex> lock(ScopeMutex());
    for (const auto& observer : ScopeObservers())
        finder.Attach(observer);
}

}  // namespace mivo
