#include "common/DirectIo.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <new>

namespace mivo {

namespace {
constexpr std::size_t kHugePage = 2 << 20;
}  // namespace

TAlignedBuffer AllocateAlignedBuffer(std::size_t size) {
    // A direct read or write pins every page of its buffer: on huge pages that is a few pins per
    // call instead of a thousand (the merge of shards took about half the CPU with them).
    const bool huge = size % kHugePage == 0;
    TAlignedBuffer buffer(
        static_cast<char*>(std::aligned_alloc(huge ? kHugePage : kDirectIoAlignment, size)));
    if (!buffer)
        throw std::bad_alloc();
    if (huge)
        ::madvise(buffer.get(), size, MADV_HUGEPAGE);  // a hint; small pages work as well
    return buffer;
}

int OpenBypassingCache(const std::string& path, int flags, bool& bypassing, int mode) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_DIRECT, mode);
    bypassing = fd >= 0;
    if (fd < 0)
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);  // also where the file system has no O_DIRECT
    return fd;
}

bool StopBypassingCache(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

}  // namespace mivo
