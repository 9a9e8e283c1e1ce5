#pragma once

#include <memory>
#include <vector>

#include "core/framework/ObservableIntf.h"

namespace mivo {

/// The observable mixin: derive from it and the object is its own IObservable and IAutoNotify.
///
/// Observer list: weak references in order of attachment (duplicates allowed); entries of destroyed
/// observers are skipped and dropped at the next Attach.
///
/// Re-entrancy: a notification pass walks a snapshot of the list taken once at its start, so
/// observers attached during the pass are first called by the next pass, and an observer detached
/// during the pass (by itself or another observer) is not called after its Detach. The object is
/// kept alive for the whole pass, even when an observer drops the last other reference to it.
class TAggregatedObservable : public virtual IObservable, public virtual IAutoNotify {
  public:
    TAggregatedObservable() = default;
    TAggregatedObservable(const TAggregatedObservable&) = delete;
    TAggregatedObservable& operator=(const TAggregatedObservable&) = delete;
    ~TAggregatedObservable() override;

    bool Attach(const Ref<IObserver>& observer) override;
    bool Detach(const Ref<IObserver>& observer) override;
    void Notify(const Ref<IInterface>& subject) override;
    void BeginUpdate() override;
    /// An unbalanced EndUpdate leaves the counter at 0 (it never goes negative).
    void EndUpdate(const Ref<IInterface>& subject) override;

    void SetStringAndNotify(std::string& field, const std::string& value,
                            const Ref<IInterface>& subject) override;
    void SetIntegerAndNotify(std::int32_t& field, std::int32_t value,
                             const Ref<IInterface>& subject) override;
    void SetBooleanAndNotify(bool& field, bool value, const Ref<IInterface>& subject) override;
    void SetFloatAndNotify(double& field, double value, const Ref<IInterface>& subject) override;
    void SetColorAndNotify(TColorValue& field, TColorValue value, const Ref<IInterface>& subject) override;

    /// Number of live observer entries (an observer attached twice counts twice).
    int GetObserverCount() const;
    int GetUpdateCount() const { return updateCount_; }

  protected:
    /// This object as a Subject (empty while it is not held by a reference).
    Ref<IInterface> SelfSubject() const { return SelfAs<IInterface>(this); }
    /// Notify(this object).
    void NotifySelf() { Notify(SelfSubject()); }
    /// Attaches the observers of `source` to this object, in order (used by clones).
    void CopyObserversFrom(const TAggregatedObservable& source);

  private:
    struct Entry {
        WeakRef<IObserver> observer;
        std::shared_ptr<bool> attached;
    };
    std::vector<Entry> observers_;
    std::int32_t updateCount_ = 0;
};

}  // namespace mivo
