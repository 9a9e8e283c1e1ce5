#include "core/engine/RunFile.h"

#include <cerrno>
#include <cstring>

#include "common/Format.h"
#include "common/Platform.h"

namespace mivo {

namespace {
// Large buffers: the output file takes millions of rows and each write is checked at once.
constexpr size_t kBufferSize = 1 << 20;
}  // namespace

TRunFile::~TRunFile() {
    Discard();
}

void TRunFile::Create(const std::string& path, Kind kind) {
    Discard();
    path_ = path;
    created_ = false;
    const std::string temporary = TemporaryPath();
    for (int attempt = 0;; ++attempt) {
        file_ = std::fopen(temporary.c_str(), "wb");
        if (file_) {
            std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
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

void TRunFile::Fail(const std::string& reason) const {
    throw EInOutError(Format("Could not write \"%s\": %s", {path_, reason}));
}

void TRunFile::Write(std::string_view text) {
    if (!file_)
        Fail(created_ ? "file closed" : "file not open");
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        Fail(std::strerror(errno));
}

void TRunFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TRunFile::Flush() {
    if (file_ && std::fflush(file_) != 0)
        Fail(std::strerror(errno));
}

void TRunFile::Close() {
    if (!file_)
        Fail(created_ ? "file closed" : "file not open");
    std::FILE* file = file_;
    file_ = nullptr;
    bool failed = std::fflush(file) != 0;
    std::string reason = failed ? std::strerror(errno) : "";
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        reason = std::strerror(errno);
    }
    if (failed) {
        std::remove(TemporaryPath().c_str());
        Fail(reason);
    }
}

void TRunFile::Commit() {
    CommitAs(path_);
}

void TRunFile::CommitAs(const std::string& path) {
    Close();
    created_ = false;
    if (std::rename(TemporaryPath().c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::remove(TemporaryPath().c_str());
        throw EInOutError(Format("Could not rename \"%s\" to \"%s\": %s", {TemporaryPath(), path, reason}));
    }
}

void TRunFile::Discard() noexcept {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (created_) {
        std::remove(TemporaryPath().c_str());
        created_ = false;
    }
}

}  // namespace mivo
