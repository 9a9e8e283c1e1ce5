#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "common/DirectIo.h"

namespace mivo {

/// Reads a file from start to end in large blocks, past the page cache where the file system allows:
/// merging shards reads gigabytes once, and copying them out of the cache costs more CPU than the
/// rest of the merge. The next block is read in the background while the caller uses the current
/// one, so that reading and writing the merge's output overlap. Raises EInOutError naming the file
/// when it cannot be opened or read.
class TBlockFileReader {
  public:
    TBlockFileReader();
    ~TBlockFileReader();
    TBlockFileReader(const TBlockFileReader&) = delete;
    TBlockFileReader& operator=(const TBlockFileReader&) = delete;

    /// Reads `path` from its start, in place of the file read so far; the buffers stay, so that
    /// reading many files one after another faults their pages in once.
    void Open(const std::string& path);

    /// The next block of the file; empty at its end. Valid until the next call.
    std::string_view Next();

  private:
    /// Fills `buffer` from the file's position: a whole block, or less at the file's end.
    size_t ReadBlock(char* buffer);
    void StartReadAhead();
    void Close();
    [[noreturn]] void Fail() const;

    std::string path_;
    int fd_ = -1;
    bool bypassingCache_ = false;
    TAlignedBuffer buffer_;
    TAlignedBuffer ahead_;
    std::thread reader_;
    size_t aheadSize_ = 0;
    std::string aheadError_;  // the background read's failure, raised by the next call
    bool atEnd_ = true;       // nothing open, or the file read to its end
};

}  // namespace mivo
