#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "common/DirectIo.h"
#include "common/Error.h"
#include "common/FileSetCommit.h"

namespace mivo {

/// An input/output failure of one of the run's files; the message names the file and the reason.
class EInOutError : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// One text file of a calculation run. It is written under a temporary name beside its final name
/// (the final name plus ".partial"), line by line with CR LF and every write checked at once, so an
/// earlier file of the same name stays untouched until the run ends: a finished run commits the file
/// (renames it into place), a stopped run keeps it under a name that says so, a failed run discards it.
/// A run that is killed leaves only the ".partial" file, which the next run of the case overwrites.
///
/// A file of rows can bypass the page cache: the output of a large run takes gigabytes, and copying
/// them through the cache costs the kernel as much CPU as a tenth of the calculation. Its blocks are
/// then written in the background while the next one fills, and a failed block raises at the next
/// block or at the commit. Where the file system refuses that, the file is written through the cache
/// as usual.
class TRunFile {
  public:
    enum class Kind { Output, Log };  ///< chooses the wording of the retry question
    enum class Cache { Use, Bypass };

    static constexpr const char* kTemporarySuffix = TFileSetCommit::kTemporarySuffix;

    TRunFile() = default;
    ~TRunFile();
    TRunFile(const TRunFile&) = delete;
    TRunFile& operator=(const TRunFile&) = delete;

    /// Creates the temporary file empty, beside the file a link at `path` names; a folder, a pipe or a
    /// device at `path` raises EInOutError at once. On failure asks "Error writing to output file \"%s\"."
    /// (or "log file") with Cancel and Retry: Retry tries once more and a second failure raises EInOutError;
    /// Cancel goes on without the file, so that its first write raises.
    void Create(const std::string& path, Kind kind, Cache cache = Cache::Use);
    /// Writes the text and CR LF.
    void WriteLine(std::string_view text);
    /// Writes text as it is (the caller adds line ends).
    void Write(std::string_view text);
    void Flush();
    /// Writes what is buffered and closes the file, which stays under its temporary name for a
    /// TFileSetCommit to put in place with the other files of its set.
    void Finish();
    /// Closes the file and renames it to its final name, replacing an earlier file.
    void Commit();
    /// Closes the file and renames it to `path` (a stopped run keeps its rows under another name).
    void CommitAs(const std::string& path);
    /// Closes and removes the temporary file; never raises.
    void Discard() noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    /// The final name.
    const std::string& Path() const { return path_; }
    /// Where the lines go until the file is committed.
    const std::string& TemporaryPath() const { return temporary_; }

  private:
    bool OpenTemporary(Cache cache);
    void WriteBuffer();
    /// Waits for the block written in the background and raises its failure.
    void FinishBackgroundWrite();
    void WriteAll(const char* data, size_t size);
    void StopBypassingCache();
    [[noreturn]] void Fail(const std::string& reason) const;
    int fd_ = -1;
    bool bypassingCache_ = false;
    TAlignedBuffer buffer_;
    size_t buffered_ = 0;
    TAlignedBuffer spare_;  ///< the block being written in the background
    std::thread writer_;
    std::string backgroundError_;
    std::string path_;
    std::string temporary_;
    bool created_ = false;
};

}  // namespace mivo
