// mivo gis OUTPUT -o FILE.gpkg [--raster FILE.tif]: indicator statistics per area unit as a GeoPackage
// of the installation's maps and the grid as a GeoTIFF, for desktop GIS.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandRegistry.h"
#include "cli/Installation.h"
#include "common/FileSetCommit.h"
#include "common/FileUtils.h"
#include "common/TextUtils.h"
#include "gis/GisError.h"
#include "gis/GisExport.h"

namespace mivo::cli {
namespace {

// Raw command-line values. MakeRequest turns them into a gis::TGisRequest. GeoPackage and Raster
// stay empty when their option is not given.
struct GisOptions {
    std::string Input;
    std::string GeoPackage;
    std::string Raster;
    std::vector<std::string> Levels;
    std::vector<std::string> Indicators;
    std::vector<std::string> Statistics;
    std::vector<std::string> By;
    std::vector<std::string> Filters;
    std::string Install;
};

// Builds the aggregation request. Levels are deduplicated in their given order and default to
// GridCell. Statistics default to mean,max,count.
gis::TGisRequest MakeRequest(const GisOptions& options) {
    gis::TGisRequest request;
    // Clears the default levels so the request holds only the given levels, or the GridCell
    // fallback below.
    request.Levels.clear();
    for (const std::string& level : options.Levels) {
        // Different spellings may parse to the same level name, so deduplication compares the
        // parsed names and not the raw arguments.
        const std::string name = gis::ParseLevel(level);
        if (std::find(request.Levels.begin(), request.Levels.end(), name) == request.Levels.end())
            request.Levels.push_back(name);
    }
    if (request.Levels.empty())
        request.Levels.push_back("GridCell");
    for (const std::string& entry : options.Indicators) {
        // Each --indicator may hold a comma-separated list. For example "groundwater, ,surface"
        // yields groundwater and surface, because blank items are dropped after trimming.
        for (const std::string& name : SplitString(entry, ',')) {
            if (!Trim(name).empty())
                request.Indicators.push_back(Trim(name));
        }
    }
    std::string statistics;
    // Repeated --stat values are joined with a trailing comma. For example "mean" and "p90" become
    // "mean,p90," for ParseStatistics.
    for (const std::string& entry : options.Statistics)
        statistics += entry + ",";
    request.Statistics = gis::ParseStatistics(statistics.empty() ? "mean,max,count" : statistics);
    for (const std::string& by : options.By)
        request.By.push_back(gis::ByColumnName(by));
    for (const std::string& filter : options.Filters)
        request.Filters.push_back(gis::ParseFilter(filter));
    return request;
}

// The order matters. The installation is chosen and the request is built, then the output paths
// are checked before any input is read, then the data is aggregated, and finally both files are
// written and committed together.
void RunGis(const GisOptions& options) {
    UseInstallation(options.Install, options.Input);
    gis::TGisRequest request = MakeRequest(options);
    // A raster has no dimension to hold a --by split, so the combination is refused before any
    // work is done.
    if (!options.Raster.empty() && !request.By.empty())
        throw gis::EGisError("A raster holds one value per cell and band: it cannot be broken down by " +
                             request.By.front());
    // This copies the requested layers before GridCell is added for the raster. For example,
    // --level NUTS0 --raster gives request levels {NUTS0, GridCell} but GeoPackage layers {NUTS0}.
    const std::vector<std::string> layerLevels = request.Levels;
    if (!options.Raster.empty() &&
        std::find(request.Levels.begin(), request.Levels.end(), "GridCell") == request.Levels.end())
        request.Levels.push_back("GridCell");

    // The files to write are checked first: nothing is read when they cannot be written, and the
    // input is never among them.
    const std::string input = ExpandFileName(options.Input);
    // An empty path means that output was not requested. It is skipped by the checks below.
    const std::string geoPackage = options.GeoPackage.empty() ? "" : ExpandFileName(options.GeoPackage);
    const std::string rasterFile = options.Raster.empty() ? "" : ExpandFileName(options.Raster);
    for (const std::string& file : {geoPackage, rasterFile}) {
        if (!file.empty())
            TFileSetCommit::RefuseOverwriting(file, input);
    }
    // Two writers aimed at one path would clobber each other, so the same name for both outputs is
    // refused.
    if (!geoPackage.empty() && geoPackage == rasterFile)
        throw gis::EGisError("The GeoPackage and the raster cannot both be written to " + geoPackage);

    gis::TGisExport exporter(request);
    auto source = gis::TGisExport::OpenSource(input);
    int shownPercent = -1;
    // Progress goes to stderr so stdout keeps only the results. A line is printed only when the
    // tens digit of the percentage changes: 23 after 17 prints, but 27 after 23 does not.
    exporter.Aggregate(*source, [&](const std::string& step, double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (percent / 10 != shownPercent / 10) {
            std::cerr << step << ": " << percent << " %\n";
            shownPercent = percent;
        }
    });
    std::cout << exporter.RowsPassed() << " of " << exporter.RowsRead() << " rows aggregated\n";
    // The GeoPackage and the raster are put in place together, or neither is.
    TFileSetCommit files;
    // Both writers stage their files in the same TFileSetCommit. Nothing reaches its final name
    // until Commit runs.
    if (!geoPackage.empty())
        exporter.WriteGeoPackage(geoPackage, layerLevels, nullptr, &files);
    gis::TRasterReport report;
    if (!rasterFile.empty())
        report = exporter.WriteGeoTiff(rasterFile, &files);
    files.Commit();
    if (!geoPackage.empty()) {
        for (const auto& table : exporter.Tables()) {
            // Only the requested layers are reported. The GridCell level that was added for the
            // raster alone is not listed.
            if (std::find(layerLevels.begin(), layerLevels.end(), table.Level) != layerLevels.end())
                std::cout << "layer " << table.Level << ": " << table.Units.size() << " units\n";
        }
        std::cout << "GeoPackage saved to " << geoPackage << "\n";
    }
    if (!rasterFile.empty())
        std::cout << "GeoTIFF of " << report.Width << " x " << report.Height << " cells saved to "
                  << rasterFile << "\n";
    // Warnings are printed last so they are not buried under the progress lines.
    for (const std::string& warning : exporter.Warnings())
        std::cerr << "mivo: warning: " << warning << "\n";
}

}  // namespace
}  // namespace mivo::cli

// Registers the gis subcommand. At least one of -o and --raster must be given, which the callback
// checks.
MIVO_REGISTER_COMMAND(gis, [](CLI::App& app) {
    auto options = std::make_shared<mivo::cli::GisOptions>();
    auto* command = app.add_subcommand(
        "gis",
        "Aggregate the indicators of an output file (or of the result database) per area unit and write "
        "them as a GeoPackage of the installation's maps and the grid as a GeoTIFF");
    command
        ->add_option("input", options->Input,
                     "output file (.csv) of a case run, or a result database (.sqlite)")
        ->required();
    // The option pointers are kept so the callback can ask whether each option was given at all.
    auto* geoPackage =
        command->add_option("-o,--output-file", options->GeoPackage, "GeoPackage to write (.gpkg)");
    auto* raster =
        command->add_option("--raster", options->Raster,
                            "also write the grid level as a cloud-optimised GeoTIFF (EPSG:3035, 10 km)");
    command->add_option("--level", options->Levels,
                        "GridCell (default), NUTS1 or NUTS0; repeatable, one layer each");
    command->add_option("--indicator", options->Indicators,
                        "indicator column, e.g. groundwater (repeatable); default: every indicator");
    command->add_option(
        "--stat", options->Statistics,
        "statistics, comma-separated: mean, max, sum, count, p05, p10, p25, p50, p75, p90, p95 "
        "(default mean,max,count)");
    command->add_option("--by", options->By,
                        "also split units by Compound, Crop, Month, Year or another column");
    command->add_option("--filter", options->Filters, "LEVEL=CODE, e.g. NUTS0=NL (repeatable)");
    command->add_option(
        "--install", options->Install,
        "installation folder (with Mivo2010.ini and MivoStudio.ini); default: found above the "
        "input, else the program's folder");
    command->callback([options, geoPackage, raster] {
        // count() is the number of times the option appeared. When it is zero for both outputs,
        // there is nothing to write.
        if (geoPackage->count() == 0 && raster->count() == 0)
            throw CLI::ValidationError("give -o FILE.gpkg and/or --raster FILE.tif");
        mivo::cli::RunGis(*options);
    });
});
