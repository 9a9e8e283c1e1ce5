/*
 * Checks that a result set holds no more elements than its capacity and keeps null entries in
 * order, and that a simple model drops duplicate messages and hands out result snapshots that
 * later computations leave unchanged. ProbeModel publishes a fixed first value plus the value
 * passed to Compute, under two fixed names.
 */
#include "core/engine/ApplicationResultSet.h"

#include <gtest/gtest.h>

#include "core/engine/SimpleModel.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

TEST(ApplicationResultSetTest, CapacityIsEnforcedAndTheSetKeepsItsElements) {
    // The set is built with room for 100 elements; the two other arguments are left null here.
    TApplicationResultSet set(100, nullptr, nullptr);
    for (int i = 0; i < 100; ++i)
        set.Add(std::make_shared<TAttribute>("a" + std::to_string(i), i));
    // The 101st Add raises and does not grow the set, so the count, the last item and the capacity
    // stay as they were.
    EXPECT_THROW_MSG(set.Add(std::make_shared<TAttribute>("extra", 1)), EApplicationResultSet,
                     "Index for resultset out of bounds");
    EXPECT_EQ(set.GetCount(), 100);
    EXPECT_EQ(set.GetItem(99)->GetName(), "a99");
    EXPECT_EQ(set.GetCapacity(), 100);
}

TEST(ApplicationResultSetTest, NullElementsCountAndOrderIsKept) {
    TApplicationResultSet set(3, nullptr, nullptr);
    set.Add(std::make_shared<TAttribute>("first", 1));
    set.Add(nullptr);
    set.Add(std::make_shared<TAttribute>("third", 3));
    // A null entry uses up capacity like any other, so with capacity 3 a fourth Add raises even
    // when it adds null.
    EXPECT_THROW(set.Add(nullptr), EApplicationResultSet);
    ASSERT_EQ(set.GetItems().size(), 3u);
    EXPECT_EQ(set.GetItem(1), nullptr);
    EXPECT_EQ(set.GetItem(2)->GetValue(), 3);
    // Reading past the end raises EListError rather than EApplicationResultSet, with the bad index
    // in the message; a negative index raises too.
    EXPECT_THROW_MSG(set.GetItem(3), EListError, "List index out of bounds (3)");
    EXPECT_THROW(set.GetItem(-1), EListError);
}

class ProbeModel : public TSimpleModel {
  public:
    // Members are initialised before the constructor body runs, so names already holds both
    // strings when SetResultNames is called.
    ProbeModel() : TSimpleModel("Probe") { SetResultNames(names); }
    void Compute(double v) {
        const double values[2] = {-9999, v};
        PublishResults(values);
    }
    const std::array<std::string, 2> names{"PROBE", "probe_value"};
};

TEST(SimpleModelTest, MessagesWithoutDuplicatesAndNames) {
    ProbeModel m;
    EXPECT_EQ(m.GetModelName(), "Probe");
    m.SetModelName("Other");
    EXPECT_EQ(m.GetModelName(), "Other");
    m.SetName("descriptive");
    EXPECT_EQ(m.GetName(), "descriptive");
    m.AddMessage("one");
    m.AddMessage("two");
    // A repeated "one" is dropped, while "One" differs in case and is kept, so insertion order
    // gives one, two, One.
    m.AddMessage("one");
    m.AddMessage("One");  // the comparison is exact
    EXPECT_EQ(m.GetMessages(), (TMessageList{"one", "two", "One"}));
}

TEST(SimpleModelTest, HandedOutResultsNeverChangeAfterTheNextComputation) {
    ProbeModel m;
    EXPECT_TRUE(m.Results().empty());  // nothing computed yet
    m.Compute(1.5);
    // This copies the vector of references. The check after the second Compute shows that
    // publishing makes new attributes instead of rewriting the ones already handed out.
    const std::vector<Ref<IAttribute>> first = m.Results();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->GetName(), "PROBE");
    EXPECT_EQ(first[1]->GetValue(), 1.5);
    m.Compute(2.5);
    EXPECT_EQ(first[1]->GetValue(), 1.5);  // a result set holding the first pair's values keeps them
    EXPECT_EQ(m.Results()[1]->GetValue(), 2.5);
    EXPECT_EQ(m.ResultValues()[1], 2.5);
    EXPECT_EQ(m.ResultNames()[1], "probe_value");

    // ReplaceResults takes the list as given, null entry included.
    m.ReplaceResults({nullptr});
    ASSERT_EQ(m.Results().size(), 1u);
    EXPECT_EQ(m.Results()[0], nullptr);
}

}  // namespace
}  // namespace mivo
