#pragma once

#include <memory>
#include <string>

#include "gis/GisTable.h"

namespace mivo::gis {

class TAreaMap;
struct TLayerStyle;

/// Writes a GeoPackage: one polygon layer per level, named after the level, with the unit's code (in
/// a column named after the level), its name, the break-down values, one column per indicator and
/// statistic and one not-assessed count per indicator; plus the layers' styles. The file is written
/// under a temporary name and renamed into place by Commit, so a failed export leaves no
/// half-written GeoPackage under the wanted name.
class TGeoPackageWriter {
  public:
    explicit TGeoPackageWriter(const std::string& fileName);
    ~TGeoPackageWriter();
    TGeoPackageWriter(const TGeoPackageWriter&) = delete;
    TGeoPackageWriter& operator=(const TGeoPackageWriter&) = delete;

    /// Writes the table's units in the map's order with the map's geometry; units the map lacks follow
    /// without geometry. Returns the number of such units.
    std::size_t WriteLayer(const TGisTable& table, const TAreaMap& map);
    /// Stores a layer's style as its default style.
    void WriteStyle(const TLayerStyle& style);
    /// Closes the file and moves it to its name (replacing an older file).
    void Commit();

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string fileName_;
    std::string tempName_;
};

}  // namespace mivo::gis
