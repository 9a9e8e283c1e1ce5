#pragma once

#include <string>
#include <vector>

#include "core/shards/ShardFiles.h"
#include "core/shards/ShardRecord.h"

namespace mivo {

/// The shard files of one plan found in a folder.
struct TShardSet {
    std::string Folder;  ///< ends with a path delimiter
    std::string Base;    ///< the case's base file name
    int Count = 0;       ///< N of the plan
    /// The files of shards 1..N by their names (whether they exist is for `Check` to say).
    std::vector<TShardFiles> Files;
};

/// Where the merge writes: the files a whole-case run of the case writes.
struct TMergeTargets {
    std::string Output, Meta, Log, Issues;
    /// The session file whose last output becomes the merged output, in the same commit ("": none).
    std::string SessionFile, SessionOutput;
};

/// Joins the files of a case's shards into the files one run of the whole case writes, byte for
/// byte: the rows one shard after another under the first header, the metadata without the plan,
/// the region log blocks in order (each block's years counted over the whole run, as one run counts
/// them), and the issues sorted and de-duplicated as one run sorts them. Files are read and written
/// as streams, so memory stays flat whatever their size, and the targets appear only when all four
/// are written.
class TShardMerge {
  public:
    /// The shard files in `folder`; `base` limits the search to one case (empty: any), `shards` to
    /// plans of that many shards (0: any). Raises EMivoError when there are none or when the folder
    /// holds shards of several plans.
    static TShardSet Find(const std::string& folder, const std::string& base, int shards = 0);
    /// Raises EMivoError naming the missing or unfinished shards, the shards that belong to another
    /// run (another case definition or plan), and those whose output is not the size their run
    /// recorded or that were computed on other reference data than shard 1.
    static void Check(const TShardSet& set);
    /// Checks, then writes the targets: each shard's output is compared with its recorded rows and
    /// checksum as it is copied, and the targets (with the session's last output) are put in place
    /// together only when every shard matched.
    static void Merge(const TShardSet& set, const TMergeTargets& targets);

  private:
    static std::vector<TShardRecord> Records(const TShardSet& set);
};

}  // namespace mivo
