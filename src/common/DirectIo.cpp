#include "common/DirectIo.h"

#include <fcntl.h>

#include <new>

namespace mivo {

TAlignedBuffer AllocateAlignedBuffer(std::size_t size) {
    TAlignedBuffer buffer(static_cast<char*>(std::aligned_alloc(kDirectIoAlignment, size)));
    if (!buffer)
        throw std::bad_alloc();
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
