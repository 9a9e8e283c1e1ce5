#pragma once

#include <string>
#include <vector>

namespace mivo {

/// A local channel through which a running desktop program of the current user can be asked to
/// close. Each running instance listens on a socket of its own in a folder that only its user can
/// enter, so a request never reaches another user's program, and no signal is ever sent.
/// The folder is `$XDG_RUNTIME_DIR` (else the temporary folder) + "/mivo-<uid>".
class TInstanceChannel {
  public:
    /// The request a client writes, and the answer of an instance that is closing.
    static constexpr const char* kCloseRequest = "close\n";
    static constexpr const char* kClosingAnswer = "closing\n";

    /// The user's channel folder, created with access for the user only; empty when it cannot be
    /// made or belongs to someone else.
    static std::string Folder();
    /// The socket a running instance of `programName` with process id `pid` listens on.
    static std::string SocketPath(const std::string& programName, int pid);

    /// Sockets of running instances of `programName` that answer a connection; stale sockets of
    /// ended instances are removed.
    static std::vector<std::string> LiveSockets(const std::string& programName);
    /// Asks every running instance of `programName` to close; the number that were asked.
    static int RequestClose(const std::string& programName);
    /// Waits until no instance of `programName` answers any more, at most `timeoutMs`; true when
    /// all have gone.
    static bool WaitUntilClosed(const std::string& programName, int timeoutMs);
};

}  // namespace mivo
