/*
 * Parses and checks shard IDs of the form K/N, and splits an ordered list of region codes into N
 * runs of neighbouring regions with about equal work. The plan keeps the codes and N + 1 cut
 * positions; each shard holds the regions from its cut up to the next. Text and MetaDataLines
 * write the plan into a shard's metadata, whose Shard and Plan lines the merge compares across
 * shards.
 */
#include "core/shards/ShardPlan.h"

#include <cmath>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo {

std::string TShardId::Text() const {
    return Format("%d/%d", {Index, Count});
}

TShardId TShardId::Parse(const std::string& text) {
    const size_t slash = text.find('/');
    TShardId id;
    try {
        if (slash == std::string::npos)
            throw EMivoError("no slash");
        size_t used = 0;
        // The count of characters stoi used must reach the slash and the end, so "2x/8" and "2/8x"
        // are refused. Any parse failure, a number out of int range included, becomes the same K/N
        // message.
        id.Index = std::stoi(text.substr(0, slash), &used);
        if (used != slash)
            throw EMivoError("trailing text");
        const std::string count = text.substr(slash + 1);
        id.Count = std::stoi(count, &used);
        if (used != count.size())
            throw EMivoError("trailing text");
    } catch (const std::exception&) {
        throw EMivoError(Format("The shard \"%s\" is not of the form K/N (for example 2/8).", {text}));
    }
    // For example, "0/4" and "5/4" fail here.
    if (id.Count < 1 || id.Index < 1 || id.Index > id.Count)
        throw EMivoError(
            Format("The shard \"%s\" is not one of its plan: K must lie between 1 and N.", {text}));
    if (id.Count > kMaxShards)
        throw EMivoError(
            Format("The shard \"%s\" is of a plan of more shards than %d, the most a case "
                   "is split into.",
                   {text, kMaxShards}));
    return id;
}

void TShardId::CheckCount(int shards) {
    if (shards < 1 || shards > kMaxShards)
        throw EMivoError(
            Format("The number of shards must lie between 1 and %d; %d is not.", {kMaxShards, shards}));
}

TShardPlan TShardPlan::Balance(const std::vector<std::string>& codes, const std::vector<double>& work,
                               int shards) {
    MIVO_ASSERT_MSG(codes.size() == work.size() && shards >= 1, "Shard plan", "Core\\Shards\\ShardPlan");
    TShardPlan plan;
    plan.codes_ = codes;
    const int regions = static_cast<int>(codes.size());
    // Negative work counts as 0, so `before` never decreases. Work {1, 3.5, 1.5} gives before {0,
    // 1, 4.5, 6}.
    std::vector<double> before(regions + 1, 0.0);  // work of the regions before index i
    for (int i = 0; i < regions; ++i)
        before[i + 1] = before[i] + std::max(0.0, work[i]);
    const double total = before[regions];
    // Every cut starts at the region count, so the last shard always ends at the final region; cut
    // 0 is the first region.
    plan.firstRegion_.assign(shards + 1, regions);
    plan.firstRegion_[0] = 0;
    for (int k = 1; k < shards; ++k) {
        // The cut nearest to k equal shares, never before the previous cut.
        const double target = total * k / shards;
        int cut = plan.firstRegion_[k - 1];
        // For that work in 2 shards, the target is 3. The cut passes region 0 (1 ≤ 3) and stops at
        // 1; because 4.5 is nearer to 3 than 1 is, it moves on to 2. Shard 1 then holds regions 0
        // and 1, and shard 2 holds region 2. On a tie, the cut stays.
        while (cut < regions && before[cut + 1] <= target)
            ++cut;
        if (cut < regions && std::fabs(before[cut + 1] - target) < std::fabs(before[cut] - target))
            ++cut;
        // With no work at all, the regions are shared out by count.
        if (total <= 0)
            cut = std::max(plan.firstRegion_[k - 1], regions * k / shards);
        // With zero total work, 5 regions in 2 shards give cut 2. Cuts never go back, and two
        // equal cuts leave a shard with no regions.
        plan.firstRegion_[k] = cut;
    }
    return plan;
}

// Shard numbers outside 1..N hold no region.
bool TShardPlan::Holds(int shard, int region) const {
    return shard >= 1 && shard <= ShardCount() && region >= firstRegion_[shard - 1] &&
           region < firstRegion_[shard];
}

std::vector<std::string> TShardPlan::CodesOf(int shard) const {
    return {codes_.begin() + firstRegion_[shard - 1], codes_.begin() + firstRegion_[shard]};
}

std::string TShardPlan::RegionsOf(int shard) const {
    return JoinStrings(CodesOf(shard), ",");
}

// For example, "NL1,NL2|NL3" for two shards.
std::string TShardPlan::Text() const {
    std::vector<std::string> shards;
    for (int k = 1; k <= ShardCount(); ++k)
        shards.push_back(RegionsOf(k));
    return JoinStrings(shards, "|");
}

// The merge reads back the Shard and Plan lines and compares them between shards. An empty line
// follows them.
std::vector<std::string> TShardPlan::MetaDataLines(int shard) const {
    return {kSection, Format("Shard=%d/%d", {shard, ShardCount()}),
            Format("ShardRegions=%s", {RegionsOf(shard)}), Format("Plan=%s", {Text()}), ""};
}

}  // namespace mivo
