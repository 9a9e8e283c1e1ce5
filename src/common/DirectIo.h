#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

namespace mivo {

// Files of gigabytes read or written once go past the page cache (O_DIRECT): copying them through it
// costs the kernel more CPU than the work around them. Buffers, offsets and lengths must then be
// multiples of kDirectIoAlignment; where a file system refuses, the file is used through the cache.

constexpr std::size_t kDirectIoAlignment = 4096;

struct TFreeAlignedBuffer {
    void operator()(char* buffer) const { std::free(buffer); }
};
using TAlignedBuffer = std::unique_ptr<char, TFreeAlignedBuffer>;

/// A buffer of `size` bytes (a multiple of kDirectIoAlignment) aligned for direct reads and writes.
TAlignedBuffer AllocateAlignedBuffer(std::size_t size);
/// Opens `path` with `flags` past the page cache, or through it where the file system refuses;
/// `bypassing` tells which. Returns the descriptor, or -1 with errno set.
int OpenBypassingCache(const std::string& path, int flags, bool& bypassing, int mode = 0666);
/// Goes on through the page cache (the file system refused a direct read or write, or an unaligned
/// end is left). False with errno set when the descriptor's flags cannot be changed.
bool StopBypassingCache(int fd);

}  // namespace mivo
