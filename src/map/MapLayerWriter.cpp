/*
 * Writes map shapes and their attribute values into a new one-layer vector file through GDAL, one
 * feature at a time. The constructor picks the driver from the extension, replaces an existing
 * file and creates the dataset, layer and fields in a TMapLayerWriterState. AddFeature converts
 * each shape with GeometryFrom and appends it. Close flushes and releases the dataset, after which
 * AddFeature throws, and failures raise EMapError naming the file.
 */
#include "map/MapLayerWriter.h"

#include <ogr_spatialref.h>

#include <filesystem>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "map/GdalSource.h"
#include "map/MapError.h"
#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

// Layer belongs to Dataset and is usable only while Dataset is set; a null Dataset marks the
// writer as closed. FieldCount caps how many values AddFeature writes.
struct TMapLayerWriterState {
    GDALDatasetUniquePtr Dataset;
    OGRLayer* Layer = nullptr;
    std::string FileName;
    int ShapeType = 0;
    std::size_t FieldCount = 0;
};

namespace {

// The extension is compared in lower case, so "grid.GPKG" gives GPKG; any other extension, or
// none, gives the shape file driver.
const char* DriverFor(const std::string& fileName) {
    const std::string ext = LowerCase(std::filesystem::path(fileName).extension().string());
    if (ext == ".gpkg")
        return "GPKG";
    if (ext == ".geojson" || ext == ".json")
        return "GeoJSON";
    return "ESRI Shapefile";
}

// Repeats the first vertex after the last to close the ring, so three vertices give four points;
// an empty ring stays empty.
OGRLinearRing RingFrom(const TMapRing& ring) {
    OGRLinearRing out;
    for (const auto& c : ring)
        out.addPoint(c.X, c.Y);
    if (!ring.empty())
        out.addPoint(ring.front().X, ring.front().Y);
    return out;
}

// Rings lying inside an odd number of other rings are holes of the ring around them.
std::unique_ptr<OGRGeometry> GeometryFrom(const TMapShape& shape) {
    if (auto* point = dynamic_cast<const TMapPoint*>(&shape))
        return std::make_unique<OGRPoint>(point->X(), point->Y());
    if (auto* line = dynamic_cast<const TMapLine*>(&shape)) {
        // Each part becomes a line string; with exactly one part a copy of that line string is
        // returned instead of the multi-line.
        auto multi = std::make_unique<OGRMultiLineString>();
        for (const auto& part : line->Parts()) {
            OGRLineString ls;
            for (const auto& c : part)
                ls.addPoint(c.X, c.Y);
            multi->addGeometry(&ls);
        }
        if (multi->getNumGeometries() == 1)
            return std::unique_ptr<OGRGeometry>(multi->getGeometryRef(0)->clone());
        return multi;
    }
    if (auto* polygon = dynamic_cast<const TMapPolygon*>(&shape)) {
        // Every ring first becomes its own one-ring polygon; organizePolygons takes over these
        // polygons and nests them into outer rings and holes.
        std::vector<OGRGeometry*> parts;
        for (const auto& ring : polygon->Parts()) {
            auto* p = new OGRPolygon();
            OGRLinearRing r = RingFrom(ring);
            p->addRing(&r);
            parts.push_back(p);
        }
        if (parts.empty())
            return std::make_unique<OGRPolygon>();
        int valid = FALSE;
        const char* options[] = {"METHOD=DEFAULT", nullptr};
        OGRGeometry* organized = OGRGeometryFactory::organizePolygons(
            parts.data(), static_cast<int>(parts.size()), &valid, options);
        std::unique_ptr<OGRGeometry> result(organized);
        // A single polygon is wrapped in a multi-polygon, the geometry type the constructor gives
        // polygon layers.
        if (wkbFlatten(result->getGeometryType()) == wkbPolygon) {
            auto multi = std::make_unique<OGRMultiPolygon>();
            multi->addGeometryDirectly(result.release());
            return multi;
        }
        return result;
    }
    throw EMapError("Unknown shape kind");
}

}  // namespace

TMapLayerWriter::TMapLayerWriter(const std::string& fileName, int shapeType,
                                 const std::vector<TMapFieldDefinition>& fields, int epsg)
    : state_(std::make_unique<TMapLayerWriterState>()) {
    EnsureGdalRegistered();
    TGdalErrorScope errors;
    state_->FileName = fileName;
    state_->ShapeType = shapeType;
    state_->FieldCount = fields.size();
    // Throws with the failed step plus the error scope's last message in parentheses when there is
    // one, as in "...: it cannot be created (reason)"; no code after a fail call runs.
    auto fail = [&](const std::string& what) {
        const std::string reason = errors.LastError();
        throw EMapError(Format("The map file %s cannot be written: %s%s",
                               {fileName, what, reason.empty() ? "" : " (" + reason + ")"}));
    };
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverFor(fileName));
    if (!driver)
        fail("no driver for this kind of file");
    // The driver deletes an existing file first, so the new file starts empty.
    if (std::filesystem::exists(fileName))
        driver->Delete(fileName.c_str());
    state_->Dataset.reset(driver->Create(fileName.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!state_->Dataset)
        fail("it cannot be created");
    OGRwkbGeometryType type = wkbUnknown;
    // Lines and polygons use multi-geometry layer types so one-part and many-part shapes share a
    // layer; any other shape type, multipoint included, fails.
    switch (shapeType) {
        case moShapeTypePoint:
            type = wkbPoint;
            break;
        case moShapeTypeLine:
            type = wkbMultiLineString;
            break;
        case moShapeTypePolygon:
            type = wkbMultiPolygon;
            break;
        default:
            fail(Format("unknown shape type %d", {shapeType}));
    }
    OGRSpatialReference srs;
    OGRSpatialReference* srsPtr = nullptr;
    // An epsg of 0 or below stores no spatial reference. Traditional GIS order keeps x as easting
    // or longitude, whatever axis order the EPSG definition has.
    if (epsg > 0) {
        if (srs.importFromEPSG(epsg) != OGRERR_NONE)
            fail(Format("unknown spatial reference EPSG:%d", {epsg}));
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        srsPtr = &srs;
    }
    // The layer is named after the file without folder and extension: "out/grid.gpkg" gives
    // "grid".
    const std::string layerName = std::filesystem::path(fileName).stem().string();
    state_->Layer = state_->Dataset->CreateLayer(layerName.c_str(), srsPtr, type, nullptr);
    if (!state_->Layer)
        fail("the layer cannot be created");
    for (const auto& field : fields) {
        OGRFieldType ogrType = field.Type == TMapFieldType::Integer
                                   ? OFTInteger64
                                   : (field.Type == TMapFieldType::Real ? OFTReal : OFTString);
        OGRFieldDefn definition(field.Name.c_str(), ogrType);
        if (field.Width > 0)
            definition.SetWidth(field.Width);
        // Integer fields are 64-bit, except in shape files, which get a 32-bit integer field.
        if (field.Type == TMapFieldType::Integer && std::string(DriverFor(fileName)) == "ESRI Shapefile") {
            definition.SetType(OFTInteger);
        }
        if (state_->Layer->CreateField(&definition) != OGRERR_NONE)
            fail("field " + field.Name + " cannot be created");
    }
}

TMapLayerWriter::~TMapLayerWriter() {
    try {
        // Close may throw, and an exception leaving a destructor would end the program; a second
        // Close just returns once Dataset is null.
        Close();
    } catch (...) {
    }
}

void TMapLayerWriter::AddFeature(const TMapShape& shape, const std::vector<TMapValue>& values) {
    if (!state_->Dataset)
        throw EMapError(Format("The map file %s is already closed", {state_->FileName}));
    TGdalErrorScope errors;
    OGRFeature feature(state_->Layer->GetLayerDefn());
    // Values map to fields by position: extra values are ignored, and missing values or values of
    // other kinds leave their fields unset.
    for (std::size_t i = 0; i < values.size() && i < state_->FieldCount; ++i) {
        const auto& raw = values[i].Raw();
        const int index = static_cast<int>(i);
        if (auto* v = std::get_if<std::int64_t>(&raw)) {
            feature.SetField(index, static_cast<GIntBig>(*v));
        } else if (auto* d = std::get_if<double>(&raw)) {
            feature.SetField(index, *d);
        } else if (auto* s = std::get_if<std::string>(&raw)) {
            feature.SetField(index, s->c_str());
        }
    }
    // The feature takes ownership of the geometry; an unknown shape kind throws here, before
    // anything is written.
    feature.SetGeometryDirectly(GeometryFrom(shape).release());
    if (state_->Layer->CreateFeature(&feature) != OGRERR_NONE) {
        throw EMapError(
            Format("A feature cannot be written to %s: %s", {state_->FileName, errors.LastError()}));
    }
}

void TMapLayerWriter::Close() {
    if (!state_->Dataset)
        return;
    TGdalErrorScope errors;
    state_->Dataset->FlushCache(true);
    state_->Dataset.reset();
    // Errors raised while flushing or closing are checked after the dataset is released.
    if (CPLGetLastErrorType() >= CE_Failure) {
        throw EMapError(
            Format("The map file %s cannot be written: %s", {state_->FileName, errors.LastError()}));
    }
}

}  // namespace mivo
