/*
 * Exercises TObservable's notification rules through TRecorder, which counts its calls and keeps
 * the subjects it was given. BeginUpdate and EndUpdate bracket changes. A Notify inside a bracket
 * is dropped. Closing the outermost bracket with a subject sends one notification, and closing it
 * with nullptr sends none. Observers that have been destroyed are skipped, and an observer may
 * attach, detach or even release the observable during a pass. The remaining tests cover the
 * change-only setters, Clone, and TUpdateScope closing its bracket when an exception leaves the
 * scope.
 */
#include <functional>
#include <string>
#include <vector>

#include "core/framework/FrameworkTestHelpers.h"
#include "support/TestSupport.h"
#include "common/Error.h"
#include "core/framework/Observable.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/UpdateScope.h"

namespace mivo {
namespace {

using test::TRecorder;

// Each case replays its script on a fresh observable. Trace of "BBNSS": the two B raise the
// counter to 2, N is dropped, the first S only lowers it to 1, and the second reaches 0 and
// notifies, so there is one call. "BBSE" closes last with E (nullptr) and sends nothing. "ES"
// shows that an EndUpdate at 0 stays at 0 yet still notifies for its subject.
TEST(Observable, UpdateBracketsDropNotificationsAndEndUpdateNotifiesOnce) {
    // Script: 'B' BeginUpdate, 'E' EndUpdate(empty), 'S' EndUpdate(subject), 'N' Notify(subject).
    struct Case {
        std::string script;
        int calls;
    };
    for (const Case& c : {Case{"N", 1}, Case{"BNE", 0}, Case{"BNS", 1}, Case{"BBNSS", 1}, Case{"BBSE", 0},
                          Case{"BBSEN", 1}, Case{"ES", 1}, Case{"EN", 1}}) {
        auto observable = std::make_shared<TObservable>();
        auto recorder = std::make_shared<TRecorder>();
        observable->Attach(recorder);
        for (char step : c.script) {
            if (step == 'B')
                observable->BeginUpdate();
            if (step == 'E')
                observable->EndUpdate(nullptr);
            if (step == 'S')
                observable->EndUpdate(observable);
            if (step == 'N')
                observable->Notify(observable);
        }
        EXPECT_EQ(recorder->Count(), c.calls) << c.script;
        EXPECT_EQ(observable->GetUpdateCount(), 0) << c.script;  // an extra EndUpdate never goes below 0
    }
}

// Attach returns true for each non-null observer, a repeat included, and false for nullptr. Detach
// removes one entry per call and returns false when no entry of that observer is left or it was
// never attached.
TEST(Observable, ObserverAttachedTwiceIsCalledTwiceUntilDetachedOnce) {
    auto observable = std::make_shared<TObservable>();
    auto recorder = std::make_shared<TRecorder>();
    auto other = std::make_shared<TRecorder>();
    EXPECT_TRUE(observable->Attach(recorder));
    EXPECT_TRUE(observable->Attach(recorder));
    EXPECT_FALSE(observable->Attach(nullptr));
    observable->Notify(nullptr);
    // Two entries for the same recorder give two calls in one pass.
    EXPECT_EQ(recorder->Count(), 2);
    EXPECT_FALSE(observable->Detach(other));
    EXPECT_TRUE(observable->Detach(recorder));
    observable->Notify(nullptr);
    // After one Detach the remaining entry still fires: 2 + 1 = 3.
    EXPECT_EQ(recorder->Count(), 3);
    EXPECT_TRUE(observable->Detach(recorder));
    EXPECT_FALSE(observable->Detach(recorder));
}

// `gone` leaves scope at the end of the block, and the test expects the observable not to keep it
// alive: the pass skips it, hands the subject to `kept` unchanged and leaves one observer counted.
TEST(Observable, DestroyedObserverIsSkippedAndSubjectPassedOn) {
    auto observable = std::make_shared<TObservable>();
    auto kept = std::make_shared<TRecorder>();
    {
        auto gone = std::make_shared<TRecorder>();
        observable->Attach(gone);
        observable->Attach(kept);
    }
    auto subject = test::Named("subject");
    observable->Notify(subject);
    ASSERT_EQ(kept->Count(), 1);
    EXPECT_TRUE(SameObject(kept->subjects[0], subject));
    EXPECT_EQ(observable->GetObserverCount(), 1);
}

// `first` detaches `victim`, which comes later in the same pass, and attaches `late`. The
// expectations show that a detach takes effect at once within the pass, while an attach only
// counts from the next pass.
TEST(Observable, AttachAndDetachDuringAPassAreSafe) {
    auto observable = std::make_shared<TObservable>();
    auto late = std::make_shared<TRecorder>();
    auto victim = std::make_shared<TRecorder>();
    int firstCalls = 0;
    auto first = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>&) {
        ++firstCalls;
        observable->Detach(victim);  // a later observer leaves during the pass: not called any more
        observable->Attach(late);    // a new one joins: called from the next pass on
    });
    observable->Attach(first);
    observable->Attach(victim);
    observable->Notify(nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(victim->Count(), 0);
    EXPECT_EQ(late->Count(), 0);
    observable->Notify(nullptr);
    EXPECT_EQ(late->Count(), 1);
}

// The dropper resets the test's only pointer to the observable during its own call. The test still
// expects the pass to reach `after`, the observer attached behind it.
TEST(Observable, ObserverMayReleaseTheLastReferenceToTheObservable) {
    auto observable = std::make_shared<TObservable>();
    auto after = std::make_shared<TRecorder>();
    auto dropper = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>&) { observable.reset(); });
    observable->Attach(dropper);
    observable->Attach(after);
    observable->Notify(nullptr);  // must not touch freed memory; the pass completes
    EXPECT_EQ(observable, nullptr);
    EXPECT_EQ(after->Count(), 1);
}

// Each setter writes the new value into the referenced variable and notifies only when it differs
// from the old one. The first five calls repeat the current values and send nothing; the next five
// each change one value, giving five calls.
TEST(Observable, AutoNotifySettersNotifyOnlyOnChange) {
    auto observable = std::make_shared<TObservable>();
    auto recorder = std::make_shared<TRecorder>();
    observable->Attach(recorder);
    std::int32_t number = 5;
    std::string text = "a";
    bool flag = false;
    double value = 0.1;
    TColorValue colour = 0xFF;
    observable->SetIntegerAndNotify(number, 5, observable);
    observable->SetStringAndNotify(text, "a", observable);
    observable->SetBooleanAndNotify(flag, false, observable);
    observable->SetFloatAndNotify(value, 0.1, observable);
    observable->SetColorAndNotify(colour, 0xFF, observable);
    EXPECT_EQ(recorder->Count(), 0);
    observable->SetIntegerAndNotify(number, 6, observable);
    observable->SetStringAndNotify(text, "A", observable);  // case-sensitive
    observable->SetBooleanAndNotify(flag, true, observable);
    // A difference of 1e-15 counts as a change, so floats are compared exactly, without a
    // tolerance.
    observable->SetFloatAndNotify(value, 0.1 + 1e-15, observable);
    observable->SetColorAndNotify(colour, 0xFE, observable);
    EXPECT_EQ(recorder->Count(), 5);
    EXPECT_EQ(number, 6);
    EXPECT_EQ(text, "A");
}

// The clone is a separate object that carries both the attached recorder and the open bracket
// (counter 1). Closing that bracket on the clone with a subject therefore notifies the original's
// recorder once.
TEST(Observable, CloneCopiesObserversAndUpdateCounter) {
    auto observable = std::make_shared<TObservable>();
    auto recorder = std::make_shared<TRecorder>();
    observable->Attach(recorder);
    observable->BeginUpdate();
    auto clone = Supports<TObservable>(observable->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(SameObject(clone, observable));
    EXPECT_EQ(clone->GetUpdateCount(), 1);
    clone->EndUpdate(clone);
    EXPECT_EQ(recorder->Count(), 1);
}

// TUpdateScope opens a bracket when constructed and closes it when destroyed, here during stack
// unwinding from the throw. The Notify inside is dropped, so the single recorded call comes from
// the scope closing with a subject, which also returns the counter to 0.
TEST(UpdateScope, ClosesTheBracketAlsoWhenAStepFails) {
    auto observable = std::make_shared<TObservable>();
    auto recorder = std::make_shared<TRecorder>();
    observable->Attach(recorder);
    try {
        TUpdateScope scope(observable, observable);
        observable->Notify(observable);
        throw EMivoError("step failed");
    } catch (const EMivoError&) {
    }
    EXPECT_EQ(observable->GetUpdateCount(), 0);
    EXPECT_EQ(recorder->Count(), 1);
}

}  // namespace
}  // namespace mivo
