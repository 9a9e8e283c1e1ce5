#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/MapColor.h"
#include "map/MapDrawing.h"
#include "map/MapLayerBase.h"
#include "map/MapRectangle.h"

namespace mivo {

/// The map without its window: its layers (index 0 is drawn first, so the last added lies on top),
/// the extent shown, the background colour, and the conversion between window pixels and map
/// units for a window of the given size. A widget paints DrawList() and forwards mouse positions
/// through ToMapPoint.
class TMap {
  public:
    /// Appends a layer on top. The first layer added to a map without an extent sets the extent
    /// to the full extent.
    void AddLayer(std::shared_ptr<TMapLayerBase> layer);
    /// Raises EMapError for an index out of range.
    void RemoveLayer(int index);
    void ClearLayers();
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const std::shared_ptr<TMapLayerBase>& Layer(int index) const;
    /// The first layer of that name (ignoring letter case), or empty.
    std::shared_ptr<TMapLayerBase> FindLayer(const std::string& name) const;

    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor v) { backColor_ = v; }

    /// The extent asked for (SetExtent), widened to the window's proportions when a window size is
    /// known, so what Extent() returns is what the window shows.
    TMapRectangle Extent() const;
    void SetExtent(const TMapRectangle& extent) { extent_ = extent; }
    /// Union of the extents of all valid layers.
    TMapRectangle FullExtent() const;
    void CenterAt(const TMapCoord& point);
    /// Moves the extent by a window offset in pixels (a pan by dragging).
    void Pan(double dxPixels, double dyPixels);

    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowWidth_; }
    int WindowHeight() const { return windowHeight_; }
    /// Window pixel (from the top left) to map units and back; identity without a window size.
    TMapCoord ToMapPoint(double x, double y) const;
    TMapCoord FromMapPoint(const TMapCoord& point) const;

    /// Shapes drawn over all layers (picked areas, outlines of a selection), in the order added.
    void AddOverlay(std::shared_ptr<TMapShape> shape, std::shared_ptr<const TMapSymbol> symbol);
    void ClearOverlays() { overlays_.clear(); }
    const std::vector<TMapDrawFeature>& Overlays() const { return overlays_; }

    /// What to paint, bottom layer first: every visible, valid layer with its features, labels or
    /// image, clipped to the extent shown; then, when there are overlays, one last entry named
    /// "overlay" holding them.
    std::vector<TMapDrawLayer> DrawList() const;

  private:
    std::vector<std::shared_ptr<TMapLayerBase>> layers_;
    std::vector<TMapDrawFeature> overlays_;
    TMapRectangle extent_;
    TColor backColor_ = clWhite;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

}  // namespace mivo
