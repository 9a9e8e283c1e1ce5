#pragma once

#include <string>

namespace mivo {

/// The four files of one shard run, all in the case's result folder (shards of one case may run at
/// the same time on several machines, so none of them shares a file with another):
/// "<base>_shard_K_of_N.csv", "..._meta.txt", "..._log.txt" and "..._issues.txt".
struct TShardFiles {
    std::string Output, Meta, Log, Issues;

    /// `folder` ends with a path delimiter; `base` is the case's base file name.
    static TShardFiles Of(const std::string& folder, const std::string& base, int shard, int shards);
    /// "<base>_shard_K_of_N"
    static std::string BaseName(const std::string& base, int shard, int shards);
};

}  // namespace mivo
