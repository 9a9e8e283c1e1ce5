/*
 * Finds map geometries and administrative regions for area identities of the form
 * "dataset#FeatureID". Geo datasets and legends are loaded into lists once per period start year.
 * OpenLayer turns a dataset id into a layer on the finder's hidden map, coloured from the
 * ".FinderLegend" item and reused on later calls. FindGeometry, FindGeometries and GetRegion split
 * the identity, open the layer and search the feature. FindRegions first needs Prepare to resolve
 * the region layer from the scale, then matches extents. Failures are rethrown as EGeometryFinder
 * with a wrapping message, while assertion failures pass through unchanged.
 */
#include "core/mapping/GeometryFinder.h"

#include <cmath>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/SupportContact.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/framework/NameObject.h"
#include "core/mapping/DataManagerGeoDatasets.h"
#include "core/mapping/DataManagerLegends.h"
#include "core/mapping/GeoDataset.h"
#include "core/mapping/GeometryFinderObserverScope.h"
#include "core/mapping/Legend.h"
#include "core/mapping/PointGeometry.h"
#include "core/mapping/PolygonGeometry.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/QueryObjects.h"
#include "core/refdata/entities/AdminRegion.h"
#include "map/MapColor.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

namespace {

constexpr const char* kUnit = "GeometryFinder";
constexpr const char* kFinderLegend = ".FinderLegend";
// Largest distance, in the extents' coordinate units, by which a region's left and top may differ
// from an area's and still match in FindRegions; lefts 1000 and 1008 agree, tops 500 and 512 do
// not.
constexpr double kExtentTolerance = 10.0;

// Wrapper text for failures of FindGeometry, FindGeometries and FindRegions.
std::string SearchError(const std::string& reason) {
    return Format("Error when searching for a geometry. \r\rReason: %s", {reason});
}

// Wrapper text for load failures in Prepare and for every non-assertion failure in GetRegion.
std::string RetrieveError(const std::string& reason) {
    return Format("An error occured while retrieving required information!\r\rError message:\r- %s",
                  {reason});
}

// Start-up failure text for the constructor, naming the class and the reason and ending with the
// support contact.
std::string StartupFailure(const std::string& className, const std::string& reason) {
    return Format(
               "The program tried to create an object of type %s, but initialization of this object failed "
               "with the "
               "following error message: \r\r*****\r%s\r*****\r\rThis object is necessary for the program it "
               "therefore needs to terminate Contact Pellandor for support (",
               {className, reason}) +
           kSupportEmailAddress +
           "). Please, when reporting this error give as much information about the circumstances under "
           "which the "
           "error occured. This text can be copied to the clipboard with Ctrl+C.";
}

// An area without IPersistent has no identity to split, so it fails here before any layer is
// opened.
std::string IdentityOf(const Ref<IInterface>& object) {
    auto persistent = Supports<IPersistent>(object);
    if (!persistent)
        throw EGeometryFinder("The area has no identity");
    return persistent->GetID();
}

// Feature part of an identity: "NUTS1_10K#3" gives "3"; an identity without "#" gives "", which
// SearchFeature then rejects.
std::string AfterHash(const std::string& identity) {
    const auto hash = identity.find('#');
    return hash == std::string::npos ? std::string() : identity.substr(hash + 1);
}

// The records of a feature id. Only a whole number is put into the search expression, so an identity
// such as "NUTS1_10K#1 OR 1=1" cannot widen the search: it finds nothing.
TMapRecordset SearchFeature(const TMapLayer& layer, const std::string& featureId) {
    // An optional leading minus is skipped; "" or "-" alone leaves number false because nothing
    // follows. "12" and "-5" pass, and "1 OR 1=1" fails at the space.
    std::size_t i = (!featureId.empty() && featureId[0] == '-') ? 1 : 0;
    bool number = i < featureId.size();
    for (; i < featureId.size(); ++i) {
        if (featureId[i] < '0' || featureId[i] > '9')
            number = false;
    }
    // A rejected id gives an empty recordset, which callers treat as not found.
    if (!number)
        return TMapRecordset();
    return layer.SearchExpression(Format("FeatureID = %s", {featureId}));
}

// Drains the iterator into a vector so the count is known before progress starts; a null
// collection gives an empty vector.
std::vector<Ref<IInterface>> Elements(const Ref<IIntfCollection>& collection) {
    std::vector<Ref<IInterface>> items;
    if (!collection)
        return items;
    auto iterator = collection->GetIterator();
    while (!iterator->IsDone())
        items.push_back(iterator->NextItem());
    return items;
}

}  // namespace

TGeometryFinder::TGeometryFinder()
    : geoDatasets_(std::make_shared<TIntfList>()), legends_(std::make_shared<TIntfList>()) {
    // Runs outside the try, so its failures reach the caller without the start-up text.
    RegisterGeoDataManagers();
    try {
        TIniComponent& ini = GetIniComponent();
        // The push order fixes the positions: 0 to 4 are cell fields, 5 and 6 are literals, 7 is
        // the region code and 8 the region name, which GetRegion reads by index.
        for (const char* name : {"X", "Y", "XYKey", "WLV", "NLV"})
            fieldNames_.push_back(ini.FieldName("GeoCellFields", name));
        fieldNames_.push_back("UC");
        fieldNames_.push_back("0");
        fieldNames_.push_back(ini.FieldName("GeoRegionFields", "Code"));
        fieldNames_.push_back(ini.FieldName("GeoRegionFields", "Name"));
    } catch (const std::exception& e) {
        throw EGeometryFinder(StartupFailure("TGeometryFinder", e.what()));
    }
    // Observers are attached only after all field names are read, so a failed construction
    // attaches none.
    TGeometryFinderObserverScope::AttachTo(*this);
}

void TGeometryFinder::SetScaleOfFirstArea(const Ref<IIntfIndexedCollection>& areas) {
    if (!areas || areas->GetCount() == 0)
        return;
    // A null or empty list, or a first item without IPersistent, leaves the scale unchanged;
    // "nuts2_3m#7" sets "3M".
    if (auto first = Supports<IPersistent>(areas->GetItem(areas->First())))
        SetScale(UpperCase(GetScaleOf(GetDatasetID(first->GetID()))));
}

// Only the first "#" counts: "A#B#C" gives "A".
std::string TGeometryFinder::GetDatasetID(const std::string& identity) const {
    const auto hash = identity.find('#');
    return hash == std::string::npos ? std::string() : identity.substr(0, hash);
}

// The first "_" splits: "A_B_C" gives "B_C".
std::string TGeometryFinder::GetScaleOf(const std::string& datasetIdentity) const {
    const auto underscore = datasetIdentity.find('_');
    return underscore == std::string::npos ? std::string() : datasetIdentity.substr(underscore + 1);
}

// A null load result becomes an empty list, so later lookups find nothing instead of failing. Only
// the start year is recorded, so a period with the same start year and another end year reuses
// this list.
void TGeometryFinder::LoadGeoDatasets(const Ref<IPeriod>& period) {
    auto result = GetDataManager()->Load(TQueryGeoDatasets(period->GetStartYear(), period->GetEndYear()));
    geoDatasets_ = result ? result->GetItems() : std::make_shared<TIntfList>();
    geoDatasetsYear_ = period->GetStartYear();
    geoDatasetsLoaded_ = true;
    // Layers opened for another year may stand on other files: open them anew when asked.
    map_.ClearLayers();
}

// Unlike LoadGeoDatasets, this leaves open layers alone; legend colours are applied only when
// OpenLayer creates a layer, so layers already open keep theirs.
void TGeometryFinder::LoadLegends(const Ref<IPeriod>& period) {
    auto result = GetDataManager()->Load(TQueryLegends(period->GetStartYear(), period->GetEndYear()));
    legends_ = result ? result->GetItems() : std::make_shared<TIntfList>();
    legendsYear_ = period->GetStartYear();
    legendsLoaded_ = true;
}

// Reloads only when nothing is loaded yet or the start year differs. Legends are not loaded here,
// so without Prepare the legend list stays empty and OpenLayer falls back to its default colour.
void TGeometryFinder::EnsureGeoDatasets(const Ref<IPeriod>& period) {
    if (!period)
        RaiseAssertion("Period undefined!", kUnit, 678);
    if (!geoDatasetsLoaded_ || geoDatasetsYear_ != period->GetStartYear())
        LoadGeoDatasets(period);
}

// Linear scan: the first item whose ID equals id wins, items without IPersistent are skipped, and
// null means no match.
Ref<IGeoDataset> TGeometryFinder::FindDataset(const std::string& id) const {
    for (int i = geoDatasets_->First(); i <= geoDatasets_->Last(); ++i) {
        auto persistent = geoDatasets_->ItemAs<IPersistent>(i);
        if (persistent && persistent->GetID() == id)
            return geoDatasets_->ItemAs<IGeoDataset>(i);
    }
    return nullptr;
}

// Same scan by name over the legends: the first match wins, and null means none.
Ref<ILegend> TGeometryFinder::FindLegend(const std::string& name) const {
    for (int i = legends_->First(); i <= legends_->Last(); ++i) {
        auto descriptive = legends_->ItemAs<IDescriptive>(i);
        if (descriptive && descriptive->GetName() == name)
            return legends_->ItemAs<ILegend>(i);
    }
    return nullptr;
}

std::shared_ptr<TMapLayer> TGeometryFinder::OpenLayer(const std::string& datasetId) {
    // A layer already on the map under this name is returned as is, so repeated searches reuse it
    // until LoadGeoDatasets clears the map.
    for (int i = 0; i < map_.LayerCount(); ++i) {
        if (map_.Layer(i)->Name() == datasetId)
            return std::dynamic_pointer_cast<TMapLayer>(map_.Layer(i));
    }
    auto dataset = FindDataset(datasetId);
    // An id missing from the loaded list gives null, which callers report as a missing dataset.
    if (!dataset)
        return nullptr;
    auto layer = std::make_shared<TMapLayer>(dataset->GetDatasetLocation());
    layer->SetName(datasetId);
    // An invalid layer is neither coloured nor added, and null is returned.
    if (layer->IsValid()) {
        Ref<ILegendItem> item;
        if (auto legend = FindLegend(kFinderLegend))
            item = legend->FindItemByName(datasetId);
        // Without a legend item the layer gets a fixed default colour. An item of another
        // symbology type, or one without symbology, leaves the layer's own symbol.
        if (!item) {
            layer->Symbol()->SetColor(RGBToColor(240, 255, 255));
        } else if (item->GetSymbologyType() == stSimpleColor && item->GetSymbology()) {
            item->GetSymbology()->ApplyTo(layer->Symbol());
        }
        layer->SetVisible(true);
        map_.AddLayer(layer);
        return layer;
    }
    return nullptr;
}

void TGeometryFinder::Prepare(const Ref<IPeriod>& period) {
    if (!period)
        RaiseAssertion("Period undefined!", kUnit, 678);
    const int year = period->GetStartYear();
    // Skips all work only when a region dataset is already resolved and both lists are loaded for
    // this start year; a changed scale alone does not lead to a new lookup here.
    if (!regionDatasetID_.empty() && geoDatasetsLoaded_ && geoDatasetsYear_ == year && legendsLoaded_ &&
        legendsYear_ == year)
        return;
    try {
        // The inner handler gives load failures the retrieve text; the outer one then wraps that,
        // and every later failure, in the initialization text, so a load failure carries both.
        try {
            if (!geoDatasetsLoaded_ || geoDatasetsYear_ != year)
                LoadGeoDatasets(period);
            if (!legendsLoaded_ || legendsYear_ != year)
                LoadLegends(period);
        } catch (const std::exception& e) {
            throw EGeometryFinder(RetrieveError(e.what()));
        }
        // The previous region layer is removed before the id is resolved again, so the layer is
        // opened anew from the current lists.
        for (int i = 0; i < map_.LayerCount(); ++i) {
            if (!regionDatasetID_.empty() && map_.Layer(i)->Name() == regionDatasetID_) {
                map_.RemoveLayer(i);
                break;
            }
        }
        regionDatasetID_.clear();
        // With scale "10K" the item searched is "Regions_10K"; its geo dataset id becomes the
        // region dataset.
        if (auto legend = FindLegend(kFinderLegend)) {
            if (auto item = legend->FindItemByName("Regions_" + scale_))
                regionDatasetID_ = item->GetGeoDatasetID();
        }
        if (regionDatasetID_.empty()) {
            throw EGeometryFinder(
                Format("The item '%s' is missing in the legend '%s'!", {"Regions", kFinderLegend}));
        }
        if (!OpenLayer(regionDatasetID_)) {
            // The message names the file that failed when the dataset is known.
            auto dataset = FindDataset(regionDatasetID_);
            const std::string location = dataset ? dataset->GetDatasetLocation() : std::string("Regions");
            throw EGeometryFinder(
                Format("Required geographical information cannot be read!\r\rLocation:\r- %s\r\rInformation "
                       "is probably "
                       "missing or corrupt.",
                       {location}));
        }
    } catch (const std::exception& e) {
        throw EGeometryFinder(Format(
            "Problem while initializing the GeometryFinder when  searching for gridcells. \r\rReason: %s",
            {e.what()}));
    }
}

Ref<IGeometry> TGeometryFinder::MakeGeometry(const TMapLayer& layer, const TMapRecordset& records) const {
    // The record's shape is cast to the layer's kind; a missing or different shape becomes an
    // empty one of that kind, so each geometry has a shape. Layers of any other shape type fail.
    const auto shape = records.Shape();
    switch (layer.ShapeType()) {
        case moShapeTypePoint: {
            auto point = std::dynamic_pointer_cast<TMapPoint>(shape);
            return std::make_shared<TPointGeometry>(point ? point : std::make_shared<TMapPoint>());
        }
        case moShapeTypePolygon: {
            auto polygon = std::dynamic_pointer_cast<TMapPolygon>(shape);
            return std::make_shared<TPolygonGeometry>(polygon ? polygon : std::make_shared<TMapPolygon>());
        }
        default:
            throw EGeometryFinder("Geodataset contains unknown geometry-type!");
    }
}

Ref<IGeometry> TGeometryFinder::SearchGeometry(const Ref<IInterface>& area) {
    const std::string identity = IdentityOf(area);
    const std::string datasetId = GetDatasetID(identity);
    auto layer = OpenLayer(datasetId);
    if (!layer)
        throw EGeometryFinder(Format("The dataset '%s' could not be found!", {datasetId}));
    const std::string featureId = AfterHash(identity);
    TMapRecordset records = SearchFeature(*layer, featureId);
    // An empty search result, including one from a rejected feature id, fails with the id in the
    // message.
    if (records.IsEOF())
        throw EGeometryFinder(Format("No geographical object found for id: %s", {featureId}));
    auto geometry = MakeGeometry(*layer, records);
    // The identity is rebuilt from the layer name and the record's own FeatureID, not copied from
    // the area.
    Supports<IPersistent>(geometry)->SetID(layer->Name() + "#" + records.Value("FeatureID").AsString());
    if (auto dataset = FindDataset(layer->Name())) {
        const std::string nameField = dataset->GetNameField();
        // The name is set only for a dataset with a real name field; an empty field or "NULL"
        // leaves the geometry unnamed.
        if (!nameField.empty() && nameField != "NULL") {
            Supports<IDescriptive>(geometry)->SetName(records.Value(nameField).AsString());
        }
    }
    return geometry;
}

Ref<IGeometry> TGeometryFinder::FindGeometry(const Ref<IPeriod>& period, const Ref<IInterface>& area) {
    try {
        EnsureGeoDatasets(period);
        return SearchGeometry(area);
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EGeometryFinder(SearchError(e.what()));
    }
}

Ref<IIntfIndexedCollection> TGeometryFinder::FindGeometries(const Ref<IPeriod>& period,
                                                            const Ref<IIntfCollection>& areas) {
    // Its destructor calls Reset on every exit from FindGeometries, whether it returns or throws.
    struct ResetAtEnd {
        TGeometryFinder* finder;
        ~ResetAtEnd() { finder->Reset(); }
    } resetAtEnd{this};
    auto result = std::make_shared<TIntfList>();
    try {
        Start(0, "Initialize search for geometry ...");
        EnsureGeoDatasets(period);
        const auto items = Elements(areas);
        // Progress restarts with one step per area, advanced before each search.
        Start(static_cast<std::int32_t>(items.size()), "Reading geometry ...");
        for (const auto& area : items) {
            SetPosition(GetPosition() + 1);
            GetPlatform().ProcessMessages();
            // One failing area aborts the whole call, and no partial result is returned.
            result->Add(SearchGeometry(area));
        }
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EGeometryFinder(SearchError(e.what()));
    }
    return result;
}

Ref<IIntfIndexedCollection> TGeometryFinder::FindRegions(const Ref<IPeriod>& period,
                                                         const Ref<IIntfCollection>& areas) {
    auto result = std::make_shared<TIntfList>();
    try {
        Start(0, "Initialize search for geometry ...");
        // Loads the lists and resolves the region layer; its own wrapped errors are wrapped again
        // by the handler below.
        Prepare(period);
        auto layer = GetRegionLayer();
        if (!layer)
            throw EGeometryFinder(Format("The dataset '%s' could not be found!", {regionDatasetID_}));
        TMapRecordset records = layer->Records();
        // Each record's extent and identity are read once, not once per area.
        struct Candidate {
            TMapRectangle Extent;
            std::string Identity;
        };
        std::vector<Candidate> candidates;
        for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
            GetPlatform().ProcessMessages();
            auto shape = records.Shape();
            // A record without a shape gets an empty extent, which the matching then skips.
            candidates.push_back({shape ? shape->Extent() : TMapRectangle(),
                                  layer->Name() + "#" + records.Value("FeatureID").AsString()});
        }
        const auto items = Elements(areas);
        // The total counts every area and candidate pair, and each pair advances progress even
        // when skipped, so the count ends at the total.
        Start(static_cast<std::int32_t>(items.size() * candidates.size()), "Searching selected regions ...");
        std::vector<std::string> identities;
        for (const auto& area : items) {
            auto geometry = Supports<IGeometry>(area);
            // Every area must offer IGeometry; the first one that doesn't stops the call, naming
            // its ID or an empty one.
            if (!geometry) {
                auto persistent = Supports<IPersistent>(area);
                throw EGeometryFinder(Format("The area '%s' has no geometry",
                                             {persistent ? persistent->GetID() : std::string()}));
            }
            auto areaShape = geometry->GetShape();
            const TMapRectangle areaExtent = areaShape ? areaShape->Extent() : TMapRectangle();
            for (const auto& candidate : candidates) {
                SetPosition(GetPosition() + 1);
                GetPlatform().ProcessMessages();
                if (areaExtent.IsEmpty() || candidate.Extent.IsEmpty())
                    continue;
                // Only the left and top edges are compared, each within kExtentTolerance; right
                // and bottom edges are ignored.
                if (std::abs(candidate.Extent.Left() - areaExtent.Left()) <= kExtentTolerance &&
                    std::abs(candidate.Extent.Top() - areaExtent.Top()) <= kExtentTolerance) {
                    // Duplicates are dropped by a linear search, which keeps the order in which
                    // regions were first found.
                    if (std::find(identities.begin(), identities.end(), candidate.Identity) ==
                        identities.end())
                        identities.push_back(candidate.Identity);
                }
            }
        }
        Start(static_cast<std::int32_t>(identities.size()), "Creating export ...");
        for (const auto& identity : identities) {
            SetPosition(GetPosition() + 1);
            GetPlatform().ProcessMessages();
            // Each result is a name object carrying only the identity, with an empty second value.
            result->Add(std::make_shared<TNameObject>(identity, std::string()));
        }
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EGeometryFinder(SearchError(e.what()));
    }
    return result;
}

Ref<IAdminRegion> TGeometryFinder::GetRegion(const Ref<IPeriod>& period, const Ref<IInterface>& regionEntry) {
    try {
        EnsureGeoDatasets(period);
        const std::string identity = IdentityOf(regionEntry);
        auto layer = OpenLayer(GetDatasetID(identity));
        // A missing layer gives null here, where SearchGeometry throws.
        if (!layer)
            return nullptr;
        const std::string featureId = AfterHash(identity);
        TMapRecordset records = SearchFeature(*layer, featureId);
        // Exactly one record is required; zero matches, including a rejected feature id, and
        // several matches both fail.
        if (records.RecordCount() != 1) {
            throw EGeometryFinder(
                Format("No OR multiple geographical objects found for id: %s", {featureId}));
        }
        // Positions 7 and 8 hold the region code and name field names read at construction.
        const std::string code = records.Value(fieldNames_[7]).AsString();
        std::string name = records.Value(fieldNames_[8]).AsString();
        auto geometry = MakeGeometry(*layer, records);
        Supports<IPersistent>(geometry)->SetID(layer->Name() + "#" + records.Value("FeatureID").AsString());
        // A blank or whitespace-only name is replaced, and the same name goes to both the geometry
        // and the region.
        if (Trim(name).empty())
            name = "Unnamed NUTS area";
        Supports<IDescriptive>(geometry)->SetName(name);
        return std::make_shared<TAdminRegion>(code, name, geometry);
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception& e) {
        // All other failures here use the retrieve text, not the search text.
        throw EGeometryFinder(RetrieveError(e.what()));
    }
}

std::shared_ptr<TMapLayer> TGeometryFinder::GetRegionLayer() {
    // Empty until Prepare has resolved a region dataset.
    if (regionDatasetID_.empty())
        return nullptr;
    return OpenLayer(regionDatasetID_);
}

std::shared_ptr<TMapLayer> TGeometryFinder::GetNuts1Layer() {
    // Opened by a fixed id, so it returns null unless the geo datasets are loaded or the layer is
    // already on the map.
    return OpenLayer("NUTS1_10K");
}

}  // namespace mivo
