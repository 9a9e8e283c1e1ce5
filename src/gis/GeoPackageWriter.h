#pragma once

#include <memory>
#include <string>

#include "gis/GisTable.h"

namespace mivo {
class TFileSetCommit;
}

namespace mivo::gis {

class TAreaMap;
struct TLayerStyle;

/// Writes a GeoPackage: one polygon layer per level, named after the level, with the unit's code (in
/// a column named after the level), its name, the break-down values, one column per indicator and
/// statistic and one not-assessed count per indicator; plus the layers' styles. The file is written
/// under a temporary name and put in place by Commit (with the other files of `set`, when one is
/// given), so a failed export leaves the file that was there.
class TGeoPackageWriter {
  public:
    /// Raises EGisError when `fileName` cannot be a file (a folder, a pipe, a device).
    explicit TGeoPackageWriter(const std::string& fileName, TFileSetCommit* set = nullptr);
    ~TGeoPackageWriter();
    TGeoPackageWriter(const TGeoPackageWriter&) = delete;
    TGeoPackageWriter& operator=(const TGeoPackageWriter&) = delete;

    /// Writes the table's units in the map's order with the map's geometry; units the map lacks follow
    /// without geometry. Returns the number of such units.
    std::size_t WriteLayer(const TGisTable& table, const TAreaMap& map);
    /// Stores a layer's style as its default style.
    void WriteStyle(const TLayerStyle& style);
    /// Closes the file and moves it to its name (replacing an older file); with a set, leaves that to
    /// the set's commit.
    void Commit();

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string fileName_;
    std::string tempName_;
    TFileSetCommit* set_;
};

}  // namespace mivo::gis
