#pragma once

#include <cstdint>
#include <string>

#include "core/framework/Interface.h"

namespace mivo {

/// Receives change notifications. Subject is the object reported as changed (may be empty); the
/// observer queries it for details.
class IObserver : public virtual IInterface {
  public:
    virtual void Update(const Ref<IInterface>& subject) = 0;
};

/// A source of change notifications with update bracketing.
///
/// Observers are held weakly: an observer that is destroyed without detaching is skipped.
/// Notifications are synchronous, in order of attachment; while a bracket is open they are dropped,
/// not queued.
class IObservable : public virtual IInterface {
  public:
    /// Appends Observer (duplicates allowed: an observer attached twice is called twice).
    /// False for an empty reference.
    virtual bool Attach(const Ref<IObserver>& observer) = 0;
    /// Removes the first entry that is Observer; true when one was removed.
    virtual bool Detach(const Ref<IObserver>& observer) = 0;
    /// Calls Update(subject) on every observer, unless an update bracket is open.
    virtual void Notify(const Ref<IInterface>& subject) = 0;
    /// Opens an update bracket (brackets nest).
    virtual void BeginUpdate() = 0;
    /// Closes a bracket; with a non-empty Subject then Notify(subject), which is itself dropped
    /// while an outer bracket is still open. Pass nullptr to close silently.
    virtual void EndUpdate(const Ref<IInterface>& subject) = 0;
};

/// A 32-bit colour value (0x00BBGGRR).
using TColorValue = std::uint32_t;

/// Set-and-notify helpers: when the value differs, the field takes it and Notify(subject) follows;
/// otherwise nothing happens.
class IAutoNotify : public virtual IInterface {
  public:
    virtual void SetStringAndNotify(std::string& field, const std::string& value,
                                    const Ref<IInterface>& subject) = 0;
    virtual void SetIntegerAndNotify(std::int32_t& field, std::int32_t value,
                                     const Ref<IInterface>& subject) = 0;
    virtual void SetBooleanAndNotify(bool& field, bool value, const Ref<IInterface>& subject) = 0;
    virtual void SetFloatAndNotify(double& field, double value, const Ref<IInterface>& subject) = 0;
    virtual void SetColorAndNotify(TColorValue& field, TColorValue value, const Ref<IInterface>& subject) = 0;
};

}  // namespace mivo
