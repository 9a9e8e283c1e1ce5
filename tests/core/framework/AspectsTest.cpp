/*
 * Exercises the aspect mix-ins a domain object is built from: identity, description,
 * administrative dates, period and state, both alone and aggregated. TComposed combines them with
 * TAggregatedObservable, so every aspect setter is expected to notify the one owner. TSilent
 * leaves the observable out to show that its setters still store values with nobody to tell. Each
 * test attaches a recorder through test::Observe, makes changes and counts the recorded subjects,
 * so every expected count equals the number of setters that actually changed a value. The tests
 * also pin the equality rules, cloning, the month-to-week table and the progress arithmetic.
 */
#include <set>
#include <string>

#include "core/framework/FrameworkTestHelpers.h"
#include "support/TestSupport.h"
#include "common/Error.h"
#include "core/framework/Aspects.h"
#include "core/framework/Descriptive.h"
#include "core/framework/Guid.h"
#include "core/framework/NameObject.h"
#include "core/framework/Persistent.h"
#include "core/framework/PersistentInterface.h"
#include "core/framework/PersistentIntfCollection.h"
#include "core/framework/State.h"

namespace mivo {
namespace {

using test::TRecorder;

/// A domain object composed the way project and case are.
class TComposed : public TAggregatedObservable,
                  public TAggregatedPersistent,
                  public TAggregatedDescriptive,
                  public TAggregatedAdministrative,
                  public TAggregatedPeriod,
                  public TAggregatedState {
  public:
    // Start and end year are both 2004, and the tests below expect start month 1 and end month 12,
    // so the period covers that whole year.
    TComposed() : TAggregatedPeriod(2004, 2004) {}
    // Equals goes to the persistent aspect, so two composed objects compare by ID. EqualsRules
    // reaches the administrative rule by naming its base explicitly.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }
};

/// Aspects of an object without IObservable change silently.
class TSilent : public TAggregatedPersistent, public TAggregatedPeriod {
  public:
    TSilent() : TAggregatedPeriod(2004, 2004) {}
    // Equality here is the period's, so two fresh TSilent objects with different IDs still compare
    // equal.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPeriod::Equals(other); }
};

TEST(Aspects, NewIdentitiesAreRegistryFormGuidsAndUnique) {
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        // Each object gets a fresh ID at construction. The 38 characters are two braces, 32 hex
        // digits and four hyphens.
        const std::string id = std::make_shared<TComposed>()->GetID();
        ASSERT_EQ(id.size(), 38u) << id;
        ASSERT_TRUE(IsGuidString(id)) << id;
        // No lowercase hex letters may appear, so the IDs are expected in upper case.
        ASSERT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    // A stand-alone TPersistent draws from the same generator, so 200 + 1 distinct IDs are
    // expected.
    ids.insert(TPersistent().GetID());
    EXPECT_EQ(ids.size(), 201u);
    // Wrong length alone is enough to reject a string.
    EXPECT_FALSE(IsGuidString("{1234}"));
}

TEST(Aspects, EveryAspectNotifiesTheOwnerWithTheOwnerAsSubject) {
    auto owner = std::make_shared<TComposed>();
    auto recorder = test::Observe(owner);
    const std::string id = owner->GetID();
    Ref<IPersistent> persistent = owner;
    // Setting the ID the object already has is not a change and must stay silent.
    persistent->SetID(id);  // unchanged: nothing
    EXPECT_EQ(recorder->Count(), 0);
    persistent->SetID("{new}");
    owner->SetName("n");
    owner->SetDescription("d");
    owner->SetOwnerName("o");
    owner->SetModificationDate(owner->GetModificationDate() + 1);
    owner->SetEndMonth(6);
    owner->SetPosition(3);
    // Seven setters from six aspects, each changing a value, give exactly seven notifications, and
    // every one names the owner.
    ASSERT_EQ(recorder->Count(), 7);
    for (const auto& subject : recorder->subjects)
        EXPECT_TRUE(SameObject(subject, owner));
    // Every aspect reaches the same object.
    EXPECT_TRUE(SameObject(Supports<IPeriod>(Ref<IDescriptive>(owner)), Supports<IState>(persistent)));

    auto silent = std::make_shared<TSilent>();
    // With no observable in the mix, setters must still store their values although there is
    // nothing to notify.
    silent->SetID("x");
    silent->SetStartYear(1999);
    EXPECT_EQ(silent->GetID(), "x");
}

TEST(Aspects, EqualsRules) {
    auto descriptive = std::make_shared<TDescriptive>("Name", "Description");
    auto period = std::make_shared<TSilent>();
    auto other = std::make_shared<TSilent>();
    auto administrative = std::make_shared<TComposed>();
    auto twin = std::make_shared<TComposed>();
    // TDateTime counts days, so 0.5 / 86400000 is half a millisecond. The administrative rule is
    // expected to treat this as the same creation date, while the two milliseconds of late below
    // count as different.
    twin->SetCreationDate(administrative->GetCreationDate() + 0.5 / 86400000.0);  // half a millisecond
    twin->SetModificationDate(administrative->GetModificationDate());
    auto late = std::make_shared<TComposed>();
    late->SetCreationDate(administrative->GetCreationDate() + 2.0 / 86400000.0);  // two milliseconds
    late->SetModificationDate(administrative->GetModificationDate());
    // The composed object answers Equals by identity; the administrative rule is reached by name.
    auto admEquals = [&](const Ref<IInterface>& candidate) {
        return administrative->TAggregatedAdministrative::Equals(candidate);
    };

    EXPECT_TRUE(descriptive->Equals(std::make_shared<TDescriptive>("Name", "Description")));
    EXPECT_FALSE(descriptive->Equals(std::make_shared<TDescriptive>("Name", "description")));
    EXPECT_FALSE(descriptive->Equals(std::make_shared<TDescriptive>("name", "Description")));
    EXPECT_FALSE(descriptive->Equals(std::make_shared<TPersistent>()));  // lacks IDescriptive
    EXPECT_FALSE(descriptive->Equals(nullptr));

    EXPECT_TRUE(period->Equals(other));  // 2004/1 - 2004/12 both
    other->SetEndMonth(11);
    EXPECT_FALSE(period->Equals(other));

    EXPECT_TRUE(admEquals(twin));
    // Through the composed Equals the twin differs, because it has its own ID.
    EXPECT_FALSE(administrative->Equals(twin));
    EXPECT_FALSE(admEquals(late));
    twin->SetOwnerName("someone");
    // Owner name is part of administrative equality, so the otherwise matching twin now fails.
    EXPECT_FALSE(admEquals(twin));

    auto persistent = std::make_shared<TPersistent>("{A}");
    EXPECT_TRUE(persistent->Equals(std::make_shared<TPersistent>("{A}")));
    // IDs compare case-sensitively.
    EXPECT_FALSE(persistent->Equals(std::make_shared<TPersistent>("{a}")));
}

TEST(Aspects, CloneCopiesValuesNotObservers) {
    auto descriptive = std::make_shared<TDescriptive>("N", "D");
    auto recorder = test::Observe(descriptive);
    // Supports yields null if Clone returned something other than a TDescriptive, hence the ASSERT
    // before use.
    auto clone = Supports<TDescriptive>(descriptive->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(descriptive));
    clone->SetName("other");
    // The clone carries no observers, so its change reaches nobody, while the original's own
    // change still notifies once.
    EXPECT_EQ(recorder->Count(), 0);
    descriptive->SetName("other");
    EXPECT_EQ(recorder->Count(), 1);

    auto persistent = std::make_shared<TPersistent>();
    auto copy = Supports<IPersistent>(persistent->Clone());
    EXPECT_EQ(copy->GetID(), persistent->GetID());
    // The copy has the same ID but is a distinct object.
    EXPECT_FALSE(SameObject(copy, persistent));
}

TEST(Aspects, AdministrativeDatesStartAtTheSameCurrentTime) {
    const TDateTime before = Now();
    auto owner = std::make_shared<TComposed>();
    EXPECT_EQ(owner->GetCreationDate(), owner->GetModificationDate());
    // One second is 1/86400 of a day; this gives slack on both sides of the creation time.
    EXPECT_GE(owner->GetCreationDate(), before - 1.0 / 86400.0);
    EXPECT_LE(owner->GetCreationDate(), Now() + 1.0 / 86400.0);
}

TEST(Period, WeekTable) {
    TSilent period;
    struct Case {
        std::uint16_t month;
        bool last;
        std::uint16_t week;
    };
    // Each case is month, whether its last week is asked for, and the expected week. March runs
    // from week 9 to 13 and December from 49 to 52, while months 0 and 13 map to 0.
    for (const Case& c :
         {Case{1, false, 1}, Case{1, true, 4}, Case{3, false, 9}, Case{3, true, 13}, Case{5, true, 22},
          Case{12, false, 49}, Case{12, true, 52}, Case{13, false, 0}, Case{0, true, 0}}) {
        EXPECT_EQ(period.MonthToWeek(c.month, c.last), c.week) << c.month << " " << c.last;
    }
    // This is the first week of each month, with 53 closing December. Every week in [first of
    // month, first of next) must map back to that month, so weeks 14 to 17 give April.
    const std::uint16_t firstWeeks[] = {1, 5, 9, 14, 18, 23, 27, 31, 36, 40, 44, 49, 53};
    for (std::uint16_t month = 1; month <= 12; ++month) {
        for (std::uint16_t week = firstWeeks[month - 1]; week < firstWeeks[month]; ++week) {
            EXPECT_EQ(period.WeekToMonth(week), month) << week;
        }
    }
    // Week 13 is March's last week, not April's first.
    EXPECT_EQ(period.WeekToMonth(13), 3);
    // Weeks outside 1..52 give 0.
    EXPECT_EQ(period.WeekToMonth(53), 0);
    EXPECT_EQ(period.WeekToMonth(0), 0);
}

TEST(Period, MonthOutsideOneToTwelveIsAnAssertionAndKeepsTheValue) {
    auto owner = std::make_shared<TComposed>();
    auto recorder = test::Observe(owner);
    EXPECT_EQ(owner->GetStartYear(), 2004);
    EXPECT_EQ(owner->GetStartMonth(), 1);
    EXPECT_EQ(owner->GetEndMonth(), 12);
    try {
        // Month 13 is out of range, so an EAssertionFailed is expected, and its message must start
        // with the prefix checked below.
        owner->SetStartMonth(13);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Assertion failure (Shared\\Period\\AggregatedPeriod, line ", 0), 0u)
            << e.what();
    }
    EXPECT_THROW(owner->SetEndMonth(0), EAssertionFailed);
    EXPECT_EQ(owner->GetStartMonth(), 1);
    EXPECT_EQ(owner->GetEndMonth(), 12);
    // Refused months keep their old value and notify nobody.
    EXPECT_EQ(recorder->Count(), 0);
    owner->SetStartYear(2010);  // start after end is the case's concern, not the period's
    // A year change is accepted on its own terms and notifies once.
    EXPECT_EQ(recorder->Count(), 1);
}

TEST(State, AggregatedStateCountsPositions) {
    auto owner = std::make_shared<TComposed>();
    auto recorder = test::Observe(owner);
    owner->Start(200, "x");
    EXPECT_EQ(recorder->Count(), 2);  // Reset and Start
    EXPECT_EQ(owner->GetMessage(), "x");
    owner->SetPosition(50);
    // Percentage is position over maximum, so 50 / 200 gives 25 %.
    EXPECT_EQ(owner->GetPercentage(), 25);
    owner->SetPosition(250);
    // Position 250 exceeds the maximum of 200, and the percentage is expected to stop at 100.
    EXPECT_EQ(owner->GetPercentage(), 100);
    owner->SetProgress(29);  // a percentage: position floor(29 / 100 * 200) = 58
    EXPECT_EQ(owner->GetPosition(), 58);
    EXPECT_EQ(owner->GetPercentage(), 29);
    const int before = recorder->Count();
    // The same progress again gives the same position, so there is no notification.
    owner->SetProgress(29);
    EXPECT_EQ(recorder->Count(), before);

    owner->Start(0, "open-ended");
    owner->SetPosition(7);
    // With maximum 0 the percentage is expected to equal the position, here 7.
    EXPECT_EQ(owner->GetPercentage(), 7);
    const int silent = recorder->Count();
    owner->SetProgress(42);  // Maximum 0: position taken without a notification
    EXPECT_EQ(owner->GetPosition(), 42);
    EXPECT_EQ(recorder->Count(), silent);

    owner->Reset();
    // Reset clears message, position and tag alike.
    EXPECT_EQ(owner->GetMessage(), "");
    EXPECT_EQ(owner->GetPosition(), 0);
    EXPECT_EQ(owner->GetTag(), 0);
}

TEST(State, StandAloneStateWakesObserversOnlyWhenThePercentageMoves) {
    auto state = std::make_shared<TState>();
    auto recorder = test::Observe(state);
    // For the stand-alone state, SetProgress takes a step count, not a percentage: step 1 of 3
    // gives 33, step 2 gives 66 and step 3 gives 100.
    state->Start(3, "x");
    const int expected[] = {33, 66, 100};
    for (int step = 1; step <= 3; ++step) {
        state->SetProgress(step);
        EXPECT_EQ(state->GetPercentage(), expected[step - 1]);
    }
    state->SetProgress(4);  // more steps than announced stay at 100
    EXPECT_EQ(state->GetPercentage(), 100);

    state->SetPosition(12);
    state->Start(1000, "Initialisation: reading crop(s) ...");
    EXPECT_EQ(state->GetPosition(), 12);  // Reset keeps the position
    // This is expected to be 0 although 12 of 1000 would give 1 %, so the percentage is not
    // recomputed from the kept position.
    EXPECT_EQ(state->GetPercentage(), 0);
    recorder->subjects.clear();
    for (int step = 1; step <= 1000; ++step)
        state->SetProgress(step);
    // Stepping to a maximum of 1000 moves the integer percentage 100 times, once every 10 steps,
    // and only those moves notify.
    EXPECT_EQ(recorder->Count(), 100);
    EXPECT_TRUE(SameObject(recorder->subjects.back(), state));
    EXPECT_EQ(state->GetPercentage(), 100);

    state->Reset();
    recorder->subjects.clear();
    state->Start(0, "");
    state->SetProgress(5);  // Maximum 0: nothing
    EXPECT_EQ(state->GetPercentage(), 0);
    // The two notifications are Reset and Start; SetProgress with maximum 0 adds none.
    EXPECT_EQ(recorder->Count(), 2);
}

TEST(NameObject, TakesIdentityAndNameFromItsSource) {
    auto source = std::make_shared<TComposed>();
    source->SetName("Wheat");
    source->SetDescription("cereal");
    // The name object is built from the source's interface and reads ID, name and description from
    // it through its aspects.
    auto stand = std::make_shared<TNameObject>(Ref<IInterface>(source));
    EXPECT_EQ(stand->GetID(), source->GetID());
    EXPECT_EQ(stand->GetName(), "Wheat");
    EXPECT_EQ(stand->GetDescription(), "cereal");
    EXPECT_TRUE(stand->Equals(source));  // by identity
    EXPECT_FALSE(stand->GetMarked());

    // A source without IDescriptive yields an empty name but still its ID.
    auto bare = std::make_shared<TNameObject>(Ref<IInterface>(std::make_shared<TPersistent>("{P}")));
    EXPECT_EQ(bare->GetID(), "{P}");
    EXPECT_EQ(bare->GetName(), "");

    auto recorder = test::Observe(stand);
    stand->SetMarked(false);
    stand->SetMarked(true);
    stand->SetMarked(true);  // notifies again
    // Three calls give two notifications: since the repeated true counts, the unchanged false was
    // the silent one.
    EXPECT_EQ(recorder->Count(), 2);
    stand->SetName("Rye");
    // A rename notifies as well.
    EXPECT_EQ(recorder->Count(), 3);
}

TEST(PersistentHolders, WrapTheirContent) {
    auto wrapped = test::Named("node");
    auto holder = std::make_shared<TPersistentInterface>(wrapped, "{W}");
    // The holder returns the very object it wraps and keeps the ID given to it.
    EXPECT_TRUE(SameObject(holder->GetWrapped(), wrapped));
    EXPECT_EQ(holder->GetID(), "{W}");

    auto empty = std::make_shared<TPersistentIntfCollection>();
    // A new collection already owns an item list, which starts empty.
    ASSERT_NE(empty->GetItems(), nullptr);
    EXPECT_EQ(empty->GetItems()->GetCount(), 0);
}

}  // namespace
}  // namespace mivo
