#include <gtest/gtest.h>

#include "core/framework/IntfList.h"
#include "core/framework/ItemSelector.h"
#include "core/refdata/entities/Compound.h"

namespace mivo {
namespace {

// The case editor hands a case's compounds to its selection list; the list finds them by identity.
TEST(CompoundIdentityTest, SelectionListFindsTheCaseCompoundsByID) {
    auto selector = std::make_shared<TItemSelector>();
    auto a = std::make_shared<TCompound>("101");
    auto b = std::make_shared<TCompound>("102");
    selector->AddItem(a);
    selector->AddItem(b);

    auto chosen = std::make_shared<TIntfList>();
    chosen->Add(std::make_shared<TCompound>("102"));  // another object of the same compound
    selector->Select(chosen);
    auto selected = selector->GetSelectedItems();
    ASSERT_EQ(selected->GetCount(), 1);
    EXPECT_EQ(selected->GetItem(1), b);

    EXPECT_TRUE(a->Equals(std::make_shared<TCompound>("101")));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_FALSE(a->Equals(nullptr));
}

}  // namespace
}  // namespace mivo
