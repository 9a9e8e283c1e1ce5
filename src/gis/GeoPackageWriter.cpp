/*
 * Writes result tables as layers of a GeoPackage. Everything goes first into a temporary
 * "<name>.part.gpkg". WriteLayer adds one multipolygon layer per table, joining units to map
 * shapes by code. WriteStyle appends rows to a "layer_styles" table, which it creates on the first
 * call. Commit closes the dataset and, when no shared TFileSetCommit was given, moves the
 * temporary onto the target itself; with a shared set, its owner commits. A writer destroyed
 * before Commit deletes its temporary.
 */
#include "gis/GeoPackageWriter.h"

#include "common/FileSetCommit.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "common/DateTime.h"
#include "common/FileUtils.h"
#include "gis/AreaMap.h"
#include "gis/GdalSupport.h"
#include "gis/GisError.h"
#include "gis/LayerStyle.h"

namespace mivo::gis {

// Styles stays null until the first WriteStyle call creates the style table.
struct TGeoPackageWriter::TImpl {
    TGdalDatasetPtr Dataset;
    OGRLayer* Styles = nullptr;
};

namespace {

void CreateField(OGRLayer* layer, const std::string& name, OGRFieldType type, const std::string& file) {
    OGRFieldDefn defn(name.c_str(), type);
    if (layer->CreateField(&defn) != OGRERR_NONE)
        throw EGisError("Cannot add the column " + name + " to " + file + ": " + GdalErrorText());
}

}  // namespace

TGeoPackageWriter::TGeoPackageWriter(const std::string& fileName, TFileSetCommit* set)
    : impl_(std::make_unique<TImpl>()), fileName_(fileName), set_(set) {
    EnsureGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver)
        throw EGisError("GDAL has no GeoPackage driver");
    // GDAL knows the format by the extension, so the temporary name keeps it.
    try {
        // The extension is replaced by ".part.gpkg", so a resolved target "map.gpkg" is written as
        // "map.part.gpkg".
        tempName_ = ChangeFileExt(TFileSetCommit::ResolveTarget(fileName), "") + ".part.gpkg";
        // With a shared set, the pair is registered here and the set's owner renames it later.
        if (set_)
            set_->Add(fileName, tempName_);
    } catch (const EFileSetCommit& e) {
        throw EGisError(e.what());
    }
    // A process killed while writing left the temporary and perhaps its journal: both go first.
    std::error_code ec;
    // Besides the temporary, its SQLite journal, WAL and shared-memory files are removed before
    // creating it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(tempName_ + suffix, ec);
    impl_->Dataset.reset(driver->Create(tempName_.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!impl_->Dataset)
        throw EGisError("Cannot create the GeoPackage " + fileName + ": " + GdalErrorText());
}

// The dataset is still open only when Commit did not run; the unfinished temporary is then
// deleted.
TGeoPackageWriter::~TGeoPackageWriter() {
    if (impl_->Dataset) {
        impl_->Dataset.reset();
        std::error_code ec;
        std::filesystem::remove(tempName_, ec);
    }
}

std::size_t TGeoPackageWriter::WriteLayer(const TGisTable& table, const TAreaMap& map) {
    GDALDataset* dataset = impl_->Dataset.get();
    OGRSpatialReference srs;
    const std::string wkt = map.SpatialReferenceWkt();
    // A map without a spatial reference, or with one that cannot be read, is written as EPSG:3035.
    if (wkt.empty() || srs.importFromWkt(wkt.c_str()) != OGRERR_NONE)
        srs.importFromEPSG(3035);
    // Traditional GIS order keeps x as easting and y as northing, matching the map's coordinates.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    char** options = nullptr;
    options = CSLSetNameValue(options, "GEOMETRY_NAME", "geom");
    options = CSLSetNameValue(options, "FID", "fid");
    OGRLayer* layer = dataset->CreateLayer(table.Level.c_str(), &srs, wkbMultiPolygon, options);
    CSLDestroy(options);
    if (!layer)
        throw EGisError("Cannot create the layer " + table.Level + " in " + fileName_ + ": " +
                        GdalErrorText());

    // The column order here must match the positional SetField calls in `write`: code, name, the
    // by-columns, then for each indicator its statistics followed by its not-assessed count. For
    // example, 1 by-column and 2 indicators with 3 statistics give 3 + 2 × 4 = 11 fields.
    CreateField(layer, table.Level, OFTString, fileName_);
    CreateField(layer, "name", OFTString, fileName_);
    for (const std::string& by : table.ByColumns)
        CreateField(layer, by, OFTString, fileName_);
    for (std::size_t i = 0; i < table.Indicators.size(); ++i) {
        for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
            const bool count = table.Statistics[s].Kind == TGisStatistic::TKind::Count;
            CreateField(layer, table.ValueColumn(i, s), count ? OFTInteger64 : OFTReal, fileName_);
        }
        CreateField(layer, table.NotAssessedColumn(i), OFTInteger64, fileName_);
    }

    // A code can belong to several units; each of them gets the map's shape for that code.
    std::unordered_map<std::string, std::vector<std::size_t>> unitsByCode;
    for (std::size_t u = 0; u < table.Units.size(); ++u)
        unitsByCode[table.Units[u].Code].push_back(u);
    // Each unit has a flag that is set once it is written, so each unit is written exactly once.
    std::vector<char> placed(table.Units.size(), 0);

    OGRFeatureDefn* defn = layer->GetLayerDefn();
    auto write = [&](const TGisUnit& unit, const std::string& name, const OGRGeometry* geometry) {
        OGRFeature feature(defn);
        int field = 0;
        feature.SetField(field++, unit.Code.c_str());
        // An empty name is left null, but the field index still advances.
        if (!name.empty())
            feature.SetField(field, name.c_str());
        ++field;
        for (const std::string& value : unit.ByValues)
            feature.SetField(field++, value.c_str());
        for (std::size_t i = 0; i < table.Indicators.size(); ++i) {
            for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
                const double value = unit.Values[table.ValueIndex(i, s)];
                // NaN values are written as null fields.
                if (std::isnan(value)) {
                    feature.SetFieldNull(field);
                } else if (table.Statistics[s].Kind == TGisStatistic::TKind::Count) {
                    // Count values are truncated to 64-bit integers.
                    feature.SetField(field, static_cast<GIntBig>(value));
                } else {
                    feature.SetField(field, value);
                }
                ++field;
            }
            feature.SetField(field++, static_cast<GIntBig>(unit.NotAssessed[i]));
        }
        if (geometry)
            feature.SetGeometry(geometry);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw EGisError("Cannot write the unit " + unit.Code + " to " + fileName_ + ": " +
                            GdalErrorText());
    };

    // All features of the layer are written within one transaction.
    if (dataset->StartTransaction() != OGRERR_NONE)
        throw EGisError("Cannot write " + fileName_ + ": " + GdalErrorText());
    map.ForEach([&](const TAreaFeature& area) {
        const auto found = unitsByCode.find(area.Code);
        if (found == unitsByCode.end())
            return;
        OGRGeometry* read = nullptr;
        if (OGRGeometryFactory::createFromWkb(area.Wkb.data(), &srs, &read, area.Wkb.size()) != OGRERR_NONE)
            throw EGisError("The map " + map.FileName() + " holds an unreadable shape for " + area.Code);
        // forceToMultiPolygon takes ownership of `read` and returns the geometry this unique_ptr
        // frees.
        std::unique_ptr<OGRGeometry> geometry(OGRGeometryFactory::forceToMultiPolygon(read));
        for (const std::size_t u : found->second) {
            if (placed[u])
                continue;  // a code that the map holds twice is written once
            write(table.Units[u], area.Name, geometry.get());
            placed[u] = 1;
        }
    });
    // Units whose code the map lacks are written without geometry and counted. For example, 10
    // units with 8 codes found on the map give 2 such rows, and 2 is returned.
    std::size_t missing = 0;
    for (std::size_t u = 0; u < table.Units.size(); ++u) {
        if (!placed[u]) {
            write(table.Units[u], "", nullptr);
            ++missing;
        }
    }
    if (dataset->CommitTransaction() != OGRERR_NONE)
        throw EGisError("Cannot write " + fileName_ + ": " + GdalErrorText());
    return missing;
}

void TGeoPackageWriter::WriteStyle(const TLayerStyle& style) {
    GDALDataset* dataset = impl_->Dataset.get();
    // The style table is created on the first call; later calls only add rows.
    if (!impl_->Styles) {
        char** options = nullptr;
        options = CSLSetNameValue(options, "FID", "id");
        impl_->Styles = dataset->CreateLayer("layer_styles", nullptr, wkbNone, options);
        CSLDestroy(options);
        if (!impl_->Styles)
            throw EGisError("Cannot create the style table in " + fileName_ + ": " + GdalErrorText());
        for (const char* name : {"f_table_catalog", "f_table_schema", "f_table_name", "f_geometry_column",
                                 "styleName", "styleQML", "styleSLD"})
            CreateField(impl_->Styles, name, OFTString, fileName_);
        OGRFieldDefn useAsDefault("useAsDefault", OFTInteger);
        // The boolean subtype stores useAsDefault as 0 or 1.
        useAsDefault.SetSubType(OFSTBoolean);
        if (impl_->Styles->CreateField(&useAsDefault) != OGRERR_NONE)
            throw EGisError("Cannot add the column useAsDefault to " + fileName_ + ": " + GdalErrorText());
        for (const char* name : {"description", "owner", "ui"})
            CreateField(impl_->Styles, name, OFTString, fileName_);
        // update_time is created but never filled here.
        CreateField(impl_->Styles, "update_time", OFTDateTime, fileName_);
    }
    OGRFeature feature(impl_->Styles->GetLayerDefn());
    feature.SetField("f_table_catalog", "");
    feature.SetField("f_table_schema", "");
    feature.SetField("f_table_name", style.Layer.c_str());
    feature.SetField("f_geometry_column", "geom");
    feature.SetField("styleName", style.Column.c_str());
    feature.SetField("styleQML", style.Qml().c_str());
    feature.SetField("styleSLD", style.Sld().c_str());
    // Every style row is marked as a default, including several rows for the same layer.
    feature.SetField("useAsDefault", 1);
    feature.SetField("description",
                     ("Classes of " + style.Column + " as the result explorer's map shows them").c_str());
    feature.SetField("owner", "");
    feature.SetField("ui", "");
    if (impl_->Styles->CreateFeature(&feature) != OGRERR_NONE)
        throw EGisError("Cannot write the style of " + style.Layer + " to " + fileName_ + ": " +
                        GdalErrorText());
}

void TGeoPackageWriter::Commit() {
    // Resetting first means that only errors raised while closing and flushing are detected.
    CPLErrorReset();
    impl_->Dataset.reset();
    // If closing fails, the temporary is deleted and the target is left untouched.
    if (CPLGetLastErrorType() >= CE_Failure) {
        std::error_code ec;
        std::filesystem::remove(tempName_, ec);
        throw EGisError("Cannot write " + fileName_ + ": " + GdalErrorText());
    }
    // With a shared set, the move is left to the set's own Commit.
    if (set_)
        return;
    try {
        // Without a shared set, a private set moves this one file into place.
        TFileSetCommit own;
        own.Add(fileName_, tempName_);
        own.Commit();
    } catch (const EFileSetCommit& e) {
        throw EGisError(e.what());
    }
}

}  // namespace mivo::gis
