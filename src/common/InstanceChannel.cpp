/*
 * Finds and asks running instances of a program to close through Unix-domain sockets in a per-user
 * folder. Folder checks the folder's owner and mode before any path inside it is used. LiveSockets
 * scans that folder, probes each matching socket with a short-lived TClientSocket and deletes
 * sockets that refuse the connection. RequestClose and WaitUntilClosed build on LiveSockets, and
 * every method calls Folder again instead of keeping state.
 */
#include "common/InstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace mivo {

namespace {

constexpr const char* kSuffix = ".sock";

/// A connected socket, closed when it goes.
class TClientSocket {
  public:
    // The socket is opened only if the path fits together with its terminating zero; a path of
    // sizeof(sun_path) bytes or more leaves fd_ at -1, so Connected reports false.
    explicit TClientSocket(const std::string& path) {
        sockaddr_un address{};
        if (path.size() >= sizeof(address.sun_path))
            return;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // A failed connect closes the descriptor and resets fd_ to -1, so a refusing socket looks
        // the same as an unopened one to Connected and Write.
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TClientSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;
    bool Connected() const { return fd_ >= 0; }
    bool Write(const std::string& text) {
        // MSG_NOSIGNAL makes a send to a peer that has gone fail with an error instead of raising
        // SIGPIPE; only a single send that writes every byte counts as success.
        return fd_ >= 0 &&
               ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

  private:
    int fd_ = -1;
};

std::string ProgramPrefix(const std::string& programName) {
    return programName + "-";
}

}  // namespace

std::string TInstanceChannel::Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
    const std::string folder = base + "/mivo-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    // mkdir's result is ignored because the folder usually exists already; lstat then judges it
    // without following a symlink, so a symlink fails S_ISDIR, mode 0700 passes and 0755 fails on
    // the 077 mask.
    struct stat info {};
    // A folder made by someone else could hold sockets of theirs: never use it.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return "";
    return folder;
}

std::string TInstanceChannel::SocketPath(const std::string& programName, int pid) {
    const std::string folder = Folder();
    if (folder.empty())
        return "";
    // For programName "viewer" and pid 1234 this gives folder + "/viewer-1234.sock", the form
    // LiveSockets matches.
    return folder + "/" + ProgramPrefix(programName) + std::to_string(pid) + kSuffix;
}

std::vector<std::string> TInstanceChannel::LiveSockets(const std::string& programName) {
    std::vector<std::string> live;
    const std::string folder = Folder();
    if (folder.empty())
        return live;
    std::error_code ec;
    const std::string prefix = ProgramPrefix(programName);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Keeps names that start with programName + "-" and end in ".sock"; an error opening the
        // folder goes to ec, and the loop then sees no entries.
        if (name.rfind(prefix, 0) != 0 || name.size() < std::strlen(kSuffix) ||
            name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) != 0)
            continue;
        // A socket that cannot be connected to for any reason is deleted, and a failed removal is
        // ignored through ec.
        if (TClientSocket(entry.path().string()).Connected())
            live.push_back(entry.path().string());
        else
            std::filesystem::remove(entry.path(), ec);  // left by an instance that ended without cleaning up
    }
    return live;
}

int TInstanceChannel::RequestClose(const std::string& programName) {
    int asked = 0;
    for (const auto& path : LiveSockets(programName)) {
        TClientSocket socket(path);
        // Each write uses a new connection because the probe in LiveSockets closed its own; no
        // answer is read, so the count is of requests sent, not of instances that agreed.
        if (socket.Write(kCloseRequest))
            ++asked;
    }
    return asked;
}

bool TInstanceChannel::WaitUntilClosed(const std::string& programName, int timeoutMs) {
    // A zero or negative timeout still checks once before returning false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (LiveSockets(programName).empty())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Each poll goes through LiveSockets, so stale sockets are deleted while waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace mivo
