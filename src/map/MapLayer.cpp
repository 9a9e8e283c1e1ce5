/*
 * Presents one vector layer of a file opened with GDAL: opening it, its extent, field lookup,
 * attribute and spatial searches, and the features and labels to draw. Open builds a shared
 * TGdalSource that holds the dataset and the layer. Every later query goes through Collect, which
 * sets filters on that one shared OGRLayer, reads the matching feature ids and clears the filters
 * again. Record sets, searches and drawing then fetch each feature again by id through the source,
 * convert its geometry to a TMapShape, and pick a symbol or label text from its fields.
 */
#include "map/MapLayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "map/GdalSource.h"
#include "map/MapError.h"
#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

namespace {

int ShapeTypeOf(OGRwkbGeometryType type) {
    // wkbFlatten drops the Z and M flags, so 3D types map like their 2D forms; curved types count
    // as lines or polygons.
    switch (wkbFlatten(type)) {
        case wkbPoint:
            return moShapeTypePoint;
        case wkbMultiPoint:
            return moShapeTypeMultipoint;
        case wkbLineString:
        case wkbMultiLineString:
        case wkbCircularString:
        case wkbCompoundCurve:
        case wkbMultiCurve:
            return moShapeTypeLine;
        case wkbPolygon:
        case wkbMultiPolygon:
        case wkbCurvePolygon:
        case wkbMultiSurface:
            return moShapeTypePolygon;
        default:
            return moShapeTypeUnknown;
    }
}

// "FeatureID" in an expression names the feature id when the file has no field of that name.
// Quoted texts are left alone.
std::string MapFeatureIdToFid(const std::string& expression) {
    std::string out;
    std::size_t i = 0;
    const std::string word = "featureid";
    while (i < expression.size()) {
        const char c = expression[i];
        // Quoted text is copied unchanged up to its closing quote, and a doubled quote inside
        // counts as an escaped quote. Without a closing quote the rest of the text is copied and
        // the loop ends.
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < expression.size()) {
                if (expression[j] == c) {
                    if (j + 1 < expression.size() && expression[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.append(expression, i, std::min(j + 1, expression.size()) - i);
            i = j + 1;
            continue;
        }
        // A whole identifier is compared, so "FeatureIDs" stays as it is. Example: "featureid > 5
        // AND Name = 'FeatureID'" becomes "FID > 5 AND Name = 'FeatureID'".
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < expression.size() &&
                   (std::isalnum(static_cast<unsigned char>(expression[j])) || expression[j] == '_'))
                ++j;
            const std::string token = expression.substr(i, j - i);
            out += SameText(token, word) ? "FID" : token;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::shared_ptr<TMapSymbol> DefaultSymbolFor(int shapeType) {
    auto symbol = std::make_shared<TMapSymbol>();
    // Points get navy circle markers of size 7 and lines get navy. Polygons, and any unknown shape
    // type, get a silver fill.
    switch (shapeType) {
        case moShapeTypePoint:
        case moShapeTypeMultipoint:
            symbol->SetSymbolType(moPointSymbol);
            symbol->SetStyle(moCircleMarker);
            symbol->SetSize(7);
            symbol->SetColor(clNavy);
            break;
        case moShapeTypeLine:
            symbol->SetSymbolType(moLineSymbol);
            symbol->SetColor(clNavy);
            break;
        default:
            symbol->SetSymbolType(moFillSymbol);
            symbol->SetColor(clSilver);
            break;
    }
    return symbol;
}

// A point well inside a polygon for its label: the middle of the widest inside stretch of the
// horizontal line through the centre of its largest ring.
TMapCoord LabelPointOf(const TMapPolygon& polygon) {
    const TMapRing* largest = nullptr;
    double largestArea = -1.0;
    for (const auto& ring : polygon.Parts()) {
        // Each ring is measured on its own by absolute area, so the largest ring found may be a
        // hole or a second part.
        const double area = std::abs(TMapPolygon({ring}).Area());
        if (area > largestArea) {
            largestArea = area;
            largest = &ring;
        }
    }
    if (!largest)
        return {};
    const TMapCoord centre = TMapPolygon({*largest}).Extent().Center();
    // The centre of the largest ring's box is used as is when ContainsPoint accepts it for the
    // whole polygon.
    if (polygon.ContainsPoint(centre))
        return centre;
    std::vector<double> xs;
    for (const auto& ring : polygon.Parts()) {
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const TMapCoord& a = ring[i];
            const TMapCoord& b = ring[j];
            // Collects the x of every edge crossing the horizontal line at the centre's Y, over
            // all rings. The half-open comparison counts a vertex lying exactly on the line only
            // once.
            if ((a.Y > centre.Y) != (b.Y > centre.Y))
                xs.push_back(a.X + (centre.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
        }
    }
    std::sort(xs.begin(), xs.end());
    double bestWidth = -1.0;
    TMapCoord best = centre;
    // The sorted crossings pair into inside stretches by the even-odd rule. Example: crossings 0,
    // 2, 5, 11 give the stretches 0–2 and 5–11, so the label goes at x = 8. With no crossings the
    // box centre is kept.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > bestWidth) {
            bestWidth = xs[i + 1] - xs[i];
            best = {(xs[i] + xs[i + 1]) / 2.0, centre.Y};
        }
    }
    return best;
}

TMapCoord LabelPointOf(const TMapShape& shape) {
    if (auto* polygon = dynamic_cast<const TMapPolygon*>(&shape))
        return LabelPointOf(*polygon);
    if (auto* point = dynamic_cast<const TMapPoint*>(&shape))
        return point->Coord();
    // A line is labelled at the middle vertex of its first part, e.g. index 2 of 5 vertices. Other
    // shapes are labelled at their extent centre.
    if (auto* line = dynamic_cast<const TMapLine*>(&shape)) {
        if (!line->Parts().empty() && !line->Parts().front().empty()) {
            const auto& part = line->Parts().front();
            return part[part.size() / 2];
        }
    }
    return shape.Extent().Center();
}

}  // namespace

TMapLayer::TMapLayer() = default;

namespace {

/// Drawing and searching use a layer's own coordinates, never its reference system. A shapefile's
/// reference system is read when the first feature is, and GDAL then searches its EPSG database for
/// the best match, about 70 ms per opening; the system is read here, once, as the file states it.
void SkipReferenceMatching(OGRLayer& layer) {
    constexpr const char* kOption = "USE_OSR_FIND_MATCHES";
    // The previous thread-local value is saved and put back (nullptr unsets it), so the option
    // affects only this one read of the reference system.
    const char* previous = CPLGetThreadLocalConfigOption(kOption, nullptr);
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    CPLSetThreadLocalConfigOption(kOption, "NO");
    layer.GetSpatialRef();
    CPLSetThreadLocalConfigOption(kOption, saved ? saved->c_str() : nullptr);
}

}  // namespace

TMapLayer::TMapLayer(const std::string& fileName, const std::string& layerName) {
    Open(fileName, layerName);
}

TMapLayer::~TMapLayer() = default;

bool TMapLayer::Open(const std::string& fileName, const std::string& layerName) {
    EnsureGdalRegistered();
    // The source is dropped first, so any failure below leaves the layer invalid, with the reason
    // in LastError().
    source_.reset();
    fileName_ = fileName;
    lastError_.clear();
    TGdalErrorScope errors;
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(fileName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset) {
        const std::string reason = errors.LastError();
        lastError_ = Format("The map file %s cannot be opened%s",
                            {fileName, reason.empty() ? std::string() : ": " + reason});
        return false;
    }
    // An empty layer name takes the file's first layer.
    OGRLayer* layer = layerName.empty() ? (dataset->GetLayerCount() > 0 ? dataset->GetLayer(0) : nullptr)
                                        : dataset->GetLayerByName(layerName.c_str());
    if (!layer) {
        lastError_ = layerName.empty() ? Format("The map file %s holds no layer", {fileName})
                                       : Format("The map file %s holds no layer %s", {fileName, layerName});
        return false;
    }
    SkipReferenceMatching(*layer);
    auto source = std::make_shared<TGdalSource>();
    source->FileName = fileName;
    source->Layer = layer;
    // -1 when the file has no such field; Collect then rewrites "FeatureID" in expressions to the
    // feature id.
    source->FeatureIdField = layer->GetLayerDefn()->GetFieldIndex("FeatureID");
    source->ShapeType = ShapeTypeOf(layer->GetGeomType());
    if (source->ShapeType == moShapeTypeUnknown) {
        // Formats without a declared geometry type: the first feature with a geometry decides.
        layer->ResetReading();
        while (OGRFeatureUniquePtr feature{layer->GetNextFeature()}) {
            if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
                source->ShapeType = ShapeTypeOf(geometry->getGeometryType());
                break;
            }
        }
        layer->ResetReading();
    }
    // On this refusal the dataset is still held only by the local pointer, so it closes when Open
    // returns.
    if (layer->GetLayerDefn()->GetGeomFieldCount() == 0) {
        lastError_ = Format("The map file %s holds no geometries", {fileName});
        return false;
    }
    // The layer pointer belongs to the dataset, so both are kept together in the one shared source
    // that record sets also hold.
    source->Dataset = std::move(dataset);
    source_ = std::move(source);
    // Each successful Open replaces the layer's symbol with the default for its shape type.
    symbol_ = DefaultSymbolFor(source_->ShapeType);
    return true;
}

bool TMapLayer::IsValid() const {
    return source_ != nullptr;
}

TMapRectangle TMapLayer::Extent() const {
    if (!source_)
        return {};
    TGdalErrorScope errors;
    // A layer without features reports an empty rectangle instead of the driver's envelope.
    if (source_->Layer->GetFeatureCount(TRUE) == 0)
        return {};
    OGREnvelope envelope;
    if (source_->Layer->GetExtent(&envelope, TRUE) != OGRERR_NONE)
        return {};
    // The envelope becomes (left, top, right, bottom) = (MinX, MaxY, MaxX, MinY).
    return TMapRectangle(envelope.MinX, envelope.MaxY, envelope.MaxX, envelope.MinY);
}

int TMapLayer::ShapeType() const {
    return source_ ? source_->ShapeType : moShapeTypeUnknown;
}

std::vector<std::string> TMapLayer::FieldNames() const {
    std::vector<std::string> names;
    if (!source_)
        return names;
    OGRFeatureDefn* definition = source_->Layer->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        names.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
    return names;
}

bool TMapLayer::HasField(const std::string& fieldName) const {
    if (!source_)
        return false;
    // Always true for "FeatureID", since ValueOf falls back to the feature id when the file has no
    // field of that name.
    if (SameText(fieldName, "FeatureID"))
        return true;
    return source_->Layer->GetLayerDefn()->GetFieldIndex(fieldName.c_str()) >= 0;
}

std::vector<std::int64_t> TMapLayer::Collect(const std::string& expression,
                                             const TMapRectangle* filter) const {
    if (!source_)
        throw EMapError(lastError_.empty() ? std::string("The map layer is not open") : lastError_);
    OGRLayer* layer = source_->Layer;
    TGdalErrorScope errors;
    std::vector<std::int64_t> ids;
    if (!expression.empty()) {
        // The expression is rewritten only when the file lacks its own FeatureID field; otherwise
        // that name refers to the real field.
        const std::string filterText =
            source_->FeatureIdField < 0 ? MapFeatureIdToFid(expression) : expression;
        if (layer->SetAttributeFilter(filterText.c_str()) != OGRERR_NONE) {
            const std::string reason = errors.LastError();
            // The filter is cleared before raising, so the shared layer is not left filtered for
            // the next reader.
            layer->SetAttributeFilter(nullptr);
            throw EMapError(
                Format("Invalid search expression \"%s\" on %s%s",
                       {expression, source_->FileName, reason.empty() ? std::string() : ": " + reason}));
        }
    }
    if (filter && !filter->IsEmpty()) {
        // The spatial filter uses only the rectangle. Callers that need exact matches test each
        // geometry afterwards, as SearchShape does.
        layer->SetSpatialFilterRect(filter->Left(), filter->Bottom(), filter->Right(), filter->Top());
    }
    layer->ResetReading();
    while (OGRFeatureUniquePtr feature{layer->GetNextFeature()})
        ids.push_back(feature->GetFID());
    // Both filters are cleared and reading is reset after the ids are taken, because every user of
    // the source reads through this one OGRLayer.
    layer->SetAttributeFilter(nullptr);
    layer->SetSpatialFilter(nullptr);
    layer->ResetReading();
    return ids;
}

TMapRecordset TMapLayer::Records() const {
    return TMapRecordset(source_, Collect("", nullptr));
}

TMapRecordset TMapLayer::SearchExpression(const std::string& expression) const {
    return TMapRecordset(source_, Collect(expression, nullptr));
}

TMapRecordset TMapLayer::SearchShape(const TMapShape& shape, TSearchMode mode,
                                     const std::string& expression) const {
    const TMapRectangle extent = shape.Extent();
    // A shape with an empty extent matches nothing, and no read is made.
    if (extent.IsEmpty())
        return TMapRecordset(source_, {});
    std::vector<std::int64_t> matches;
    // Collect narrows the candidates by the shape's bounding rectangle and the expression, and
    // ShapeMatches then decides each one by mode. Features without a usable geometry are left out.
    for (std::int64_t fid : Collect(expression, &extent)) {
        OGRFeatureUniquePtr feature = source_->Fetch(fid);
        auto featureShape = TGdalSource::ShapeOf(feature->GetGeometryRef());
        if (featureShape && ShapeMatches(*featureShape, shape, mode))
            matches.push_back(fid);
    }
    return TMapRecordset(source_, std::move(matches));
}

TMapRecordset TMapLayer::SearchRectangle(const TMapRectangle& rect, TSearchMode mode) const {
    // The rectangle is searched as a polygon, so the same mode rules apply as for any other shape.
    return SearchShape(TMapPolygon::FromRectangle(rect), mode);
}

std::vector<TMapDrawFeature> TMapLayer::DrawFeatures(const TMapRectangle& view) const {
    std::vector<TMapDrawFeature> result;
    if (!source_)
        return result;
    const bool rendered = renderer_ != nullptr;
    // The renderer's field counts only when the layer has it; "FeatureID" always qualifies.
    const bool keyed = rendered && !renderer_->Field().empty() && HasField(renderer_->Field());
    // An empty view sets no spatial filter, so every feature is drawn.
    for (std::int64_t fid : Collect("", view.IsEmpty() ? nullptr : &view)) {
        OGRFeatureUniquePtr feature = source_->Fetch(fid);
        auto shape = TGdalSource::ShapeOf(feature->GetGeometryRef());
        if (!shape)
            continue;
        std::shared_ptr<const TMapSymbol> symbol = symbol_;
        // With no renderer the layer symbol is used. A keyed renderer gives the symbol for the
        // field value as text, and an unkeyed renderer gives its default symbol only with
        // UseDefault. A feature left without a symbol is not drawn.
        if (rendered) {
            symbol = keyed ? renderer_->SymbolFor(source_->ValueOf(*feature, renderer_->Field()).AsString())
                           : (renderer_->UseDefault() ? renderer_->DefaultSymbol() : nullptr);
        }
        if (!symbol)
            continue;
        result.push_back({std::move(shape), std::move(symbol)});
    }
    return result;
}

std::vector<TMapDrawLabel> TMapLayer::DrawLabels(const TMapRectangle& view) const {
    std::vector<TMapDrawLabel> result;
    // Without a placer, or with a field the layer lacks, no labels are made.
    if (!source_ || !labelPlacer_ || labelPlacer_->Field().empty() || !HasField(labelPlacer_->Field()))
        return result;
    // Holds the texts already placed in this call. With duplicates disallowed, the first feature
    // read with a given text takes it and later ones are skipped.
    std::set<std::string> placed;
    for (std::int64_t fid : Collect("", view.IsEmpty() ? nullptr : &view)) {
        OGRFeatureUniquePtr feature = source_->Fetch(fid);
        auto shape = TGdalSource::ShapeOf(feature->GetGeometryRef());
        if (!shape)
            continue;
        std::string text = source_->ValueOf(*feature, labelPlacer_->Field()).AsString();
        if (text.empty())
            continue;
        if (!labelPlacer_->AllowDuplicates() && !placed.insert(text).second)
            continue;
        // Each label sits at the shape's label point: inside polygons, at the middle vertex of
        // lines, at the coordinate of points.
        result.push_back({std::move(text), LabelPointOf(*shape), labelPlacer_->DefaultSymbol(),
                          labelPlacer_->DrawBackground()});
    }
    return result;
}

}  // namespace mivo
