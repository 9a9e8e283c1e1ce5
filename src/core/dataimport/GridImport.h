#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

/// What `mivo import grid` reads: a reference grid file, or nothing to generate the grid over the
/// installation's regions.
struct TGridImportOptions {
    std::string Folder;  ///< the installation
    std::string File;    ///< empty: generate the grid
    std::string Layer;
};

/// How one region came out: its cells and the share of its area that lies in them.
struct TGridRegionCover {
    std::string Code, Name;
    int Cells = 0;
    double Area_km2 = 0;
    double CoveredShare = 0;  ///< 0 to 1
};

struct TGridImportResult {
    bool Generated = false;
    int CellsConsidered = 0;   ///< cells of the file, or of the regions' extent
    int CellsWithoutLand = 0;  ///< in no region: left out
    int Cells = 0;             ///< written
    int CellsWithValues = 0;   ///< cells the table held before, whose values were kept
    std::vector<TGridRegionCover> Regions;

    std::string Text() const;
};

/// Size of a grid cell in ETRS89-LAEA metres.
constexpr int kGridCellSize_m = 10000;

/// One number for a cell's column E and row N of the grid (the lower-left corner in 10 km units).
constexpr std::int64_t GridCellKey(int e, int n) {
    return (static_cast<std::int64_t>(e) << 32) | static_cast<std::uint32_t>(n);
}

/// Takes the 10 km cells of a reference grid file (codes "10kmE{E}N{N}", or the EOFORIGIN and
/// NOFORIGIN fields, or the cells' own squares) or generates them over the regions' extent, gives
/// each cell to the region that holds the largest share of its area (on equal shares, the region
/// whose code sorts first), leaves out cells with no land in any region, and writes the grid map and
/// the grid cell rows (code, centre, country, region). The other values of a cell the table already
/// held are kept. Raises EMivoError, with nothing changed, when the file cannot be read or the
/// installation has no regions.
TGridImportResult ImportGrid(const TGridImportOptions& options);

}  // namespace mivo
