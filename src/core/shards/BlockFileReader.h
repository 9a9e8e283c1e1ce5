#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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
    struct FreeBuffer {
        void operator()(char* buffer) const { std::free(buffer); }
    };
    [[noreturn]] void Fail() const;
    std::string path_;
    int fd_ = -1;
    bool bypassingCache_ = false;
    std::unique_ptr<char, FreeBuffer> buffer_;
};

}  // namespace mivo
