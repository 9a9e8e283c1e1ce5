#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mivo {

/// What a finished shard run records about its output and its input in its metadata file, so that
/// the merge can tell a shard file that was emptied, cut, edited or computed on other reference data.
struct TShardRecord {
    long long Rows = 0;    ///< pairs written (lines after the header)
    long long Bytes = 0;   ///< size of the output file
    std::string Checksum;  ///< TContentDigest of the output file
    std::string Data;      ///< digest of the reference databases the shard read

    static constexpr const char* kSection = "[ShardOutput]";

    std::vector<std::string> MetaDataLines() const;
    /// The record among the lines of a metadata file; none when the section or a key is missing.
    static std::optional<TShardRecord> FromMetaData(const std::vector<std::string>& lines);
};

}  // namespace mivo
