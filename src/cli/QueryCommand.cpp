// mivo query: a result set of the result explorer from the command line, printed as the
// distribution report or saved as HTML, comma-separated or tab-separated text.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/TextUtils.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ReportDocument.h"
#include "studio/core/ResultSet.h"
#include "studio/core/Settings.h"

namespace mivo::cli {
namespace {

// Filled by the CLI11 options registered below. Classes starts at 240, and the check at
// registration limits it to 1..1000. RunQuery requires each Filter entry to contain '='. A By
// entry may be a bare level name.
struct QueryOptions {
    std::string Database;
    std::string DataVersion;
    std::string Indicator;
    std::vector<std::string> Filter;
    std::vector<std::string> By;
    int Classes = 240;
    std::string Report;
    bool SortByMean = false;
    bool List = false;
};

// With neither a database nor a data version given, a default-constructed proxy is used. Otherwise
// the name is resolved: a file path is expanded and must exist, while text containing "://" passes
// unchanged. An empty database then falls back to the DatabaseName setting and, if that is empty
// too, to "mivoball". For example, `--data-version X` alone reads the setting.
std::unique_ptr<studio::TAggregatorProxy> OpenProxy(const std::string& database,
                                                    const std::string& dataVersion) {
    if (database.empty() && dataVersion.empty())
        return std::make_unique<studio::TAggregatorProxy>();
    // A file named on the command line is found from the current folder, as every path there is; a
    // server address stays as it is.
    std::string given = database;
    if (!given.empty() && given.find("://") == std::string::npos) {
        given = ExpandFileName(given);
        if (!FileExists(given))
            throw EMivoError("The result database does not exist: " + given);
    }
    // Reached only when a database or a data version was given, so `--data-version` alone still
    // reads the configured name here.
    const std::string name =
        given.empty() ? studio::GetSettings().Read(studio::TSettings::DatabaseName) : given;
    return std::make_unique<studio::TAggregatorProxy>(name.empty() ? std::string("mivoball") : name,
                                                      dataVersion);
}

void PrintDataVersions(studio::TAggregatorProxy& proxy) {
    const auto versions = proxy.DataModule().GetDataVersions();
    // With no versions reported, nothing is printed, not even the heading.
    if (versions.empty())
        return;
    std::cout << "\ndata versions on the server (oldest first):\n";
    for (const auto& info : versions) {
        std::cout << "  " << info.Name << "  (" << info.Version << "; exported " << info.ExportedAt << ", "
                  << info.RowCount << " rows)\n";
    }
}

void PrintCatalogue(studio::TAggregatorProxy& proxy) {
    std::cout << "database: " << proxy.GetDatabaseName() << "\n";
    studio::TStrings info;
    proxy.GetConnectionInfo(info);
    // The data version is the "dataversion" entry of the connection info, printed as found.
    std::cout << "data version: " << studio::ValueOfName(info, "dataversion") << "\n\nbreak-down levels:\n";
    // The index is kept as an int so that it compares directly with AreaDimensionIndex(), which
    // marks the area dimension.
    for (int d = 0; d < static_cast<int>(proxy.Dimensions().size()); ++d) {
        studio::TStrings levels;
        proxy.GetDimensionLevels(d, levels);
        std::cout << "  " << studio::CaptionOf(proxy.Dimensions()[static_cast<std::size_t>(d)])
                  << (d == proxy.AreaDimensionIndex() ? " (area)" : "") << ":";
        for (const auto& level : levels)
            std::cout << " " << studio::NameOf(level);
        std::cout << "\n";
    }
    std::cout << "\nindicators:\n";
    studio::TStrings indicators;
    proxy.GetIndicators(indicators);
    for (const auto& entry : indicators) {
        std::cout << "  " << studio::NameOf(entry) << "  (" << studio::ValueOf(entry) << ")\n";
    }
    for (const auto& level : proxy.AreaLevels()) {
        studio::TStrings units;
        proxy.GetLevelAttributes(level, units);
        // Area levels without units are skipped, so no empty heading is printed.
        if (units.empty())
            continue;
        std::cout << "\nunits of " << level << ":\n";
        for (const auto& unit : units)
            std::cout << "  " << studio::NameOf(unit) << "  " << studio::ValueOf(unit) << "\n";
    }
}

// A break-down entry given by name only takes the level's caption from the database.
std::string GroupEntry(studio::TAggregatorProxy& proxy, const std::string& entry) {
    // An entry that already carries a caption, e.g. "NUTS1=Provinces", is passed on unchanged.
    if (entry.find('=') != std::string::npos)
        return entry;
    // Dimensions are searched in order, and the first level whose name matches supplies the
    // "name=caption" entry.
    for (int d = 0; d < static_cast<int>(proxy.Dimensions().size()); ++d) {
        studio::TStrings levels;
        proxy.GetDimensionLevels(d, levels);
        const int i = studio::IndexOfName(levels, entry);
        if (i >= 0)
            return levels[static_cast<std::size_t>(i)];
    }
    // When no level has the name, the entry is its own caption, e.g. "NUTS9" becomes
    // "NUTS9=NUTS9". It is passed on without further checking.
    return entry + "=" + entry;
}

void RunQuery(const QueryOptions& options) {
    auto proxy = OpenProxy(options.Database, options.DataVersion);
    // --list returns before the indicator check, so listing needs no indicator.
    if (options.List) {
        PrintCatalogue(*proxy);
        PrintDataVersions(*proxy);
        return;
    }
    if (options.Indicator.empty())
        throw EMivoError("An indicator is required (--indicator; --list shows them)");
    studio::TStrings groupBy;
    for (const auto& entry : options.By)
        groupBy.push_back(GroupEntry(*proxy, entry));
    studio::TStrings filter;
    for (const auto& entry : options.Filter) {
        // A filter is only checked for '='; the level and code themselves are passed on as
        // written.
        if (entry.find('=') == std::string::npos)
            throw EMivoError("A filter reads LEVEL=CODE: " + entry);
        filter.push_back(entry);
    }
    // The result set is a reference obtained from the proxy, which stays alive until this function
    // returns.
    studio::TResultSet& set = proxy->GetResultSet(options.Indicator, groupBy, options.Classes, filter);
    if (options.SortByMean)
        set.SortDescending();
    studio::TReportDocument document(set);
    // Without -o, the report goes to standard output as tab-separated text.
    if (options.Report.empty()) {
        std::cout << document.Text('\t');
        return;
    }
    // Which format is written is left to SaveToFile. Only the count of records in the set's table
    // is reported here, one per group.
    document.SaveToFile(options.Report);
    std::cout << set.GetTable().RecordCount() << " groups written to " << options.Report << "\n";
}

}  // namespace
}  // namespace mivo::cli

MIVO_REGISTER_COMMAND(query, [](CLI::App& app) {
    // The options live in a shared_ptr so that the callback, which runs after parsing, sees the
    // values CLI11 wrote into them.
    auto options = std::make_shared<mivo::cli::QueryOptions>();
    auto* command = app.add_subcommand(
        "query",
        "Build a result set of the result explorer (an indicator, a filter, a break-down) and print its "
        "distribution report, or save it as HTML (.htm/.html), comma-separated (.csv) or tab-separated text");
    command->add_option("--database", options->Database,
                        "result database file, or a result server as postgresql://host/database "
                        "(default: DatabaseName of MivoStudio.ini next to the program)");
    command->add_option("--data-version", options->DataVersion,
                        "result server only: the data version to read (default: the latest export; "
                        "--list shows them)");
    command->add_option("-i,--indicator", options->Indicator, "indicator column, e.g. groundwater");
    command->add_option("-f,--filter", options->Filter, "LEVEL=CODE, e.g. NUTS1=NL1 (repeatable)");
    command->add_option("-b,--by", options->By, "break-down level, LEVEL or LEVEL=CAPTION (repeatable)");
    // CLI::Range rejects a class count outside 1..1000 while the command line is parsed, before
    // RunQuery runs.
    command->add_option("-n,--classes", options->Classes, "number of frequency classes")
        ->check(CLI::Range(1, 1000));
    command->add_option("-o,--report", options->Report,
                        "write the report to this file instead of printing it");
    command->add_flag("--sort", options->SortByMean, "groups by mean, highest first");
    command->add_flag("--list", options->List, "list levels, indicators and area units of the database");
    command->callback([options] { mivo::cli::RunQuery(*options); });
});
