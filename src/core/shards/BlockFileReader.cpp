#include "core/shards/BlockFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "common/Format.h"
#include "core/engine/RunFile.h"

namespace mivo {

namespace {
// A multiple of any block size, so that every read past the cache starts and ends aligned.
constexpr size_t kBlockSize = 4 << 20;
constexpr size_t kBufferAlignment = 4096;
}  // namespace

TBlockFileReader::TBlockFileReader(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    bypassingCache_ = fd_ >= 0;
    if (fd_ < 0)
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // also where the file system has no O_DIRECT
    if (fd_ < 0)
        Fail();
    buffer_.reset(static_cast<char*>(std::aligned_alloc(kBufferAlignment, kBlockSize)));
    if (!buffer_) {
        ::close(fd_);
        throw std::bad_alloc();
    }
}

TBlockFileReader::~TBlockFileReader() {
    ::close(fd_);
}

std::string_view TBlockFileReader::Next() {
    size_t filled = 0;
    // Reads until the block is full or the file ends, so that the next read stays aligned.
    while (filled < kBlockSize) {
        const ssize_t count = ::read(fd_, buffer_.get() + filled, kBlockSize - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EINVAL && bypassingCache_) {
            // Opened past the cache, but the file system will not read that way after all.
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT) < 0)
                Fail();
            bypassingCache_ = false;
            continue;
        }
        if (count < 0)
            Fail();
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    return std::string_view(buffer_.get(), filled);
}

void TBlockFileReader::Fail() const {
    throw EInOutError(Format("Could not read \"%s\".", {path_}));
}

}  // namespace mivo
