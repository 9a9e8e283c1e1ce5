#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demo/DemoScale.h"

namespace mivo::demo {

class TDemoRandom;

/// Size of a grid cell in metres of the ETRS89-LAEA projection.
inline constexpr int kCellSize_m = 10000;

/// One 10 km cell with its soil, terrain and climate. Grid indices are the lower-left corner in
/// 10 km units of ETRS89-LAEA (EPSG:3035) easting and northing.
struct TDemoCell {
    int E = 0;
    int N = 0;
    int Region = -1;  ///< index into Regions()
    std::string Id;   ///< "10kmE{E}N{N}"
    int FeatureID = 0;
    std::string Tag;
    double OcTopsoilPct = 0;
    double OcTopMetrePct = 0;
    double SoilPh = 0;
    int HydroSoilGroup = 0;
    int SoilTextureClass = 0;
    double SlopePct = 0;
    std::array<double, 12> TempMonth_C{};
    std::array<double, 12> PrecipMonth_mm{};
    double TempAnn_C = 0;
    double PrecipAnn_mm = 0;
    int CropCalendarRegion = 0;
    double AgriculturalShare = 0;   ///< fraction of the cell under crops or grassland
    double Continentality = 0;      ///< 0 (maritime west) to 1 (continental east)
    double GreenhouseDistrict = 0;  ///< 0..1, where glasshouse horticulture concentrates
    double HopDistrict = 0;         ///< 0..1, where hops are grown

    /// Centre of the cell in metres.
    int CentreX_m() const { return E * kCellSize_m + kCellSize_m / 2; }
    int CentreY_m() const { return N * kCellSize_m + kCellSize_m / 2; }
};

struct TDemoCountry {
    std::string Code;  ///< two letters from the user-assigned range no real country uses
    std::string Name;
    int FeatureID = 0;
    std::vector<int> Regions;
};

struct TDemoRegion {
    std::string Code;  ///< NUTS1 code: the country code and one character
    std::string Name;
    int Country = -1;
    int FeatureID = 0;
    std::vector<int> Cells;  ///< indices into Cells(), north to south, west to east
};

/// A closed ring of a polygon outline in metres, first point repeated at the end.
using TDemoRing = std::vector<std::pair<double, double>>;
/// An outline: outer rings (clockwise) each followed by the holes (anticlockwise) inside it.
struct TDemoPolygon {
    TDemoRing Outer;
    std::vector<TDemoRing> Holes;
};

/// The fictional land: countries, their NUTS1 regions and the 10 km grid cells with soils and
/// climates. Everything follows from the scale and the random generator.
class TDemoGeography {
  public:
    TDemoGeography(const TDemoScale& scale, TDemoRandom& random);

    const std::vector<TDemoCountry>& Countries() const { return countries_; }
    const std::vector<TDemoRegion>& Regions() const { return regions_; }
    const std::vector<TDemoCell>& Cells() const { return cells_; }

    /// Outline of a set of cells (by index) as polygons: the union of their squares.
    std::vector<TDemoPolygon> Outline(const std::vector<int>& cells) const;
    /// All cells of a country, by index.
    std::vector<int> CountryCells(int country) const;

  private:
    void BuildLand(const TDemoScale& scale, TDemoRandom& random);
    void SplitCountries(const TDemoScale& scale, TDemoRandom& random);
    void SplitRegions(const TDemoScale& scale, TDemoRandom& random);
    void NameAndNumber(TDemoRandom& random);
    void FillSoilAndClimate(const TDemoScale& scale, TDemoRandom& random);

    std::vector<TDemoCountry> countries_;
    std::vector<TDemoRegion> regions_;
    std::vector<TDemoCell> cells_;
    std::vector<int> cellCountry_;
};

}  // namespace mivo::demo
