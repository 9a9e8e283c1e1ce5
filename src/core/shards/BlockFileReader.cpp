#include "core/shards/BlockFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/Format.h"
#include "core/engine/RunFile.h"

namespace mivo {

namespace {
// A multiple of any block size, so that every read past the cache starts and ends aligned.
constexpr size_t kBlockSize = 4 << 20;
}  // namespace

TBlockFileReader::TBlockFileReader()
    : buffer_(AllocateAlignedBuffer(kBlockSize)), ahead_(AllocateAlignedBuffer(kBlockSize)) {}

TBlockFileReader::~TBlockFileReader() {
    Close();
}

void TBlockFileReader::Open(const std::string& path) {
    Close();
    path_ = path;
    fd_ = OpenBypassingCache(path, O_RDONLY, bypassingCache_);
    if (fd_ < 0)
        Fail();
    aheadError_.clear();
    atEnd_ = false;
    StartReadAhead();
}

void TBlockFileReader::Close() {
    if (reader_.joinable())
        reader_.join();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    atEnd_ = true;
}

std::string_view TBlockFileReader::Next() {
    if (atEnd_)
        return {};
    reader_.join();
    if (!aheadError_.empty()) {
        atEnd_ = true;
        throw EInOutError(aheadError_);
    }
    std::swap(buffer_, ahead_);
    const size_t size = aheadSize_;
    atEnd_ = size < kBlockSize;
    if (!atEnd_)
        StartReadAhead();
    return std::string_view(buffer_.get(), size);
}

void TBlockFileReader::StartReadAhead() {
    reader_ = std::thread([this] {
        try {
            aheadSize_ = ReadBlock(ahead_.get());
        } catch (const std::exception& e) {
            aheadError_ = e.what();
        }
    });
}

size_t TBlockFileReader::ReadBlock(char* buffer) {
    size_t filled = 0;
    // Reads until the block is full or the file ends, so that the next read stays aligned.
    while (filled < kBlockSize) {
        const ssize_t count = ::read(fd_, buffer + filled, kBlockSize - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EINVAL && bypassingCache_) {
            // Opened past the cache, but the file system will not read that way after all.
            if (!StopBypassingCache(fd_))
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
    return filled;
}

void TBlockFileReader::Fail() const {
    throw EInOutError(Format("Could not read \"%s\".", {path_}));
}

}  // namespace mivo
