#pragma once

#include <functional>

#include "core/framework/ObservableIntf.h"

namespace mivo {

/// A small observer that forwards Update to a function. Objects that must observe from their
/// constructor on (before a reference to them exists) own one of these and attach it instead of
/// themselves; Disconnect() in the owner's destructor makes late calls harmless.
class TObserverAdapter : public virtual IObserver {
  public:
    using Callback = std::function<void(const Ref<IInterface>&)>;
    explicit TObserverAdapter(Callback callback) : callback_(std::move(callback)) {}

    void Update(const Ref<IInterface>& subject) override {
        if (callback_)
            callback_(subject);
    }
    void Disconnect() { callback_ = nullptr; }

  private:
    Callback callback_;
};

}  // namespace mivo
