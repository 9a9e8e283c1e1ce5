/*
 * Tests TItemSelector, which wraps items in IItemInfo entries that carry Selected, Enabled and
 * Text and are observed by the selector. The fixture adds one entry per name and only then
 * attaches a recorder, so setup notifications are not counted. A single-entry change is expected
 * to be relayed with the entry as subject. Bulk operations, adding and removing report one change
 * with the selector as subject, and each sets the modified flag. Entries can outlive their
 * selector.
 */
#include <functional>
#include <string>
#include <vector>

#include "core/framework/FrameworkTestHelpers.h"
#include "support/TestSupport.h"
#include "core/framework/IntfList.h"
#include "core/framework/ItemSelector.h"
#include "core/framework/Persistent.h"

namespace mivo {
namespace {

using test::Named;
using test::NameOf;

struct Fixture {
    Ref<TItemSelector> selector = std::make_shared<TItemSelector>();
    std::vector<Ref<IItemInfo>> entries;
    Ref<test::TRecorder> recorder;

    explicit Fixture(const std::vector<std::string>& names) {
        for (const auto& name : names)
            entries.push_back(selector->AddItem(Named(name)));
        recorder = test::Observe(selector);
    }
    std::string Selected() const {
        std::string text;
        for (const auto& entry : entries)
            text += entry->GetSelected() ? "1" : "0";
        return text;
    }
};

TEST(ItemSelector, BulkOperationsNotifyOnceWithTheSelectorAsSubject) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> action;
        std::string selected;
    };
    // Select matches by Equals, so the name twins of C and A select those entries, X matches
    // nothing, and the disabled C is selected anyway. A null list deselects everything.
    const std::vector<Case> cases = {
        {"SelectAll", [](Fixture& f) { f.selector->SelectAll(); }, "111"},
        {"SelectNone", [](Fixture& f) { f.selector->SelectNone(); }, "000"},
        {"Select two",
         [](Fixture& f) {
             auto wanted = std::make_shared<TIntfList>();
             wanted->Add(Named("C"));  // equal by name, other objects
             wanted->Add(Named("A"));
             wanted->Add(Named("X"));
             f.selector->Select(wanted);
         },
         "101"},
        {"Select absent", [](Fixture& f) { f.selector->Select(nullptr); }, "000"},
    };
    for (const auto& c : cases) {
        Fixture f({"A", "B", "C"});
        // Each case starts with B selected and C disabled.
        f.entries[1]->SetSelected(true);
        f.entries[2]->SetEnabled(false);  // bulk selection ignores Enabled
        f.recorder->subjects.clear();
        f.selector->SetModified(false);
        // Whatever SetModified reported is discarded here, so only the action is counted.
        f.recorder->subjects.clear();
        c.action(f);
        EXPECT_EQ(f.Selected(), c.selected) << c.name;
        ASSERT_EQ(f.recorder->Count(), 1) << c.name;
        EXPECT_TRUE(SameObject(f.recorder->subjects[0], f.selector)) << c.name;
        EXPECT_TRUE(f.selector->GetModified()) << c.name;
    }
}

TEST(ItemSelector, SelectLeavesItemsWithoutEqualsUnselected) {
    auto selector = std::make_shared<TItemSelector>();
    struct TPlain : public virtual IInterface {};
    auto plain = std::make_shared<TPlain>();
    // TPlain offers no Equals, so the selector cannot match it even against itself, and Select
    // clears its earlier selection.
    auto entry = selector->AddItem(plain);
    entry->SetSelected(true);
    auto wanted = std::make_shared<TIntfList>();
    wanted->Add(plain);
    selector->Select(wanted);
    EXPECT_FALSE(entry->GetSelected());
}

TEST(ItemSelector, ClearNotifiesOnlyWhenThereWereEntries) {
    Fixture empty({});
    // Clear returns true even on an empty selector, but notifies only when it removed entries.
    EXPECT_TRUE(empty.selector->Clear());
    EXPECT_EQ(empty.recorder->Count(), 0);

    Fixture f({"A", "B"});
    EXPECT_TRUE(f.selector->Clear());
    EXPECT_EQ(f.recorder->Count(), 1);
    EXPECT_EQ(f.selector->GetItemInfos()->GetCount(), 0);
    f.entries[0]->SetSelected(true);  // a removed entry is no longer relayed
    EXPECT_EQ(f.recorder->Count(), 1);
}

TEST(ItemSelector, SingleEntryChangeIsRelayedWithTheEntryAsSubject) {
    Fixture f({"A", "B"});
    f.entries[1]->SetSelected(true);
    ASSERT_EQ(f.recorder->Count(), 1);
    EXPECT_TRUE(SameObject(f.recorder->subjects[0], f.entries[1]));
    EXPECT_TRUE(f.selector->GetModified());
    f.entries[1]->SetSelected(true);  // unchanged: nothing
    EXPECT_EQ(f.recorder->Count(), 1);

    auto selected = f.selector->GetSelectedItems();
    ASSERT_EQ(selected->GetCount(), 1);
    // The result is one-based and yields B's name.
    EXPECT_EQ(NameOf(selected->GetItem(1)), "B");
}

TEST(ItemSelector, AddAndRemoveEntries) {
    Fixture f({"A"});
    auto added = f.selector->AddItem(Named("B"));
    EXPECT_FALSE(added->GetSelected());
    EXPECT_TRUE(added->GetEnabled());
    EXPECT_EQ(added->GetText(), "");
    // AddItem reports one list-wide change with the selector as subject.
    EXPECT_EQ(f.recorder->Count(), 1);
    EXPECT_TRUE(SameObject(f.recorder->subjects[0], f.selector));  // list-wide change
    // A null entry is rejected with false and no notification.
    EXPECT_FALSE(f.selector->RemoveItem(nullptr));
    EXPECT_EQ(f.recorder->Count(), 1);
    EXPECT_TRUE(f.selector->RemoveItem(added));
    EXPECT_EQ(f.selector->GetItemInfos()->GetCount(), 1);
    EXPECT_EQ(f.recorder->Count(), 2);
}

TEST(ItemSelector, DestroyedSelectorIsNoLongerCalledByItsEntries) {
    Ref<IItemInfo> entry;
    {
        auto selector = std::make_shared<TItemSelector>();
        entry = selector->AddItem(Named("A"));
    }
    entry->SetSelected(true);  // the selector's list is gone: nothing to call
    // The entry keeps working without its selector.
    EXPECT_TRUE(entry->GetSelected());
}

}  // namespace
}  // namespace mivo
