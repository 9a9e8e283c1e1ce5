/*
 * Turns the result explorer's map into a GIS request (one level, one indicator, mean, max and
 * count, and its selection as filters), then runs a fresh TGisExport over the result database for
 * each save. Levels are renamed from explorer names to output names on the way in.
 */
#include "gis/MapGisExport.h"

#include "common/TextUtils.h"
#include "gis/AreaMap.h"
#include "gis/GisError.h"
#include "studio/core/ResultSet.h"
#include "studio/core/StringList.h"

namespace mivo::gis {

TMapGisExport::TMapGisExport(const studio::TResultSet& set, std::string database, TAreaMapProvider maps)
    : database_(std::move(database)), maps_(std::move(maps)) {
    const studio::TRequestData& data = set.Request();
    if (data.GeoColumn.empty())
        throw EGisError("The result set has no area level to save as a map");
    request_.Levels = {LevelOf(data.GeoColumn)};
    request_.Indicators = {data.Indicator};
    request_.Statistics = ParseStatistics("mean,max,count");
    // Each non-blank line of the filter text is one LEVEL=CODE entry; its level is renamed the
    // same way, so a GridID entry filters the GridCell column.
    for (const std::string& line : studio::SplitLines(data.FilterText)) {
        if (Trim(line).empty())
            continue;
        auto [level, code] = ParseFilter(line);
        request_.Filters.emplace_back(LevelOf(level), code);
    }
}

std::string TMapGisExport::LevelOf(const std::string& explorerLevel) {
    return SameText(explorerLevel, "GridID") ? std::string("GridCell") : explorerLevel;
}

void TMapGisExport::SaveGeoPackage(const std::string& fileName, const studio::TClassification& classification,
                                   const TGisProgress& progress) {
    TGisExport exporter(request_, maps_);
    auto source = TGisExport::OpenSource(database_);
    exporter.Aggregate(*source, progress);
    exporter.WriteGeoPackage(fileName, {}, &classification);
}

TRasterReport TMapGisExport::SaveGeoTiff(const std::string& fileName, const TGisProgress& progress) {
    TGisRequest request = request_;
    // Only the level changes; indicator, statistics and filters stay, so the raster covers the
    // same selection at grid-cell detail.
    request.Levels = {"GridCell"};
    TGisExport exporter(request, maps_);
    auto source = TGisExport::OpenSource(database_);
    exporter.Aggregate(*source, progress);
    return exporter.WriteGeoTiff(fileName);
}

}  // namespace mivo::gis
