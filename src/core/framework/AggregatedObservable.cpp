/*
 * Keeps observers as weak references, each with a shared attached flag, and notifies them in
 * passes over a copied list. Detach and the destructor clear the flag, so a pass already holding
 * the entry skips it. BeginUpdate and EndUpdate suppress notifications while nested, and the
 * Set*AndNotify helpers store a field and notify only on a change.
 */
#include "core/framework/AggregatedObservable.h"

#include <algorithm>

namespace mivo {

TAggregatedObservable::~TAggregatedObservable() {
    // Observers are not told; entries still in a running pass are marked gone.
    for (auto& entry : observers_)
        *entry.attached = false;
}

bool TAggregatedObservable::Attach(const Ref<IObserver>& observer) {
    if (!observer)
        return false;
    // A failed allocation is caught and reported as false.
    try {
        // Expired entries are pruned only here, so dead observers stay listed until the next
        // Attach.
        std::erase_if(observers_, [](const Entry& e) { return e.observer.expired(); });
        observers_.push_back(Entry{observer, std::make_shared<bool>(true)});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TAggregatedObservable::Detach(const Ref<IObserver>& observer) {
    if (!observer)
        return false;
    auto it = std::find_if(observers_.begin(), observers_.end(), [&](const Entry& e) {
        // Matches by object identity and removes only the first match, so an observer attached
        // twice needs two Detach calls.
        auto live = e.observer.lock();
        return live && live.get() == observer.get();
    });
    if (it == observers_.end())
        return false;
    *it->attached = false;
    observers_.erase(it);
    return true;
}

void TAggregatedObservable::Notify(const Ref<IInterface>& subject) {
    // While any BeginUpdate is open the notification is dropped, not queued.
    if (updateCount_ != 0 || observers_.empty())
        return;
    // The subject and this object stay alive for the whole pass; the pass walks the observers as
    // they were at its start.
    const Ref<IInterface> passSubject = subject;
    // Empty when no shared reference holds this object; the pass still runs.
    const auto keepAlive = weak_from_this().lock();
    // The copied entries share their attached flags, so a Detach made during the pass is seen by
    // the check below.
    const std::vector<Entry> pass = observers_;
    for (const auto& entry : pass) {
        if (!*entry.attached)
            continue;
        if (auto observer = entry.observer.lock())
            observer->Update(passSubject);
    }
}

void TAggregatedObservable::BeginUpdate() {
    ++updateCount_;
}

void TAggregatedObservable::EndUpdate(const Ref<IInterface>& subject) {
    if (updateCount_ > 0)
        --updateCount_;
    // With the count at 2, one EndUpdate leaves 1 and this Notify returns at once.
    if (subject)
        Notify(subject);
}

void TAggregatedObservable::SetStringAndNotify(std::string& field, const std::string& value,
                                               const Ref<IInterface>& subject) {
    if (field == value)
        return;
    field = value;
    Notify(subject);
}

void TAggregatedObservable::SetIntegerAndNotify(std::int32_t& field, std::int32_t value,
                                                const Ref<IInterface>& subject) {
    if (field == value)
        return;
    field = value;
    Notify(subject);
}

void TAggregatedObservable::SetBooleanAndNotify(bool& field, bool value, const Ref<IInterface>& subject) {
    if (field == value)
        return;
    field = value;
    Notify(subject);
}

void TAggregatedObservable::SetFloatAndNotify(double& field, double value, const Ref<IInterface>& subject) {
    // Compared exactly: NaN never equals the field, so storing NaN notifies every time.
    if (field == value)
        return;
    field = value;
    Notify(subject);
}

void TAggregatedObservable::SetColorAndNotify(TColorValue& field, TColorValue value,
                                              const Ref<IInterface>& subject) {
    if (field == value)
        return;
    field = value;
    Notify(subject);
}

int TAggregatedObservable::GetObserverCount() const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [](const Entry& e) { return !e.observer.expired(); }));
}

void TAggregatedObservable::CopyObserversFrom(const TAggregatedObservable& source) {
    // Only observers still alive are copied, and each Attach also prunes this object's own expired
    // entries.
    for (const auto& entry : source.observers_) {
        if (auto observer = entry.observer.lock())
            Attach(observer);
    }
}

}  // namespace mivo
