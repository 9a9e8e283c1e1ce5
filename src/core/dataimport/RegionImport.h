#pragma once

#include <map>
#include <string>
#include <vector>

namespace mivo {

/// What `mivo import regions` reads. Empty field names are found among the usual names of
/// statistical region files (NUTS_ID, LEVL_CODE, CNTR_CODE, NAME_LATN and others).
struct TRegionImportOptions {
    std::string Folder;  ///< the installation
    std::string File;
    std::string Layer;
    std::string CodeField, LevelField, CountryField, NameField;
    std::vector<std::string> Countries;  ///< keep only these country codes; empty for all
    /// Names of countries the file holds no level 0 feature of (dissolved from their regions).
    std::map<std::string, std::string> CountryNames;
    /// Leave out the parts of regions that lie outside the area where EPSG:3035 is valid.
    bool ClipToAreaOfUse = false;
};

/// One country or region written, with its area in km².
struct TImportedArea {
    std::string Code, Country, Name;
    double Area_km2 = 0;
    int Regions = 0;       ///< for a country: its regions
    bool Derived = false;  ///< for a country: dissolved from its regions (the file had no level 0)
};

struct TRegionImportResult {
    std::string SourceReference;  ///< "EPSG:4326"
    std::vector<TImportedArea> Countries, Regions;
    int FeaturesRead = 0;
    int FeaturesSkipped = 0;  ///< other levels, other countries
    std::vector<std::string> Notes;
    /// Repaired outlines, parts outside EPSG:3035's area of use, implausible areas.
    std::vector<std::string> Warnings;
    int ChangedAreas = 0;  ///< areas of the installation's cases that are no longer their regions

    std::string Text() const;
};

/// Reads level 0 and level 1 regions from any vector file GDAL reads, transforms them to
/// ETRS89-LAEA and writes the installation's country and region maps, the catalogue files that list
/// them and the area names of the result database. Countries missing from the file are dissolved
/// from their regions. Raises EMivoError, with the maps left as they were, for a file that cannot be
/// read or holds no usable region.
TRegionImportResult ImportRegions(const TRegionImportOptions& options);

}  // namespace mivo
