#pragma once

#include <string>

namespace mivo::test {

/// A throw-away PostgreSQL server in a temporary folder: its own cluster, reached only through a
/// Unix socket in that folder (so its port cannot clash with another server's), stopped and removed
/// with the object. Run as root (as in CI), the server runs as the unprivileged user "postgres"
/// (else "nobody"), since the server refuses to run as root.
class PgTestServer {
  public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    /// Creates the cluster and starts the server; false when that failed (Log() says why).
    bool Start();
    /// The commands run and the server's log so far.
    std::string Log() const;
    /// Creates a database on the server.
    void CreateDatabase(const std::string& name);
    /// The connection text of a database on this server, as a user would write it.
    std::string ConnectionText(const std::string& database) const;

  private:
    bool Run(const std::string& command);
    std::string dir_;
    std::string runAs_;
    int port_ = 5432;
    bool started_ = false;
};

}  // namespace mivo::test
