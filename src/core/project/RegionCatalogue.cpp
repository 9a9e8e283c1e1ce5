/*
 * Loads every record of the region shape file once at construction into TRegionEntry values and
 * keeps the layer open to fetch polygons on demand. ForPeriod picks the shape file from the geo
 * dataset whose identity is kDatasetID among those the area selector offers for the period.
 * Lookups scan regions_ linearly in map order and return pointers into it, valid while the
 * catalogue lives and regions_ is not changed.
 */
#include "core/project/RegionCatalogue.h"

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/PolygonGeometry.h"
#include "core/project/AreaSelector.h"
#include "map/MapLayer.h"
#include "map/MapRecordset.h"

namespace mivo {

const char* const TRegionCatalogue::kDatasetID = "NUTS1_10K";

std::string TRegionEntry::AreaID() const {
    // For a feature id "17" the identity is "NUTS1_10K#17".
    return std::string(TRegionCatalogue::kDatasetID) + "#" + FeatureID;
}

std::unique_ptr<TRegionCatalogue> TRegionCatalogue::ForPeriod(const Ref<IPeriod>& period) {
    auto selector = std::make_shared<TAreaSelector>();
    selector->Load(period);
    auto datasets = selector->GetGeoDatasets();
    for (int i = datasets->First(); i <= datasets->Last(); ++i) {
        auto dataset = Supports<IGeoDataset>(datasets->GetItem(i));
        auto persistent = Supports<IPersistent>(dataset);
        // The identity must match kDatasetID exactly, letter case included; the first matching
        // dataset wins.
        if (dataset && persistent && persistent->GetID() == kDatasetID)
            return std::make_unique<TRegionCatalogue>(dataset->GetDatasetLocation(), dataset->GetNameField());
    }
    throw EMivoError(Format("The geo dataset list has no region map \"%s\" for the year %d.",
                            {std::string(kDatasetID), period->GetStartYear()}));
}

TRegionCatalogue::TRegionCatalogue(const std::string& shapeFile, const std::string& nameField)
    : fileName_(shapeFile), nameField_(nameField), layer_(std::make_unique<TMapLayer>(shapeFile)) {
    if (!layer_->IsValid())
        throw EMivoError(Format("The region map %s cannot be read: %s", {shapeFile, layer_->LastError()}));
    // An empty name field or the text "NULL" means no names are read and every entry's Name stays
    // empty.
    const bool named = !nameField_.empty() && nameField_ != "NULL";
    TMapRecordset records = layer_->Records();
    for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
        TRegionEntry entry;
        entry.FeatureID = records.Value("FeatureID").AsString();
        // Codes and countries are trimmed but the feature id is not, and FindFeature compares it
        // exactly.
        entry.Code = Trim(records.Value("NUTS1").AsString());
        entry.Country = Trim(records.Value("NUTS0").AsString());
        if (named)
            entry.Name = records.Value(nameField_).AsString();
        regions_.push_back(std::move(entry));
    }
}

TRegionCatalogue::~TRegionCatalogue() = default;

const TRegionEntry* TRegionCatalogue::FindFeature(const std::string& featureId) const {
    for (const auto& region : regions_)
        if (region.FeatureID == featureId)
            return &region;
    return nullptr;
}

const TRegionEntry* TRegionCatalogue::FindCode(const std::string& code) const {
    // Both sides are compared trimmed and with letter case ignored, so " de1 " finds "DE1".
    for (const auto& region : regions_)
        if (SameText(region.Code, Trim(code)))
            return &region;
    return nullptr;
}

std::vector<const TRegionEntry*> TRegionCatalogue::OfCountry(const std::string& country) const {
    std::vector<const TRegionEntry*> found;
    const std::string code = Trim(country);
    // An empty or blank country code returns an empty list.
    if (code.empty())
        return found;
    for (const auto& region : regions_)
        if (StartsWithText(region.Code, code))
            found.push_back(&region);
    return found;
}

Ref<IGeometry> TRegionCatalogue::Geometry(const TRegionEntry& region) const {
    // Looks up the record by feature id; with no record, or a shape that is not a polygon, the
    // geometry gets a null polygon.
    TMapRecordset records = layer_->SearchExpression(Format("FeatureID = %s", {region.FeatureID}));
    std::shared_ptr<TMapPolygon> polygon;
    if (!records.IsEOF())
        polygon = std::dynamic_pointer_cast<TMapPolygon>(records.Shape());
    auto geometry = std::make_shared<TPolygonGeometry>(polygon);
    geometry->SetID(region.AreaID());
    if (!nameField_.empty() && nameField_ != "NULL")
        geometry->SetName(region.Name);
    return geometry;
}

}  // namespace mivo
