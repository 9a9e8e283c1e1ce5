#include "core/engine/RunFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "common/Format.h"
#include "common/Platform.h"

namespace mivo {

namespace {
// Large buffers: the output file takes millions of rows and each write is checked at once. A
// multiple of the block size, so that writes past the page cache stay aligned.
constexpr size_t kBufferSize = 4 << 20;
}  // namespace

TRunFile::~TRunFile() {
    Discard();
}

void TRunFile::Create(const std::string& path, Kind kind, Cache cache) {
    Discard();
    path_ = path;
    created_ = false;
    std::error_code error;
    const bool named = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    try {
        temporary_ = TFileSetCommit::ResolveTarget(path) + kTemporarySuffix;
    } catch (const EFileSetCommit& e) {
        if (named)
            throw EInOutError(e.what());
        temporary_ = path + kTemporarySuffix;  // a missing folder: the open below fails and asks
    }
    for (int attempt = 0;; ++attempt) {
        if (OpenTemporary(cache)) {
            created_ = true;
            return;
        }
        std::string reason = std::strerror(errno);
        if (attempt > 0)
            Fail(reason);
        std::string question = Format(kind == Kind::Output ? "Error writing to output file \"%s\"."
                                                           : "Error writing to log file \"%s\".",
                                      {path}) +
                               "\r\n" + reason + "\r\n" + "Close the file and click [Retry] ";
        TModalResult answer = GetPlatform().MessageDlg(question, TMsgDlgType::mtWarning,
                                                       {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbRetry});
        if (answer != mrRetry)
            return;  // go on without the file: its first write fails
    }
}

bool TRunFile::OpenTemporary(Cache cache) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    bypassingCache_ = false;
    fd_ = cache == Cache::Bypass ? OpenBypassingCache(TemporaryPath(), kFlags, bypassingCache_)
                                 : ::open(TemporaryPath().c_str(), kFlags | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return false;
    if (!buffer_)
        buffer_ = AllocateAlignedBuffer(kBufferSize);
    buffered_ = 0;
    return true;
}

void TRunFile::Fail(const std::string& reason) const {
    throw EInOutError(Format("Could not write \"%s\": %s", {path_, reason}));
}

void TRunFile::Write(std::string_view text) {
    if (fd_ < 0)
        Fail(created_ ? "file closed" : "file not open");
    while (!text.empty()) {
        const size_t count = std::min(text.size(), kBufferSize - buffered_);
        std::memcpy(buffer_.get() + buffered_, text.data(), count);
        buffered_ += count;
        text.remove_prefix(count);
        if (buffered_ == kBufferSize)
            WriteBuffer();
    }
}

void TRunFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TRunFile::Flush() {
    if (fd_ < 0)
        Fail(created_ ? "file closed" : "file not open");
    FinishBackgroundWrite();
    // Only whole blocks go past the cache; the rest of the file goes through it from here on.
    if (buffered_ % kDirectIoAlignment != 0)
        StopBypassingCache();
    WriteBuffer();
    FinishBackgroundWrite();
}

void TRunFile::WriteBuffer() {
    FinishBackgroundWrite();
    if (bypassingCache_ && buffered_ == kBufferSize) {
        // A write past the cache waits for the disk: it goes on in the background while the caller
        // fills the other buffer.
        if (!spare_)
            spare_ = AllocateAlignedBuffer(kBufferSize);
        std::swap(buffer_, spare_);
        buffered_ = 0;
        writer_ = std::thread([this] {
            try {
                WriteAll(spare_.get(), kBufferSize);
            } catch (const EInOutError& e) {
                backgroundError_ = e.what();
            }
        });
        return;
    }
    WriteAll(buffer_.get(), buffered_);
    buffered_ = 0;
}

void TRunFile::FinishBackgroundWrite() {
    if (writer_.joinable())
        writer_.join();
    if (!backgroundError_.empty())
        throw EInOutError(std::exchange(backgroundError_, std::string()));
}

void TRunFile::WriteAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EINVAL && bypassingCache_) {
            // Opened past the cache, but the file system will not write that way after all.
            StopBypassingCache();
            continue;
        }
        if (written <= 0)
            Fail(std::strerror(written < 0 ? errno : EIO));
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void TRunFile::StopBypassingCache() {
    if (!bypassingCache_)
        return;
    if (!mivo::StopBypassingCache(fd_))
        Fail(std::strerror(errno));
    bypassingCache_ = false;
}

void TRunFile::Finish() {
    if (fd_ < 0)
        Fail(created_ ? "file closed" : "file not open");
    try {
        Flush();
    } catch (const EInOutError&) {
        Discard();
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(TemporaryPath().c_str());
        Fail(reason);
    }
}

void TRunFile::Commit() {
    CommitAs(path_);
}

void TRunFile::CommitAs(const std::string& path) {
    Finish();
    created_ = false;
    // Replacing a file frees its blocks inside rename(), tenths of a second for gigabytes of output.
    // While the old file is held open, that waits for its close, which a background thread makes.
    const int replaced = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (std::rename(TemporaryPath().c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        if (replaced >= 0)
            ::close(replaced);
        std::remove(TemporaryPath().c_str());
        throw EInOutError(Format("Could not rename \"%s\" to \"%s\": %s", {TemporaryPath(), path, reason}));
    }
    if (replaced >= 0)
        std::thread([replaced] { ::close(replaced); }).detach();
}

void TRunFile::Discard() noexcept {
    if (writer_.joinable())
        writer_.join();
    backgroundError_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (created_) {
        std::remove(TemporaryPath().c_str());
        created_ = false;
    }
}

}  // namespace mivo
