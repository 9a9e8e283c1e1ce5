#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/framework/AspectIntf.h"
#include "core/mapping/Geometry.h"

namespace mivo {

class TMapLayer;

/// One region of the region map: the feature id a case stores, its code, country and name.
struct TRegionEntry {
    std::string FeatureID;
    std::string Code;     ///< NUTS1
    std::string Country;  ///< NUTS0
    std::string Name;     ///< the value of the dataset's name field
    /// The identity a case stores for the region: "NUTS1_10K#" and the feature id.
    std::string AreaID() const;
};

/// The regions of the installation's region map ("NUTS1_10K"), read once: what a case's areas
/// are checked against and what regions given by code become.
class TRegionCatalogue {
  public:
    static const char* const kDatasetID;  ///< "NUTS1_10K"

    /// The region map of the geo dataset list valid for the period's start year. Raises EMivoError
    /// naming the file when the list has no region map or it cannot be read.
    static std::unique_ptr<TRegionCatalogue> ForPeriod(const Ref<IPeriod>& period);
    /// The region map in `shapeFile`, names from `nameField`.
    TRegionCatalogue(const std::string& shapeFile, const std::string& nameField);
    ~TRegionCatalogue();

    const std::vector<TRegionEntry>& Regions() const { return regions_; }
    const TRegionEntry* FindFeature(const std::string& featureId) const;
    /// By code, letter case ignored.
    const TRegionEntry* FindCode(const std::string& code) const;
    /// The regions whose code begins with the country code, in map order.
    std::vector<const TRegionEntry*> OfCountry(const std::string& country) const;
    /// The region as the area map picks it: a polygon geometry with identity and name.
    Ref<IGeometry> Geometry(const TRegionEntry& region) const;
    const std::string& FileName() const { return fileName_; }

  private:
    std::string fileName_;
    std::string nameField_;
    std::unique_ptr<TMapLayer> layer_;
    std::vector<TRegionEntry> regions_;
};

}  // namespace mivo
