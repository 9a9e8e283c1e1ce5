/*
 * Brackets a bulk change on an observable. The constructor calls BeginUpdate when an observable is
 * present and records how many exceptions are in flight. The destructor compares that count to
 * tell a normal exit from unwinding before it calls EndUpdate.
 */
#include "core/framework/UpdateScope.h"

#include <exception>

namespace mivo {

TUpdateScope::TUpdateScope(Ref<IObservable> observable, Ref<IInterface> subject)
    : observable_(std::move(observable)),
      subject_(std::move(subject)),
      exceptions_(std::uncaught_exceptions()) {
    if (observable_)
        observable_->BeginUpdate();
}

TUpdateScope TUpdateScope::For(const Ref<IInterface>& target, Ref<IInterface> subject) {
    return TUpdateScope(Supports<IObservable>(target), std::move(subject));
}

TUpdateScope::TUpdateScope(TUpdateScope&& other) noexcept
    : observable_(std::move(other.observable_)),
      subject_(std::move(other.subject_)),
      exceptions_(other.exceptions_) {}

TUpdateScope::~TUpdateScope() noexcept(false) {
    if (!observable_)
        return;
    // More exceptions in flight than at construction means unwinding; a second exception escaping
    // a destructor then would call std::terminate.
    if (std::uncaught_exceptions() > exceptions_) {
        try {
            observable_->EndUpdate(subject_);
        } catch (...) {
            // The error that ends the bulk change is the one to report.
        }
    } else {
        observable_->EndUpdate(subject_);
    }
}

}  // namespace mivo
