#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Error.h"

namespace mivo {

/// A file of the set could not be written, synced or put in place; the message names the file and
/// the reason the system gave.
class EFileSetCommit : public EFileError {
  public:
    using EFileError::EFileError;
};

/// Puts a set of files in place all together or not at all. Each file is first written under a
/// temporary name in its target's folder (by the caller, or by AddContent). Commit then syncs every
/// temporary file and folder to disk, keeps each earlier file under a backup name (a hard link, so
/// the file itself never disappears; a move where the file system has no hard links), renames the temporaries
/// over their targets one by one and only then drops the backups. Any failure on the way restores every
/// earlier file from its backup and removes the temporaries, and raises EFileSetCommit naming the file and
/// the reason. A process killed between two renames leaves the backups; the next set that names one of those
/// files first restores it, so the earlier set comes back before anything is written.
///
/// Targets must be regular files or not exist: a folder, a named pipe or a device is refused. A
/// symbolic link is followed: its target is replaced and the link stays.
///
/// For tests, the environment variable MIVO_FAULT_AT=N makes the Nth step of the commits of this
/// process fail (a step: the sync of one file, the sync of one folder, one backup, one rename), and
/// MIVO_FAULT_KILL=1 makes the process kill itself there instead. Without them the hook does nothing.
class TFileSetCommit {
  public:
    static constexpr const char* kTemporarySuffix = ".partial";
    static constexpr const char* kBackupSuffix = ".backup";

    TFileSetCommit() = default;
    /// Removes the temporaries of a set that was not committed.
    ~TFileSetCommit();
    TFileSetCommit(const TFileSetCommit&) = delete;
    TFileSetCommit& operator=(const TFileSetCommit&) = delete;

    /// Adds `target` to the set and returns the temporary file the caller writes (`temporary`, or the
    /// target's real name plus ".partial"). Raises EFileSetCommit when the target cannot be a file of
    /// the set (a folder, pipe or device; a missing folder; named twice).
    std::string Add(const std::string& target, const std::string& temporary = {});
    /// Adds `target` with its whole content, written to its temporary at once.
    void AddContent(const std::string& target, std::string_view content, const std::string& temporary = {});
    /// The files of the set as they will be named (links followed).
    std::vector<std::string> Targets() const;
    bool Empty() const { return files_.empty(); }

    /// Syncs, renames and drops the backups, or restores every earlier file and raises.
    void Commit();
    /// Removes the temporaries; the earlier files stay. Never raises.
    void Discard() noexcept;

    /// The real file a path names: links followed, the folder must exist; raises EFileSetCommit for a
    /// folder, a pipe, a device or a socket.
    static std::string ResolveTarget(const std::string& path);
    /// Raises when writing `target` would replace `input`, under any name or through a link.
    static void RefuseOverwriting(const std::string& target, const std::string& input);

    /// Makes the Nth step from now fail, as MIVO_FAULT_AT does for a process (0: none); for tests.
    static void InjectFault(long step);

  private:
    struct File {
        std::string Target;
        std::string Temporary;
        bool HadEarlier = false;
        bool BackedUp = false;
        bool Moved = false;  ///< backed up by a rename: the target is gone until its own rename
        bool Renamed = false;
    };
    void SyncFiles();
    void SyncFolders(bool beforeRenames);
    void Backup(File& file);
    void Rename(File& file);
    void RollBack() noexcept;
    void DropBackups() noexcept;
    static void RestoreCutCommit(const std::string& target);
    /// The fault hook: raises (or kills the process) when this is the step MIVO_FAULT_AT names.
    static void Step(const std::string& action, const std::string& file);

    std::vector<File> files_;
    bool committed_ = false;
};

/// Writes standard output instead of a file when `path` is "-".
bool IsStandardOutput(const std::string& path);

}  // namespace mivo
