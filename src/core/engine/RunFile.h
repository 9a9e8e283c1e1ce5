#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/Error.h"

namespace mivo {

/// An input/output failure of one of the run's files.
class EInOutError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// One text file of a calculation run: created empty at the start of the run (with a Retry/Cancel
/// question when that fails), written line by line with CR LF, every write checked at once, and
/// closed at the end of the run. Output is buffered; a failed write raises EInOutError.
class TRunFile {
  public:
    enum class Kind { Output, Log };  ///< chooses the wording of the retry question

    TRunFile() = default;
    ~TRunFile();
    TRunFile(const TRunFile&) = delete;
    TRunFile& operator=(const TRunFile&) = delete;

    /// Creates the file empty. On failure asks "Error writing to output file \"%s\"." (or "log file")
    /// with Cancel and Retry: Retry tries once more and a second failure raises EInOutError; Cancel
    /// goes on without the file, so that its first write raises.
    void Create(const std::string& path, Kind kind);
    /// Writes the text and CR LF.
    void WriteLine(std::string_view text);
    /// Writes text as it is (the caller adds line ends).
    void Write(std::string_view text);
    void Flush();
    /// Closes the file; a failure to write the last buffered bytes raises EInOutError.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

  private:
    [[noreturn]] void Fail(const std::string& reason) const;
    std::FILE* file_ = nullptr;
    std::string path_;
    bool created_ = false;
};

}  // namespace mivo
