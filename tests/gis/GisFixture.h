#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gis/AreaMap.h"
#include "gis/GisExport.h"
#include "support/TestSupport.h"

namespace mivo::gis::test {

/// A grid cell of the small maps: its code, its lower-left corner in 10 km steps and its region.
struct TCellDef {
    std::string Code;
    int E;
    int N;
    std::string Region;
};

/// One row of a small output file.
struct TRowDef {
    std::string Cell;
    std::string Compound;
    std::string Groundwater;  ///< as written; "" for an empty field
    std::string Status;       ///< STATUS_groundwater as written
    std::string Bees = "0.5";
};

/// A temporary folder with small maps of grid cells, NUTS1 regions and one country (shape files in
/// EPSG:3035) and small output files over them.
class GisFixture {
  public:
    /// Cells A, B (region XA1), C (XA2) and D (XA2, never in an output); C lies apart so that the
    /// raster has empty cells between.
    GisFixture();

    static const std::vector<TCellDef>& Cells();
    std::string GridMapFile() const { return dir_.File("grid.shp"); }
    std::string RegionMapFile() const { return dir_.File("nuts1.shp"); }
    std::string CountryMapFile() const { return dir_.File("nuts0.shp"); }
    /// The maps by level, as the export asks for them.
    TAreaMapProvider Maps() const;

    /// An output file with the columns GridCell, X_map, Y_map, NUTS0, NUTS1, Year, Compound, the
    /// marker WP8-GW, groundwater and its status, bees_acute_hazard and its status.
    std::string WriteOutput(const std::string& name, const std::vector<TRowDef>& rows,
                            char separator = ',') const;
    const mivo::test::TempDir& Dir() const { return dir_; }

  private:
    mivo::test::TempDir dir_;
};

}  // namespace mivo::gis::test
