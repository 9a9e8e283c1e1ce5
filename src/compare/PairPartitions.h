#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::compare {

/// Rows of two outputs set aside on disk, split by a hash of their pair into partitions, so that
/// matching them holds one partition of base rows in memory at a time, whatever the files' order.
/// The files live in a folder of their own beside the comparison's files and are removed with it.
class TPairPartitions {
  public:
    enum class Side { Base = 0, Alternative = 1 };

    /// Makes the folder `prefix` + "_partitions_XXXXXX" with `count` files per side.
    TPairPartitions(const std::string& prefix, int count);
    ~TPairPartitions();
    TPairPartitions(const TPairPartitions&) = delete;
    TPairPartitions& operator=(const TPairPartitions&) = delete;

    void Add(Side side, std::string_view key, std::string_view line);

    /// Matches partition by partition: `pair` for a key in both, `only` for a row of one side.
    /// `key` gives a row's pair key.
    void Match(const std::function<std::string(std::string_view line)>& key,
               const std::function<void(std::string_view base, std::string_view alternative)>& pair,
               const std::function<void(Side side, std::string_view line)>& only);

  private:
    std::string FileName(Side side, int partition) const;
    void Close();
    std::string folder_;
    int count_;
    std::vector<std::FILE*> files_;  // base partitions, then the alternative's
};

}  // namespace mivo::compare
