/*
 * Turns a table of grid units into a cloud-optimised GeoTIFF. Units are matched to grid-map
 * features by code, and the extent is widened to whole cell lines. Each indicator and statistic is
 * painted into its own Float64 band of an in-memory raster, which the COG driver copies into a
 * temporary file. That file reaches its name through a TFileSetCommit: either the caller's, which
 * moves it later with its other files, or a local one committed at once.
 */
#include "gis/GeoTiffWriter.h"

#include "common/FileSetCommit.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "common/FileUtils.h"
#include "gis/AreaMap.h"
#include "gis/GdalSupport.h"
#include "gis/GisError.h"

namespace mivo::gis {

TRasterReport TGeoTiffWriter::Write(const std::string& fileName, const TGisTable& table,
                                    const TAreaMap& gridMap, TFileSetCommit* set) {
    // A break-down gives several units per cell code and so several values per cell and band,
    // which one raster cannot hold.
    if (!table.ByColumns.empty())
        throw EGisError("A raster holds one value per cell and band: it cannot be broken down by " +
                        table.ByColumns.front());
    EnsureGdalDrivers();
    // The COG driver writes only by copying an existing dataset, so the bands are filled in a MEM
    // dataset first and copied at the end.
    GDALDriver* cog = GetGDALDriverManager()->GetDriverByName("COG");
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!cog || !memory)
        throw EGisError("GDAL has no cloud-optimised GeoTIFF driver");

    // With duplicate codes, emplace keeps the first unit, so every feature of that code maps to
    // it.
    std::unordered_map<std::string, std::size_t> unitOfCode;
    for (std::size_t u = 0; u < table.Units.size(); ++u)
        unitOfCode.emplace(table.Units[u].Code, u);

    // Cells snap to the 10 km grid whose lines lie on multiples of the cell size.
    struct TPlaced {
        std::size_t Unit;
        double MinX, MaxY;
    };
    std::vector<TPlaced> placed;
    std::vector<char> found(table.Units.size(), 0);
    double left = std::numeric_limits<double>::infinity(), top = -left;
    double right = -left, bottom = left;
    gridMap.ForEach([&](const TAreaFeature& area) {
        const auto it = unitOfCode.find(area.Code);
        // Features whose code is not in the table are skipped. A unit already placed by an earlier
        // feature keeps that first cell, so each unit fills at most one cell.
        if (it == unitOfCode.end() || found[it->second])
            return;
        found[it->second] = 1;
        placed.push_back({it->second, area.MinX, area.MaxY});
        left = std::min(left, area.MinX);
        right = std::max(right, area.MaxX);
        bottom = std::min(bottom, area.MinY);
        top = std::max(top, area.MaxY);
    });
    TRasterReport report;
    // Every unit that no feature matched counts as without a cell, whatever its values.
    for (const char f : found)
        report.UnitsWithoutCell += f ? 0 : 1;
    if (placed.empty())
        throw EGisError("None of the " + std::to_string(table.Units.size()) +
                        " grid cells is on the grid map " + gridMap.FileName());
    // Example: features spanning x from 4,321,000 to 4,349,000 give left 4,320,000 and right
    // 4,350,000, so Width is 3. Floor on the low edges and ceil on the high ones keep every
    // feature inside the raster.
    left = std::floor(left / kCellSize_m) * kCellSize_m;
    top = std::ceil(top / kCellSize_m) * kCellSize_m;
    right = std::ceil(right / kCellSize_m) * kCellSize_m;
    bottom = std::floor(bottom / kCellSize_m) * kCellSize_m;
    // lround keeps a quotient such as 2.9999999 from truncating to 2.
    report.Width = static_cast<int>(std::lround((right - left) / kCellSize_m));
    report.Height = static_cast<int>(std::lround((top - bottom) / kCellSize_m));
    report.Left_m = left;
    report.Top_m = top;

    const int bands = static_cast<int>(table.ValueCount());
    TGdalDatasetPtr raster(memory->Create("", report.Width, report.Height, bands, GDT_Float64, nullptr));
    if (!raster)
        throw EGisError("Cannot create a raster of " + std::to_string(report.Width) + " x " +
                        std::to_string(report.Height) + " cells: " + GdalErrorText());
    // North-up transform: the origin is the top-left corner, and the negative row step makes rows
    // run southwards.
    double transform[6] = {left, kCellSize_m, 0, top, 0, -kCellSize_m};
    raster->SetGeoTransform(transform);
    OGRSpatialReference srs;
    srs.importFromEPSG(3035);
    raster->SetSpatialRef(&srs);

    const std::size_t cellCount =
        static_cast<std::size_t>(report.Width) * static_cast<std::size_t>(report.Height);
    std::vector<double> band(cellCount);
    for (std::size_t i = 0; i < table.Indicators.size(); ++i) {
        for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
            std::fill(band.begin(), band.end(), kNoData);
            const std::size_t v = table.ValueIndex(i, s);
            for (const TPlaced& p : placed) {
                const double value = table.Units[p.Unit].Values[v];
                // A NaN value leaves its cell at kNoData.
                if (std::isnan(value))
                    continue;
                // Column and row count whole cells from the snapped left and top edges. Example:
                // MinX 4,330,000 with left 4,320,000 gives column 1.
                const auto column = static_cast<std::size_t>(std::lround((p.MinX - left) / kCellSize_m));
                const auto row = static_cast<std::size_t>(std::lround((top - p.MaxY) / kCellSize_m));
                band[row * static_cast<std::size_t>(report.Width) + column] = value;
            }
            // GDAL numbers bands from 1, while ValueIndex starts at 0.
            GDALRasterBand* target = raster->GetRasterBand(static_cast<int>(v) + 1);
            target->SetNoDataValue(kNoData);
            target->SetDescription(table.ValueColumn(i, s).c_str());
            if (target->RasterIO(GF_Write, 0, 0, report.Width, report.Height, band.data(), report.Width,
                                 report.Height, GDT_Float64, 0, 0) != CE_None)
                throw EGisError("Cannot fill the raster: " + GdalErrorText());
        }
    }

    std::string tempName;
    try {
        // The temporary file sits beside the resolved target, with its extension replaced by
        // .part.tif. A leftover from an earlier run is removed first.
        tempName = ChangeFileExt(TFileSetCommit::ResolveTarget(fileName), "") + ".part.tif";
    } catch (const EFileSetCommit& e) {
        throw EGisError(e.what());
    }
    std::error_code ec;
    std::filesystem::remove(tempName, ec);
    char** options = nullptr;
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "PREDICTOR", "YES");
    // A tile holds every band of its cells: small tiles keep the memory of many bands small.
    options = CSLSetNameValue(options, "BLOCKSIZE", "128");
    // Clearing the error state lets the check below see only errors raised during this copy.
    CPLErrorReset();
    TGdalDatasetPtr written(
        cog->CreateCopy(tempName.c_str(), raster.get(), FALSE, options, nullptr, nullptr));
    CSLDestroy(options);
    const bool failed = !written;
    // Closing the copy here flushes it before the error check and before the file is moved.
    written.reset();
    if (failed || CPLGetLastErrorType() >= CE_Failure) {
        const std::string reason = GdalErrorText();
        std::filesystem::remove(tempName, ec);
        throw EGisError("Cannot write the GeoTIFF " + fileName + ": " + reason);
    }
    try {
        if (set) {
            set->Add(fileName, tempName);
        } else {
            // Without a set, a local commit moves the file into place at once.
            TFileSetCommit own;
            own.Add(fileName, tempName);
            own.Commit();
        }
    } catch (const EFileSetCommit& e) {
        // The temporary file is removed when the move fails, so no .part.tif stays behind.
        std::filesystem::remove(tempName, ec);
        throw EGisError(e.what());
    }
    return report;
}

}  // namespace mivo::gis
