#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/LabelPlacer.h"
#include "map/MapDrawing.h"
#include "map/MapLayerBase.h"
#include "map/MapRecordset.h"
#include "map/MapShape.h"
#include "map/MapSpatialTest.h"
#include "map/MapSymbol.h"
#include "map/ValueMapRenderer.h"

namespace mivo {

struct TGdalSource;

/// A layer of features read from a vector file (shape file, GeoPackage, GeoJSON). A layer that
/// cannot be opened is not valid; LastError says why, naming the file.
class TMapLayer : public TMapLayerBase {
  public:
    TMapLayer();
    /// Opens `fileName` (its first layer, or the layer named `layerName` in a multi-layer file).
    explicit TMapLayer(const std::string& fileName, const std::string& layerName = "");
    ~TMapLayer() override;
    TMapLayer(const TMapLayer&) = delete;
    TMapLayer& operator=(const TMapLayer&) = delete;

    /// (Re)opens the layer on a file; returns IsValid(). The name is left as it is.
    bool Open(const std::string& fileName, const std::string& layerName = "");
    const std::string& FileName() const { return fileName_; }
    const std::string& LastError() const { return lastError_; }

    int LayerType() const override { return moMapLayer; }
    bool IsValid() const override;
    TMapRectangle Extent() const override;
    /// moShapeTypePoint (21), moShapeTypeLine (22), moShapeTypePolygon (23), moShapeTypeMultipoint
    /// (24), or 0 when unknown or not valid.
    int ShapeType() const;
    std::vector<std::string> FieldNames() const;
    /// A field of that name exists (ignoring letter case); "FeatureID" always exists, as the
    /// feature id stands in when the file has no such field.
    bool HasField(const std::string& fieldName) const;

    /// Every record, in file order.
    TMapRecordset Records() const;
    /// Records matching an attribute expression such as "FeatureID = 12" or "Nuts = 'NL3'" (texts
    /// single-quoted). Raises EMapError with the reader's reason for an expression it rejects.
    TMapRecordset SearchExpression(const std::string& expression) const;
    /// Records whose shape satisfies `mode` against `shape`; with an expression, only records that
    /// also match it.
    TMapRecordset SearchShape(const TMapShape& shape, TSearchMode mode,
                              const std::string& expression = "") const;
    TMapRecordset SearchRectangle(const TMapRectangle& rect, TSearchMode mode) const;

    /// Symbol of every feature when no renderer is set. Created to suit the shape type on opening.
    const std::shared_ptr<TMapSymbol>& Symbol() const { return symbol_; }
    void SetSymbol(std::shared_ptr<TMapSymbol> symbol) { symbol_ = std::move(symbol); }
    const std::shared_ptr<TValueMapRenderer>& Renderer() const { return renderer_; }
    void SetRenderer(std::shared_ptr<TValueMapRenderer> renderer) { renderer_ = std::move(renderer); }
    const std::shared_ptr<TLabelPlacer>& LabelPlacer() const { return labelPlacer_; }
    void SetLabelPlacer(std::shared_ptr<TLabelPlacer> placer) { labelPlacer_ = std::move(placer); }

    /// The features inside `view` (all features for an empty view) with the symbol each is drawn
    /// with: the renderer's symbol for its key when a renderer is set, else the layer symbol.
    /// Features the renderer leaves without a symbol are omitted.
    std::vector<TMapDrawFeature> DrawFeatures(const TMapRectangle& view = TMapRectangle()) const;
    /// Labels of the label placer for the features inside `view` (none without a placer); without
    /// AllowDuplicates a text is placed once, at its first feature.
    std::vector<TMapDrawLabel> DrawLabels(const TMapRectangle& view = TMapRectangle()) const;

  private:
    std::vector<std::int64_t> Collect(const std::string& expression, const TMapRectangle* filter) const;

    std::shared_ptr<TGdalSource> source_;
    std::string fileName_;
    std::string lastError_;
    std::shared_ptr<TMapSymbol> symbol_;
    std::shared_ptr<TValueMapRenderer> renderer_;
    std::shared_ptr<TLabelPlacer> labelPlacer_;
};

}  // namespace mivo
