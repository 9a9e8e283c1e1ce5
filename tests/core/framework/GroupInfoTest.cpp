/*
 * Tests TGroupInfo, a named, observable group whose item list holds entries shared with a
 * TItemSelector. The fixture builds four selector entries and puts the first three in the group.
 * It then clears the modified flag and attaches a recorder, so each test starts with nothing
 * recorded. Member changes are expected to be relayed with the member as subject, and group-wide
 * operations to notify once with the group as subject. GetModified returns the flag and clears it.
 */
#include <string>
#include <vector>

#include "core/framework/FrameworkTestHelpers.h"
#include "support/TestSupport.h"
#include "common/Error.h"
#include "core/framework/GroupInfo.h"
#include "core/framework/ItemSelector.h"

namespace mivo {
namespace {

using test::Named;

/// A selector with four entries and a group over the first three (the very same entries).
struct GroupFixture {
    Ref<TItemSelector> selector = std::make_shared<TItemSelector>();
    Ref<TGroupInfo> group = std::make_shared<TGroupInfo>("Cereals");
    std::vector<Ref<IItemInfo>> entries;
    Ref<test::TRecorder> recorder;

    GroupFixture() {
        for (const char* name : {"A", "B", "C", "D"})
            entries.push_back(selector->AddItem(Named(name)));
        for (int i = 0; i < 3; ++i)
            group->GetItems()->Add(entries[static_cast<std::size_t>(i)]);
        // Reads and clears the flag raised by the additions above.
        group->GetModified();
        // The recorder is attached last, so setup leaves no recorded subjects.
        recorder = test::Observe(group);
    }
    std::string Flags(bool selected) const {
        std::string text;
        for (const auto& e : entries)
            text += (selected ? e->GetSelected() : e->GetEnabled()) ? "1" : "0";
        return text;
    }
};

TEST(GroupInfo, MemberChangeIsRelayedAndGetModifiedReadsAndClears) {
    GroupFixture f;
    EXPECT_EQ(f.group->GetName(), "Cereals");
    EXPECT_FALSE(f.group->GetModified());
    f.entries[1]->SetSelected(true);
    ASSERT_EQ(f.recorder->Count(), 1);
    EXPECT_TRUE(SameObject(f.recorder->subjects[0], f.entries[1]));
    EXPECT_TRUE(f.group->GetModified());
    // The second read returns false because the first read cleared the flag.
    EXPECT_FALSE(f.group->GetModified());
    f.entries[3]->SetSelected(true);  // not a member
    EXPECT_EQ(f.recorder->Count(), 1);

    f.group->SetName("Grains");  // a rename marks the group modified too
    ASSERT_EQ(f.recorder->Count(), 2);
    EXPECT_TRUE(SameObject(f.recorder->subjects[1], f.group));
    EXPECT_TRUE(f.group->GetModified());
}

TEST(GroupInfo, GroupOperationsChangeTheMembersWithOneNotification) {
    struct Case {
        const char* name;
        void (*action)(GroupFixture&);
        std::string selected, enabled;
    };
    // Each case starts with C disabled. SelectEnabled skips C and never touches D, and
    // EnableAll(false) leaves D enabled. Copying the group's own selected and enabled state
    // re-enables C and selects all three members.
    const Case cases[] = {
        {"SelectEnabled(true)", [](GroupFixture& f) { f.group->SelectEnabled(true); }, "1100", "1101"},
        {"EnableAll(false)", [](GroupFixture& f) { f.group->EnableAll(false); }, "0000", "0001"},
        {"CopyStateFrom(group entry)",
         [](GroupFixture& f) {
             f.group->SetSelected(true);
             f.group->SetEnabled(true);
             // Drops the notifications from the group's own setters, so only CopyStateFrom's is
             // counted.
             f.recorder->subjects.clear();
             f.group->CopyStateFrom(f.group);
         },
         "1110", "1111"},
    };
    for (const auto& c : cases) {
        GroupFixture f;
        f.entries[2]->SetEnabled(false);
        f.recorder->subjects.clear();
        // Clears what disabling C reported and flagged, so only the action is seen.
        f.group->GetModified();
        c.action(f);
        EXPECT_EQ(f.Flags(true), c.selected) << c.name;
        EXPECT_EQ(f.Flags(false), c.enabled) << c.name;
        ASSERT_EQ(f.recorder->Count(), 1) << c.name;
        EXPECT_TRUE(SameObject(f.recorder->subjects[0], f.group)) << c.name;
        EXPECT_TRUE(f.group->GetModified()) << c.name;
    }
}

TEST(GroupInfo, OwnEntryIsTheGroupAndDoesNotTouchTheMembersByItself) {
    GroupFixture f;
    // The group answers IItemInfo itself and acts as its own entry, whose item is the group.
    Ref<IItemInfo> entry = Supports<IItemInfo>(Ref<IGroupInfo>(f.group));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(SameObject(entry->GetItem(), f.group));
    EXPECT_TRUE(entry->GetEnabled());
    entry->SetSelected(true);
    EXPECT_TRUE(entry->GetSelected());
    // Selecting the group's entry alone leaves all members unselected.
    EXPECT_EQ(f.Flags(true), "0000");
}

TEST(GroupInfo, CopyStateFromAbsentItemIsAnAssertion) {
    GroupFixture f;
    try {
        f.group->CopyStateFrom(nullptr);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
        // Passing null is expected to throw with this message prefix.
        EXPECT_EQ(std::string(e.what()).rfind("AItem undefined (Shared\\ItemSelector\\GroupInfo, line ", 0),
                  0u)
            << e.what();
    }
}

TEST(GroupInfo, SetItemsMovesTheObservation) {
    GroupFixture f;
    auto old = f.group->GetItems();
    // The temporary group goes away at the end of the statement, while its list survives through
    // the returned reference.
    auto fresh = std::make_shared<TGroupInfo>()->GetItems();  // an observable list of its own
    fresh->Add(f.entries[3]);
    f.group->SetItems(fresh);
    f.entries[0]->SetSelected(true);  // member of the old list only
    // After SetItems the group no longer relays changes from the old list.
    EXPECT_EQ(f.recorder->Count(), 0);
    f.entries[3]->SetSelected(true);
    EXPECT_EQ(f.recorder->Count(), 1);
}

TEST(GroupInfo, GroupAndItsListDieTogetherDespiteObservingEachOther) {
    std::weak_ptr<TGroupInfo> weak;
    auto entry = std::make_shared<TItemInfo>(Named("A"));
    {
        auto group = std::make_shared<TGroupInfo>("G");
        group->GetItems()->Add(entry);
        weak = group;
    }
    // Group and list observe each other, yet both are freed when the last outside reference goes.
    EXPECT_TRUE(weak.expired());
    entry->SetSelected(true);
    // After a change has been sent, the entry is expected to hold no observer any more.
    EXPECT_EQ(entry->GetObserverCount(), 0);
}

}  // namespace
}  // namespace mivo
