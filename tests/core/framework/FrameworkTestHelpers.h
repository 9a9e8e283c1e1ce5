/*
 * Shared test helpers. TRecorder is an IObserver that stores every subject it receives, and
 * Observe attaches a new one to a target through that target's IObservable interface. The naming
 * helpers build and read TDescriptive names, and TByName uses them for list and sort checks.
 */
#pragma once

#include <string>
#include <vector>

#include "core/framework/AspectIntf.h"
#include "core/framework/Descriptive.h"
#include "core/framework/IntfComparison.h"
#include "core/framework/ObservableIntf.h"

namespace mivo::test {

/// Records every Subject it is notified with.
class TRecorder : public virtual IObserver {
  public:
    // Appending keeps notifications in arrival order, so tests can index subjects by position.
    void Update(const Ref<IInterface>& subject) override { subjects.push_back(subject); }
    int Count() const { return static_cast<int>(subjects.size()); }
    std::vector<Ref<IInterface>> subjects;
};

inline Ref<TRecorder> Observe(const Ref<IInterface>& target) {
    auto recorder = std::make_shared<TRecorder>();
    // The target must support IObservable.
    Supports<IObservable>(target)->Attach(recorder);
    return recorder;
}

inline Ref<TDescriptive> Named(const std::string& name) {
    return std::make_shared<TDescriptive>(name, "");
}

inline std::string NameOf(const Ref<IInterface>& item) {
    auto descriptive = Supports<IDescriptive>(item);
    // Items without IDescriptive read as "?", so mixed lists still produce text.
    return descriptive ? descriptive->GetName() : "?";
}

class TByName : public TIntfComparison {
  public:
    int Compare(const Ref<IInterface>& a, const Ref<IInterface>& b) const override {
        // std::string::compare returns negative, zero or positive, which orders names
        // lexicographically ascending.
        return NameOf(a).compare(NameOf(b));
    }
};

}  // namespace mivo::test
