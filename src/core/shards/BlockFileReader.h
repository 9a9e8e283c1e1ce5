#pragma once

#include <string>
#include <string_view>

#include "common/DirectIo.h"

namespace mivo {

/// Reads a file from start to end in large blocks, past the page cache where the file system allows:
/// merging shards reads gigabytes once, and copying them out of the cache costs more CPU than the
/// rest of the merge. Raises EInOutError naming the file when it cannot be opened or read.
class TBlockFileReader {
  public:
    explicit TBlockFileReader(const std::string& path);
    ~TBlockFileReader();
    TBlockFileReader(const TBlockFileReader&) = delete;
    TBlockFileReader& operator=(const TBlockFileReader&) = delete;

    /// The next block of the file; empty at its end. Valid until the next call.
    std::string_view Next();

  private:
    [[noreturn]] void Fail() const;
    std::string path_;
    int fd_ = -1;
    bool bypassingCache_ = false;
    TAlignedBuffer buffer_;
};

}  // namespace mivo
