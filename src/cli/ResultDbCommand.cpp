// mivo resultdb create TARGET: an empty result database, in a file or on a PostgreSQL server;
// mivo resultdb versions SERVER: the data versions a result server holds.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/CommandRegistry.h"
#include "common/FileUtils.h"
#include "common/postgres/PgConnection.h"
#include "studio/core/MivoSplitter.h"
#include "studio/core/ResultDatabase.h"

namespace mivo::cli {
namespace {

// A connection text creates the tables on the server. Anything else is a file path, expanded from
// the current folder and refused when the file exists, so an existing file is never touched.
void RunCreate(const std::string& target) {
    if (PgConnection::IsConnectionText(target)) {
        studio::CreateServerResultDatabase(target);
        std::cout << "Result database created on " << target << "\n";
        return;
    }
    const std::string path = ExpandFileName(target);
    if (FileExists(path))
        throw EMivoError("The file \"" + path + "\" exists already; nothing was changed.");
    studio::CreateResultDatabase(path);
    std::cout << "Result database created: " << path << "\n";
}

// Only a server connection text is accepted. Each version is printed on one tab-separated line:
// name, version, export time, and row count.
void RunVersions(const std::string& server) {
    if (!PgConnection::IsConnectionText(server))
        throw EMivoError(
            "Data versions are kept on a result server (postgresql://host/database); a result "
            "database file holds one.");
    // The data module is opened directly on the connection text given.
    studio::TdmMivoSplitter dataModule(server);
    const auto versions = dataModule.GetDataVersions();
    if (versions.empty()) {
        std::cout << "No output exported yet.\n";
        return;
    }
    for (const auto& info : versions) {
        std::cout << info.Name << "\t" << info.Version << "\t" << info.ExportedAt << "\t" << info.RowCount
                  << " rows\n";
    }
}

}  // namespace
}  // namespace mivo::cli

// `resultdb` holds two subcommands. Their arguments live in shared_ptrs so that the callbacks, run
// after parsing, read the parsed values.
MIVO_REGISTER_COMMAND(resultdb, [](CLI::App& app) {
    auto* command = app.add_subcommand("resultdb",
                                       "Create a result database, or list the data versions of a "
                                       "result server");
    // Exactly one of create and versions must be given; a bare `mivo resultdb` is a command-line
    // error.
    command->require_subcommand(1);
    auto target = std::make_shared<std::string>();
    auto* create = command->add_subcommand(
        "create",
        "Create an empty result database: a new .sqlite file, or the tables and stored queries in the "
        "first schema of a PostgreSQL database given as postgresql://host/database (credentials from "
        "~/.pgpass, PGPASSFILE or a service file, never in the connection text)");
    create->add_option("target", *target, "file name or postgresql://...")->required();
    create->callback([target] { mivo::cli::RunCreate(*target); });
    auto server = std::make_shared<std::string>();
    auto* versions = command->add_subcommand("versions",
                                             "List the data versions of a result server, oldest "
                                             "first: name, stamp, time of export, rows");
    versions->add_option("server", *server, "postgresql://host/database")->required();
    versions->callback([server] { mivo::cli::RunVersions(*server); });
});
