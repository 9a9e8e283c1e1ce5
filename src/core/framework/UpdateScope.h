#pragma once

#include "core/framework/ObservableIntf.h"

namespace mivo {

/// Brackets a bulk change: BeginUpdate now, EndUpdate(subject) when the scope ends, also when a
/// step fails (a notification failing during unwinding is swallowed so the first error survives).
/// An absent observable makes the scope a no-op.
class TUpdateScope {
  public:
    TUpdateScope(Ref<IObservable> observable, Ref<IInterface> subject);
    /// Brackets `target` when it supports IObservable.
    static TUpdateScope For(const Ref<IInterface>& target, Ref<IInterface> subject);
    ~TUpdateScope() noexcept(false);
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;
    TUpdateScope(TUpdateScope&& other) noexcept;
    TUpdateScope& operator=(TUpdateScope&&) = delete;

  private:
    Ref<IObservable> observable_;
    Ref<IInterface> subject_;
    int exceptions_;
};

}  // namespace mivo
