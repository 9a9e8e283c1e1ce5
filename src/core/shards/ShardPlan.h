#pragma once

#include <string>
#include <vector>

namespace mivo {

/// Which shard of how many: "K/N" with 1 <= K <= N.
struct TShardId {
    int Index = 0;  ///< 1-based; 0 means the whole case
    int Count = 0;

    /// The most shards of one plan: far more than any cluster runs a case on, and few enough that a
    /// plan, its job array and the merge's open files stay small.
    static constexpr int kMaxShards = 1000;

    bool IsSet() const { return Index > 0; }
    std::string Text() const;
    /// Parses "K/N"; raises EMivoError with the reason when the text is not a shard of a plan.
    static TShardId Parse(const std::string& text);
    /// Raises EMivoError unless 1 <= shards <= kMaxShards.
    static void CheckCount(int shards);
};

/// The split of a case's regions into shards: contiguous runs of regions in calculation order, so
/// that the shards' rows, put one after another, are the rows of the whole case in their order. The
/// cuts fall nearest to equal shares of the work; with more shards than regions some shards are
/// empty. The same regions and work always give the same plan.
class TShardPlan {
  public:
    /// `work` per region in calculation order (any non-negative measure); `codes` the regions'
    /// identifiers in the same order.
    static TShardPlan Balance(const std::vector<std::string>& codes, const std::vector<double>& work,
                              int shards);

    int ShardCount() const { return static_cast<int>(firstRegion_.size()) - 1; }
    /// Whether region `region` (0-based, calculation order) belongs to shard `shard` (1-based).
    bool Holds(int shard, int region) const;
    /// The region codes of a shard in calculation order.
    std::vector<std::string> CodesOf(int shard) const;
    /// The regions of a shard, comma-separated.
    std::string RegionsOf(int shard) const;
    /// The whole plan as one line: each shard's region codes comma-separated, shards joined by "|".
    std::string Text() const;
    /// The lines the plan adds to a shard's metadata file.
    std::vector<std::string> MetaDataLines(int shard) const;

    static constexpr const char* kSection = "[ShardPlan]";

  private:
    std::vector<std::string> codes_;
    std::vector<int> firstRegion_;  // shard k holds regions [firstRegion_[k-1], firstRegion_[k])
};

}  // namespace mivo
