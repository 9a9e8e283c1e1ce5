#pragma once

#include <string>

#include "gis/GisExport.h"

namespace mivo::studio {
class TResultSet;
class TClassification;
}  // namespace mivo::studio

namespace mivo::gis {

/// What the result explorer's map shows, saved for desktop GIS: the map's indicator over the units
/// of its detail level within its selection, aggregated from the result database exactly as
/// `mivo gis` aggregates it (mean, max, count and the not-assessed count), with the map's classes as
/// the layer style.
class TMapGisExport {
  public:
    /// `set`: the map's result set; `database`: the result database it was built from.
    TMapGisExport(const studio::TResultSet& set, std::string database, TAreaMapProvider maps = {});

    /// The output level of an explorer area level ("GridID" is the grid cell).
    static std::string LevelOf(const std::string& explorerLevel);
    const TGisRequest& Request() const { return request_; }

    /// The map's detail level as a GeoPackage layer styled with `classification`.
    void SaveGeoPackage(const std::string& fileName, const studio::TClassification& classification,
                        const TGisProgress& progress = {});
    /// The grid cells of the map's selection as a GeoTIFF (whatever the detail level shown).
    TRasterReport SaveGeoTiff(const std::string& fileName, const TGisProgress& progress = {});

  private:
    TGisRequest request_;
    std::string database_;
    TAreaMapProvider maps_;
};

}  // namespace mivo::gis
