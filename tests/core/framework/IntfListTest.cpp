/*
 * Tests TIntfList, a one-based list of interface references, and TObservableIntfList, its
 * observable variant. Indexes run from First() to Last(), with Last() equal to the count, and
 * lookups go by object identity. Bad indexes raise EListError without changing the list. An
 * optional predicate filters what may be added or stored, and a new one is taken only if every
 * current element passes it. The observable list notifies structural changes with itself as
 * subject and relays element changes with the element as subject, without being kept alive by its
 * elements.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/framework/FrameworkTestHelpers.h"
#include "support/TestSupport.h"
#include "common/Error.h"
#include "core/framework/IntfEmptyIterator.h"
#include "core/framework/IntfList.h"
#include "core/framework/ObservableIntfList.h"
#include "core/framework/Persistent.h"
#include "core/framework/PredicateMustSupportIObservable.h"

namespace mivo {
namespace {

using test::Named;
using test::NameOf;

Ref<TIntfList> ListOf(const std::vector<std::string>& names) {
    auto list = std::make_shared<TIntfList>();
    for (const auto& name : names)
        list->Add(Named(name));
    return list;
}

// Walks First..Last, so an empty list gives an empty string.
std::string Names(const Ref<IIntfIndexedCollection>& list) {
    std::string text;
    for (int i = list->First(); i <= list->Last(); ++i)
        text += NameOf(list->GetItem(i));
    return text;
}

TEST(IntfList, NewListIsEmptyWithOneBasedBounds) {
    auto list = std::make_shared<TIntfList>();
    EXPECT_EQ(list->First(), 1);
    // Last is 0 on an empty list, so First..Last loops run zero times.
    EXPECT_EQ(list->Last(), 0);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(list->GetIterator()->IsDone());
}

TEST(IntfList, IdentityNotEqualityDecidesIndexOfContainsAndRemove) {
    auto list = ListOf({"A", "B"});
    auto twin = Named("A");  // equal by name, another object
    // 0 means not found, since valid indexes start at 1.
    EXPECT_EQ(list->IndexOf(twin), 0);
    EXPECT_FALSE(list->Contains(twin));
    list->Remove(twin);
    EXPECT_EQ(Names(list), "AB");
    auto b = list->GetItem(2);
    list->Add(b);  // duplicates allowed; Remove takes the first
    list->Remove(b);
    EXPECT_EQ(Names(list), "AB");
    // The remaining B is the original one, at index 2.
    EXPECT_EQ(list->IndexOf(b), 2);
    list->Add(nullptr);  // empty references are elements too
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->IndexOf(nullptr), 3);
}

TEST(IntfList, IndexOutOfRangeRaisesListErrorAndChangesNothing) {
    auto list = ListOf({"A", "B", "C"});
    EXPECT_THROW_MSG(list->GetItem(0), EListError, "List index out of bounds (0)");
    EXPECT_THROW_MSG(list->GetItem(4), EListError, "List index out of bounds (4)");
    EXPECT_THROW_MSG(list->Delete(4), EListError, "List index out of bounds (4)");
    // Insert accepts 1..Count+1, and with three elements 5 is one past that.
    EXPECT_THROW_MSG(list->Insert(5, Named("X")), EListError, "List index out of bounds (5)");
    EXPECT_THROW_MSG(list->Insert(0, Named("X")), EListError, "List index out of bounds (0)");
    EXPECT_EQ(Names(list), "ABC");
    list->Insert(4, Named("D"));  // Count + 1 appends
    list->Insert(1, Named("Z"));
    EXPECT_EQ(Names(list), "ZABCD");
    // SetItem past the end raises an assertion failure instead of EListError.
    EXPECT_THROW(list->SetItem(6, Named("X")), EAssertionFailed);
}

TEST(IntfList, RefusedPredicateLeavesThePreviousOneInForce) {
    auto list = std::make_shared<TIntfList>();
    list->Add(Named("observable"));
    list->Add(std::make_shared<TPersistent>());  // not observable
    // The new predicate is refused because the plain TPersistent already in the list fails it.
    EXPECT_FALSE(list->SetPredicate(std::make_shared<TPredicateMustSupportIObservable>()));
    list->Add(std::make_shared<TPersistent>());  // still no predicate: accepted
    EXPECT_EQ(list->GetCount(), 3);

    auto observables = std::make_shared<TIntfList>();
    EXPECT_TRUE(observables->SetPredicate(std::make_shared<TPredicateMustSupportIObservable>()));
    observables->Add(Named("A"));
    class TRefuseAll : public TIntfPredicate {
      public:
        bool Evaluate(const Ref<IInterface>&) const override { return false; }
    };
    // Refused because A already fails it, so the IObservable predicate stays in force.
    EXPECT_FALSE(observables->SetPredicate(std::make_shared<TRefuseAll>()));
    observables->Add(std::make_shared<TPersistent>());  // judged by the old predicate: refused
    observables->Add(Named("B"));                       // and accepted
    EXPECT_EQ(Names(observables), "AB");
    // A replacement by a non-observable is ignored, so A stays at index 1.
    observables->SetItem(1, std::make_shared<TPersistent>());  // SetItem of the plain list obeys it too
    EXPECT_EQ(Names(observables), "AB");
}

TEST(IntfList, DeleteRangeWorksTopDown) {
    struct Case {
        int from, to;
        std::string left;
    };
    // With from greater than to nothing is deleted. 2..4 removes B, C and D, 1..5 empties the
    // list, and 5..5 removes only the last element.
    for (const Case& c : {Case{3, 2, "ABCDE"}, Case{2, 4, "AE"}, Case{1, 5, ""}, Case{5, 5, "ABCD"}}) {
        auto list = ListOf({"A", "B", "C", "D", "E"});
        list->DeleteRange(c.from, c.to);
        EXPECT_EQ(Names(list), c.left) << c.from << ".." << c.to;
    }
}

TEST(IntfList, SortAscendingByComparison) {
    for (const auto& input :
         std::vector<std::vector<std::string>>{{"C", "A", "B"}, {"B", "A", "B", "A"}, {}, {"A"}}) {
        auto list = ListOf(input);
        // The expected order comes from std::sort, so duplicates, an empty list and a single
        // element are all covered.
        list->Sort(test::TByName());
        std::string expected;
        auto sorted = input;
        std::sort(sorted.begin(), sorted.end());
        for (const auto& s : sorted)
            expected += s;
        EXPECT_EQ(Names(list), expected);
    }
}

TEST(IntfList, IteratorReadsTheCollectionLive) {
    auto list = ListOf({"A", "B"});
    auto it = list->GetIterator();
    std::string walked;
    while (!it->IsDone()) {
        auto item = it->NextItem();
        walked += NameOf(item);
        if (NameOf(item) == "A")
            list->Add(Named("C"));  // lands after the current index: visited
    }
    EXPECT_EQ(walked, "ABC");
    list->Delete(3);
    EXPECT_TRUE(it->IsDone());  // judged against the current count
    it->First();
    EXPECT_EQ(NameOf(it->CurrentItem()), "A");
    it->Next();
    it->Next();
    // Two Next calls from index 1 put the iterator on index 3 while only two elements remain.
    EXPECT_THROW_MSG(it->CurrentItem(), EListError, "List index out of bounds (3)");

    TIntfEmptyIterator empty;
    empty.First();
    EXPECT_TRUE(empty.IsDone());
    // The empty iterator answers null rather than throwing.
    EXPECT_EQ(empty.NextItem(), nullptr);
    EXPECT_EQ(empty.CurrentItem(), nullptr);
}

TEST(ObservableIntfList, RelaysElementChangesAndReportsStructuralOnes) {
    auto list = std::make_shared<TObservableIntfList>();
    auto recorder = test::Observe(list);
    auto a = Named("A");
    list->Add(a);
    list->Add(std::make_shared<TPersistent>());  // refused silently: no element, no notification
    ASSERT_EQ(list->GetCount(), 1);
    ASSERT_EQ(recorder->Count(), 1);
    EXPECT_TRUE(SameObject(recorder->subjects[0], list));

    a->SetName("A2");  // relayed with the element as Subject
    ASSERT_EQ(recorder->Count(), 2);
    EXPECT_TRUE(SameObject(recorder->subjects[1], a));

    auto b = Named("B");
    list->Insert(1, b);
    list->Remove(Named("absent"));  // notifies even when nothing was removed
    // Add, Insert and Remove each notified once.
    EXPECT_EQ(recorder->Count(), 4);
    list->Delete(1);  // b leaves: no longer relayed
    b->SetName("B2");
    EXPECT_EQ(recorder->Count(), 5);

    auto c = Named("C");
    list->SetItem(1, c);  // a replaced
    EXPECT_EQ(recorder->Count(), 6);
    a->SetName("A3");
    c->SetName("C2");
    // Only c is relayed now; the replaced a is not.
    EXPECT_EQ(recorder->Count(), 7);
    EXPECT_TRUE(SameObject(recorder->subjects.back(), c));

    list->Clear();  // silent, and the removed elements are not relayed any more
    c->SetName("C3");
    EXPECT_EQ(recorder->Count(), 7);
}

TEST(ObservableIntfList, ElementsDoNotKeepTheListAlive) {
    auto a = Named("A");
    std::weak_ptr<TObservableIntfList> weak;
    {
        auto list = std::make_shared<TObservableIntfList>();
        list->Add(a);
        weak = list;
    }
    EXPECT_TRUE(weak.expired());
    a->SetName("still fine");  // the gone list is skipped
    // The dead list is expected to be no longer registered with the element.
    EXPECT_EQ(a->GetObserverCount(), 0);
}

}  // namespace
}  // namespace mivo
