/*
 * Bridges GDAL/OGR to the map types: it registers GDAL's drivers once, silences and captures GDAL
 * error messages for a scope, converts OGR geometries into map points, lines and polygons, and
 * reads a feature's id, field values or whole feature from the source's layer. Reading failures
 * turn into EMapError carrying the file name and GDAL's last message.
 */
#include "map/GdalSource.h"

#include <mutex>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "map/MapError.h"
#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

void EnsureGdalRegistered() {
    static std::once_flag once;
    // call_once makes registration happen once even when several threads open sources at the same
    // time.
    std::call_once(once, [] { GDALAllRegister(); });
}

TGdalErrorScope::TGdalErrorScope() {
    // The quiet handler keeps GDAL from printing errors while the scope lives, and the reset
    // clears older errors so LastError reports only those raised inside the scope; the destructor
    // pops the handler, so scopes must end in reverse order of creation.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

TGdalErrorScope::~TGdalErrorScope() {
    CPLPopErrorHandler();
}

std::string TGdalErrorScope::LastError() const {
    const char* message = CPLGetLastErrorMsg();
    return message ? message : "";
}

namespace {

TMapRing RingOf(const OGRSimpleCurve& curve) {
    TMapRing ring;
    ring.reserve(static_cast<std::size_t>(curve.getNumPoints()));
    for (int i = 0; i < curve.getNumPoints(); ++i)
        ring.push_back({curve.getX(i), curve.getY(i)});
    return ring;
}

void AddPolygon(TMapPolygon& target, const OGRPolygon& polygon) {
    // The exterior ring becomes the first part and each hole a further part, so the map polygon
    // sees rings, not nesting.
    if (const OGRLinearRing* exterior = polygon.getExteriorRing())
        target.AddPart(RingOf(*exterior));
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i)
        target.AddPart(RingOf(*polygon.getInteriorRing(i)));
}

}  // namespace

std::shared_ptr<TMapShape> TGdalSource::ShapeOf(const OGRGeometry* geometry) {
    if (!geometry || geometry->IsEmpty())
        return nullptr;
    std::unique_ptr<OGRGeometry> linear;
    if (geometry->hasCurveGeometry()) {
        // Curved geometries are replaced by a linear approximation owned by linear, which frees it
        // when the function returns.
        linear.reset(geometry->getLinearGeometry());
        geometry = linear.get();
        if (!geometry)
            return nullptr;
    }
    // wkbFlatten drops the Z and M flags, so a 3D polygon takes the polygon case; other types,
    // such as geometry collections, give no shape.
    switch (wkbFlatten(geometry->getGeometryType())) {
        case wkbPoint: {
            auto* p = geometry->toPoint();
            return std::make_shared<TMapPoint>(p->getX(), p->getY());
        }
        case wkbMultiPoint: {
            // A layer of multi-points is not drawn as such; its first point stands for the feature.
            auto* mp = geometry->toMultiPoint();
            if (mp->getNumGeometries() == 0)
                return nullptr;
            auto* p = mp->getGeometryRef(0);
            return std::make_shared<TMapPoint>(p->getX(), p->getY());
        }
        case wkbLineString: {
            auto line = std::make_shared<TMapLine>();
            line->AddPart(RingOf(*geometry->toLineString()));
            return line;
        }
        case wkbMultiLineString: {
            auto line = std::make_shared<TMapLine>();
            for (const auto* part : *geometry->toMultiLineString())
                line->AddPart(RingOf(*part));
            return line;
        }
        case wkbPolygon: {
            auto polygon = std::make_shared<TMapPolygon>();
            AddPolygon(*polygon, *geometry->toPolygon());
            return polygon;
        }
        case wkbMultiPolygon: {
            auto polygon = std::make_shared<TMapPolygon>();
            // All parts of a multi-polygon go into one map polygon, each part's exterior followed
            // by its holes.
            for (const auto* part : *geometry->toMultiPolygon())
                AddPolygon(*polygon, *part);
            return polygon;
        }
        default:
            return nullptr;
    }
}

std::int64_t TGdalSource::FeatureIdOf(const OGRFeature& feature) const {
    if (FeatureIdField >= 0) {
        // With an id field set, a feature whose field is empty gets -1 rather than its GDAL FID.
        if (!feature.IsFieldSetAndNotNull(FeatureIdField))
            return -1;
        return feature.GetFieldAsInteger64(FeatureIdField);
    }
    return feature.GetFID();
}

TMapValue TGdalSource::ValueOf(const OGRFeature& feature, const std::string& fieldName) const {
    if (SameText(fieldName, "shape"))
        return TMapValue(ShapeOf(feature.GetGeometryRef()));
    const int index = feature.GetFieldIndex(fieldName.c_str());
    if (index < 0) {
        // Without a field of that name, FeatureID still answers with the GDAL FID.
        if (SameText(fieldName, "FeatureID"))
            return TMapValue(static_cast<std::int64_t>(feature.GetFID()));
        throw EMapError(Format("Field \"%s\" not found in %s", {fieldName, FileName}));
    }
    if (!feature.IsFieldSetAndNotNull(index))
        return TMapValue();
    switch (feature.GetFieldDefnRef(index)->GetType()) {
        case OFTInteger:
        case OFTInteger64:
            return TMapValue(static_cast<std::int64_t>(feature.GetFieldAsInteger64(index)));
        case OFTReal:
            return TMapValue(feature.GetFieldAsDouble(index));
        default:
            // Any other field type, dates included, comes back as GDAL's text of the value.
            return TMapValue(std::string(feature.GetFieldAsString(index)));
    }
}

OGRFeatureUniquePtr TGdalSource::Fetch(std::int64_t fid) const {
    TGdalErrorScope errors;
    OGRFeatureUniquePtr feature(Layer->GetFeature(fid));
    if (!feature) {
        // The GDAL message, when one was recorded, is appended after a colon.
        throw EMapError(Format("Feature %d cannot be read from %s%s",
                               {static_cast<long long>(fid), FileName,
                                errors.LastError().empty() ? std::string() : ": " + errors.LastError()}));
    }
    return feature;
}

}  // namespace mivo
