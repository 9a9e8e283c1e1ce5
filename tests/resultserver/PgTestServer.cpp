#include "PgTestServer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/postgres/PgConnection.h"

namespace mivo::test {

namespace {

const std::string kBin = MIVO_PG_BINDIR;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PgTestServer::PgTestServer() {
    // Short and fixed in length: a Unix socket's path has a small limit.
    char pattern[] = "/tmp/mivo-pg-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    dir_ = made ? made : "";
    // Each test process has its own folder, so a port number of its own is only a socket name.
    port_ = 50000 + static_cast<int>(::getpid() % 10000);
    if (::geteuid() == 0) {
        runAs_ = ::getpwnam("postgres") ? "postgres" : "nobody";
        const passwd* user = ::getpwnam(runAs_.c_str());
        if (user && !dir_.empty()) {
            std::filesystem::permissions(
                dir_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec);
            if (::chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0)
                runAs_.clear();
        }
    }
}

PgTestServer::~PgTestServer() {
    if (started_)
        Run(kBin + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop");
    std::error_code ec;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ec);
}

bool PgTestServer::Run(const std::string& command) {
    const std::string prefix = runAs_.empty() ? "" : "runuser -u " + runAs_ + " -- ";
    {
        std::ofstream log(dir_ + "/commands.log", std::ios::app);
        log << "$ " << prefix << command << "\n";
    }
    const std::string line = prefix + command + " >>" + dir_ + "/commands.log 2>&1";
    return std::system(line.c_str()) == 0;
}

bool PgTestServer::Start() {
    if (dir_.empty())
        return false;
    if (!Run(kBin + "/initdb -N -D " + dir_ + "/data -U mivo -A trust -E UTF8 --locale=C.UTF-8"))
        return false;
    started_ = Run(kBin + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 60 -o \"-k " + dir_ +
                   " -p " + std::to_string(port_) + " -c listen_addresses='' -c fsync=off\" start");
    return started_;
}

std::string PgTestServer::Log() const {
    return "--- commands (" + dir_ + ") ---\n" + ReadFile(dir_ + "/commands.log") + "--- server log ---\n" +
           ReadFile(dir_ + "/server.log");
}

void PgTestServer::CreateDatabase(const std::string& name) {
    PgConnection connection(ConnectionText("postgres"));
    connection.Execute("CREATE DATABASE " + PgConnection::QuoteIdentifier(name));
}

std::string PgTestServer::ConnectionText(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + dir_ + "&port=" + std::to_string(port_) + "&user=mivo";
}

}  // namespace mivo::test
