/*
 * Carries out the all-or-nothing commit of a set of files. Add resolves each target through its
 * links, restores any backup that a killed commit left, and records a temporary name. Commit then
 * runs the syncs, the backups and the renames in that order over files_. Each File's flags record
 * how far it got, so RollBack can undo exactly those steps in reverse. Step counts each sync,
 * backup and rename across all sets of the process, so tests can inject faults.
 */
#include "common/FileSetCommit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "common/Format.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& action, const std::string& file, int error) {
    throw EFileSetCommit(
        Format("Could not %s \"%s\": %s", {action, file, std::string(std::strerror(error))}));
}

std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    // A bare name such as "out.txt" has an empty parent; "." lets its folder be opened and synced.
    return folder.empty() ? "." : folder;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat, so a link counts as existing even when what it names does not.
    return ::lstat(path.c_str(), &info) == 0;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

void SyncPath(const std::string& path, int flags, const std::string& named, bool folder) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        Fail("sync", named, errno);
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; its renames are then as safe as they can be there.
    if (result != 0 && !(folder && (error == EINVAL || error == ENOTSUP)))
        Fail("sync", named, error);
}

}  // namespace

bool IsStandardOutput(const std::string& path) {
    return path == "-";
}

TFileSetCommit::~TFileSetCommit() {
    // A set that was never committed is discarded, so a failed or abandoned set leaves no
    // temporaries behind.
    if (!committed_)
        Discard();
}

std::string TFileSetCommit::ResolveTarget(const std::string& path) {
    if (path.empty())
        throw EFileSetCommit("No file name given.");
    fs::path current(path);
    struct stat info {};
    // A link is followed to the file it names, through a chain of links, however they are written.
    for (int hops = 0; ::lstat(current.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++hops) {
        // Forty links in a chain end the walk with ELOOP, so a loop of links cannot run forever.
        if (hops == 40)
            Fail("write", path, ELOOP);
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            Fail("follow the link", current.string(), error.value());
        // A relative link is read from the link's own folder, so "dir/a" linking to "b" gives
        // "dir/b".
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const std::string resolved = current.lexically_normal().string();
    if (::lstat(resolved.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw EFileSetCommit(Format("Cannot write \"%s\": it is %s; give the name of a regular file.",
                                        {resolved, std::string(KindOf(info.st_mode))}));
        return resolved;
    }
    const std::string folder = FolderOf(resolved);
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw EFileSetCommit(
            Format("Cannot write \"%s\": the folder %s does not exist.", {resolved, folder}));
    return resolved;
}

void TFileSetCommit::RefuseOverwriting(const std::string& target, const std::string& input) {
    std::error_code error;
    // With an error code, a target or input that does not exist gives false instead of throwing,
    // so only one existing file under both names is refused.
    if (fs::equivalent(ResolveTarget(target), input, error))
        throw EFileSetCommit(
            Format("The file to write \"%s\" is the input %s; give another name.", {target, input}));
}

void TFileSetCommit::RestoreCutCommit(const std::string& target) {
    // A commit killed between its renames left the earlier file here: it comes back first, so that
    // the set is again the one before that commit.
    const std::string backup = target + kBackupSuffix;
    // rename replaces the file that the cut commit may already have put at the target.
    if (Exists(backup) && std::rename(backup.c_str(), target.c_str()) != 0)
        Fail("restore the earlier file from", backup, errno);
}

std::string TFileSetCommit::Add(const std::string& target, const std::string& temporary) {
    File file;
    file.Target = ResolveTarget(target);
    // Targets are compared after resolution, so two names of one file, such as a link and its
    // target, are caught.
    for (const File& other : files_) {
        if (other.Target == file.Target)
            throw EFileSetCommit(
                Format("Cannot write \"%s\" twice in one set of files: two of them would have that name.",
                       {file.Target}));
    }
    file.Temporary = temporary.empty() ? file.Target + kTemporarySuffix : temporary;
    RestoreCutCommit(file.Target);
    files_.push_back(file);
    // A set that gains files after a commit must be committed again, or the destructor removes its
    // temporaries.
    committed_ = false;
    return file.Temporary;
}

void TFileSetCommit::AddContent(const std::string& target, std::string_view content,
                                const std::string& temporaryName) {
    const std::string temporary = Add(target, temporaryName);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("write", files_.back().Target, errno);
    while (!content.empty()) {
        // write may take only part of the content, and the loop goes on from where it stopped. A
        // write of zero bytes counts as EIO, so the loop cannot spin.
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temporary.c_str());
            Fail("write", files_.back().Target, error);
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    // close can report a write error that was held back, so its failure also removes the
    // temporary.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("write", files_.back().Target, error);
    }
}

std::vector<std::string> TFileSetCommit::Targets() const {
    std::vector<std::string> targets;
    for (const File& file : files_)
        targets.push_back(file.Target);
    return targets;
}

namespace {
struct FaultHook {
    std::atomic<long> At{0};
    std::atomic<long> Steps{0};
    // The variable is read once, when the hook is first used; InjectFault overrides it.
    FaultHook() {
        const char* text = std::getenv("MIVO_FAULT_AT");
        At = text ? std::atol(text) : 0L;
    }
};
FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}
}  // namespace

void TFileSetCommit::InjectFault(long step) {
    Hook().Steps = 0;
    Hook().At = step;
}

void TFileSetCommit::Step(const std::string& action, const std::string& file) {
    FaultHook& hook = Hook();
    // Steps count from the start of the process or from the last InjectFault. With MIVO_FAULT_AT=3
    // and two files in one folder, the file syncs are steps 1 and 2, and the folder sync fails as
    // step 3.
    if (hook.At <= 0 || ++hook.Steps != hook.At)
        return;
    const char* kill = std::getenv("MIVO_FAULT_KILL");
    // SIGKILL ends the process at once, as a crash between two steps would, and leaves temporaries
    // and backups behind.
    if (kill && std::string(kill) == "1")
        std::raise(SIGKILL);
    Fail(action, file, EIO);
}

void TFileSetCommit::SyncFiles() {
    // Every file is on the disk before any of them takes its final name.
    for (const File& file : files_) {
        Step("sync", file.Target);
        SyncPath(file.Temporary, O_RDONLY, file.Target, false);
    }
}

void TFileSetCommit::SyncFolders(bool beforeRenames) {
    std::set<std::string> folders;
    for (const File& file : files_)
        folders.insert(FolderOf(file.Target));
    for (const std::string& folder : folders) {
        if (beforeRenames)
            Step("sync the folder", folder);
        SyncPath(folder, O_RDONLY | O_DIRECTORY, folder, true);
    }
}

void TFileSetCommit::Backup(File& file) {
    // A single rename replaces one file whole; only a set needs the earlier files until its last one.
    file.HadEarlier = Exists(file.Target);
    // A single file needs no backup, since its rename alone replaces it; a target that did not
    // exist has nothing to keep.
    if (!file.HadEarlier || files_.size() < 2)
        return;
    Step("keep the earlier file", file.Target);
    const std::string backup = file.Target + kBackupSuffix;
    ::unlink(backup.c_str());
    // The hard link keeps the earlier content under the backup name while the target stays in
    // place; a leftover backup would make link fail with EEXIST.
    if (::link(file.Target.c_str(), backup.c_str()) == 0) {
        file.BackedUp = true;
        return;
    }
    // A file system without hard links: the earlier file moves to its backup name instead, and is
    // missing until the new one takes its place.
    const int error = errno;
    const bool noLinks =
        error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
    if (!noLinks || std::rename(file.Target.c_str(), backup.c_str()) != 0)
        Fail("keep the earlier file", file.Target, error);
    file.BackedUp = file.Moved = true;
}

void TFileSetCommit::Rename(File& file) {
    Step("put in place", file.Target);
    if (std::rename(file.Temporary.c_str(), file.Target.c_str()) != 0)
        Fail("put in place", file.Target, errno);
    file.Renamed = true;
}

void TFileSetCommit::Commit() {
    try {
        // Every temporary must exist before any step, so a file the caller never wrote fails the
        // commit without touching any target.
        for (const File& file : files_) {
            if (!Exists(file.Temporary))
                Fail("put in place", file.Target, ENOENT);
        }
        SyncFiles();
        SyncFolders(true);
        for (File& file : files_)
            Backup(file);
        for (File& file : files_)
            Rename(file);
    } catch (...) {
        RollBack();
        throw;
    }
    // The renames are in place; a folder that cannot be synced now changes nothing about that.
    try {
        SyncFolders(false);
    } catch (const EFileSetCommit&) {
    }
    // Backups are dropped only after every rename, so until then each earlier file can still come
    // back.
    DropBackups();
    committed_ = true;
    files_.clear();
}

void TFileSetCommit::RollBack() noexcept {
    // Reverse order undoes the last step first. A renamed file gets its backup back over it, or is
    // removed if it had none. A moved file returns from its backup, and a linked backup is just
    // removed, since its target was never touched.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        const std::string backup = file->Target + kBackupSuffix;
        if (file->Renamed) {
            if (file->BackedUp)
                std::rename(backup.c_str(), file->Target.c_str());
            else
                ::unlink(file->Target.c_str());
        } else if (file->Moved) {
            std::rename(backup.c_str(), file->Target.c_str());
        } else if (file->BackedUp) {
            ::unlink(backup.c_str());
        }
        file->Renamed = file->BackedUp = file->Moved = false;
    }
    // With the flags reset, Discard removes every temporary; for those already renamed the unlink
    // finds nothing.
    Discard();
}

void TFileSetCommit::DropBackups() noexcept {
    for (File& file : files_) {
        if (!file.BackedUp)
            continue;
        // Freeing the blocks of gigabytes of earlier output takes most of a second; held open, the
        // file is freed when it is closed, which a thread of its own does meanwhile.
        const std::string backup = file.Target + kBackupSuffix;
        // Opening the file before the unlink keeps it alive past its name; if the open fails, the
        // unlink frees it directly.
        const int held = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC);
        ::unlink(backup.c_str());
        if (held >= 0)
            std::thread([held] { ::close(held); }).detach();
    }
}

void TFileSetCommit::Discard() noexcept {
    for (const File& file : files_) {
        if (!file.Renamed)
            ::unlink(file.Temporary.c_str());
    }
    files_.clear();
}

}  // namespace mivo
