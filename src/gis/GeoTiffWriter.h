#pragma once

#include <string>

#include "gis/GisTable.h"

namespace mivo {
class TFileSetCommit;
}

namespace mivo::gis {

class TAreaMap;

/// What a raster export placed.
struct TRasterReport {
    int Width = 0;
    int Height = 0;
    double Left_m = 0;
    double Top_m = 0;
    /// Units the grid map lacks (not in the raster).
    std::size_t UnitsWithoutCell = 0;
};

/// Writes the grid level as a cloud-optimised GeoTIFF in EPSG:3035 with 10 km cells on the grid's own
/// origin: one Float64 band per indicator and statistic, described by its column name, and the
/// missing value -9999 as nodata for cells without a value.
class TGeoTiffWriter {
  public:
    static constexpr double kCellSize_m = 10000;
    static constexpr double kNoData = -9999;

    /// Raises EGisError for a table with a break-down (a cell holds one value per band). The file is put
    /// in place at once, or with the other files of `set` when one is given.
    static TRasterReport Write(const std::string& fileName, const TGisTable& table, const TAreaMap& gridMap,
                               TFileSetCommit* set = nullptr);
};

}  // namespace mivo::gis
