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
    if (file_)
        std::fclose(file_);
}

void TRunFile::Create(const std::string& path, Kind kind) {
    if (file_)
        Close();
    path_ = path;
    created_ = false;
    for (int attempt = 0;; ++attempt) {
        file_ = std::fopen(path.c_str(), "wb");
        if (file_) {
            std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
            created_ = true;
            return;
        }
        std::string reason = std::strerror(errno);
        if (attempt > 0)
            throw EInOutError(reason);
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
    throw EInOutError(reason.empty() ? std::string("File not open") : reason);
}

void TRunFile::Write(std::string_view text) {
    if (!file_)
        Fail(created_ ? "File closed" : "File not open");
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
        return;
    std::FILE* file = file_;
    file_ = nullptr;
    bool failed = std::fflush(file) != 0;
    std::string reason = failed ? std::strerror(errno) : "";
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        reason = std::strerror(errno);
    }
    if (failed)
        Fail(reason);
}

}  // namespace mivo
