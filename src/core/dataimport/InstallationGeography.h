#pragma once

#include <string>
#include <vector>

#include "core/dataimport/RegionShape.h"

namespace mivo {

/// A country or region as an installation's maps hold it.
struct TGeoArea {
    std::string Code;
    std::string Country;  ///< the country code (for a country its own code)
    std::string Name;
    TRegionShape Shape;  ///< in ETRS89-LAEA metres
};

/// The geography of an installation: where its maps lie, the NUTS1 regions read back from its
/// region map, and the places that name areas (the catalogue files and the result database).
class TInstallationGeography {
  public:
    /// `folder` must be an installation (it has Mivo2010.ini); raises EMivoError otherwise.
    explicit TInstallationGeography(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    std::string MapsFolder() const { return folder_ + "maps/"; }
    std::string CountriesMap() const;
    std::string RegionsMap() const;
    std::string GridMap() const;

    /// The regions of the region map, in map order; raises EMivoError when there is no region map
    /// yet ("import the regions first").
    std::vector<TGeoArea> ReadRegions() const;
    /// Writes the geo dataset list and the legends that the programs read for these maps.
    void WriteCatalogues() const;
    /// Replaces the names of one area level ("NUTS0", "NUTS1") in the result database, so that the
    /// result explorer shows them.
    void WriteAreaNames(const std::string& level, const std::vector<TGeoArea>& areas) const;

  private:
    std::string folder_;
};

/// Moves freshly written maps (every file of `from`) over the maps of `to` and removes `from`, so a
/// failed import leaves the maps that were there.
void MoveMapsInto(const std::string& from, const std::string& to);

}  // namespace mivo
