#pragma once

#include <string>

namespace mivo::demo {

class TDemoGeography;

/// Writes the maps as ESRI shape files in ETRS89-LAEA (EPSG:3035): countries, NUTS1 regions and the
/// 10 km grid, each with a "FeatureID" and the attribute fields the map views read.
class TDemoShapeFiles {
  public:
    static inline const char* const kCountriesFile = "NUTS0_10K.shp";
    static inline const char* const kRegionsFile = "NUTS1_10K.shp";
    static inline const char* const kGridFile = "GRID_10K.shp";

    /// Writes the three shape files (with .shx, .dbf and .prj) into `folder`.
    static void Write(const std::string& folder, const TDemoGeography& geography);
};

}  // namespace mivo::demo
