// The shard plan: contiguous runs of whole regions, balanced by work, the same for the same input.
#include <gtest/gtest.h>

#include "common/Error.h"
#include "core/shards/ShardPlan.h"

namespace mivo {
namespace {

// Region codes are R1..Rn, numbered from 1, the form in which plan texts name them.
std::vector<std::string> Codes(size_t count) {
    std::vector<std::string> codes;
    for (size_t i = 0; i < count; ++i)
        codes.push_back("R" + std::to_string(i + 1));
    return codes;
}

// In a plan text, '|' separates shards and ',' separates regions. For {100, 1, 1, 1} the halfway
// point is 51.5, and the running sums 100, 101, 102, 103 put the cut after R1. For {1, 1, 1, 100}
// the sums 1, 2, 3, 103 put it after R3.
TEST(ShardPlanTest, CutsFallNearestToEqualSharesOfTheWork) {
    struct Case {
        std::vector<double> work;
        int shards;
        std::string plan;
    };
    const Case cases[] = {
        {{10, 10, 10, 10}, 1, "R1,R2,R3,R4"},
        {{10, 10, 10, 10}, 2, "R1,R2|R3,R4"},
        {{100, 1, 1, 1}, 2, "R1|R2,R3,R4"},
        {{1, 1, 1, 100}, 2, "R1,R2,R3|R4"},
        {{5, 30, 5, 5, 30, 5}, 3, "R1,R2|R3,R4|R5,R6"},
        // More shards than regions: empty shards, every region still once and in order.
        {{10, 10, 10, 10}, 7, "R1||R2||R3||R4"},
        {{10}, 3, "|R1|"},
        // No work at all: the regions are shared out by count.
        {{0, 0, 0, 0}, 2, "R1,R2|R3,R4"},
        {{}, 2, "|"},
    };
    for (const Case& c : cases) {
        const TShardPlan plan = TShardPlan::Balance(Codes(c.work.size()), c.work, c.shards);
        EXPECT_EQ(plan.Text(), c.plan) << c.shards << " shards";
        // ShardCount is the requested count even when some shards hold no region.
        EXPECT_EQ(plan.ShardCount(), c.shards);
    }
}

// Uses 37 regions with uneven work from (i*7919) % 101, values from 0 to 100. For several shard
// counts, every region must have exactly one owner, owners must not decrease along the regions,
// and a second Balance must give the same text.
TEST(ShardPlanTest, EveryRegionBelongsToExactlyOneShardInOrder) {
    std::vector<double> work;
    for (int i = 0; i < 37; ++i)
        work.push_back((i * 7919) % 101);
    for (int shards : {1, 2, 5, 36, 37, 50}) {
        const TShardPlan plan = TShardPlan::Balance(Codes(work.size()), work, shards);
        int shardOfPrevious = 1;
        for (int region = 0; region < static_cast<int>(work.size()); ++region) {
            int owners = 0, owner = 0;
            for (int k = 1; k <= shards; ++k) {
                // Holds takes a shard number from 1 and a region index from 0.
                if (plan.Holds(k, region)) {
                    ++owners;
                    owner = k;
                }
            }
            ASSERT_EQ(owners, 1) << "region " << region << " of " << shards << " shards";
            EXPECT_GE(owner, shardOfPrevious) << "regions out of order";
            shardOfPrevious = owner;
        }
        EXPECT_EQ(plan.Text(), TShardPlan::Balance(Codes(work.size()), work, shards).Text());
    }
}

// A shard text is index/count. The refused ones include an index of 0 or above the count, a count
// of 0, a sign, trailing characters and a doubled slash.
TEST(ShardPlanTest, ShardTextsAreParsedOrRefusedWithTheReason) {
    const TShardId id = TShardId::Parse("2/8");
    EXPECT_EQ(id.Index, 2);
    EXPECT_EQ(id.Count, 8);
    EXPECT_EQ(id.Text(), "2/8");
    for (const char* bad : {"", "3", "a/b", "0/3", "4/3", "2/0", "1/2x", "-1/2", "1//2"})
        EXPECT_THROW(TShardId::Parse(bad), EMivoError) << bad;
}

}  // namespace
}  // namespace mivo
