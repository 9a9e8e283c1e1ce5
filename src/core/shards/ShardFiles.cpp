/*
 * Builds the names of one shard's four files. For base "case", shard 2 of 8 gives
 * "case_shard_2_of_8.csv" and its meta, log and issues files.
 */
#include "core/shards/ShardFiles.h"

#include "common/Format.h"

namespace mivo {

std::string TShardFiles::BaseName(const std::string& base, int shard, int shards) {
    return Format("%s_shard_%d_of_%d", {base, shard, shards});
}

TShardFiles TShardFiles::Of(const std::string& folder, const std::string& base, int shard, int shards) {
    const std::string name = folder + BaseName(base, shard, shards);
    // The initializer order is Output, Meta, Log, Issues.
    return {name + ".csv", name + "_meta.txt", name + "_log.txt", name + "_issues.txt"};
}

}  // namespace mivo
