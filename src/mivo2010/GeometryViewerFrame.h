#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QWidget>

#include "core/framework/Interface.h"
#include "map/MapRectangle.h"

namespace mivo {

class IIntfIndexedCollection;
class TMapLayer;
class TMapShape;
class TMapWidget;

/// A small map of area outlines: map layers (the calculation screen adds the region layer) with
/// every polygon of the geometry list drawn over them in red 250, green 165, blue 150, the view
/// zoomed to all of them. Single geometries can be recoloured, flashed and zoomed to.
class TGeometryViewerFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TGeometryViewerFrame(QWidget* parent = nullptr);

    /// Shows these geometries (IGeometry items); none clears them.
    void SetGeometries(const Ref<IIntfIndexedCollection>& geometries);
    int GeometryCount() const { return static_cast<int>(shapes_.size()); }
    void ClearLayers();
    void AddLayer(const std::shared_ptr<TMapLayer>& layer);
    int LayerCount() const;
    /// Zooms to the extent of geometry `index` (0-based) scaled by `factor`.
    void ZoomToGeometry(int index, double factor);
    void ZoomToAll();
    void SetGeometryColor(int index, const QColor& color);
    QColor GeometryColor(int index) const;
    /// Shows the geometry once in a signal colour.
    void FlashGeometry(int index);
    TMapRectangle Extent() const;
    TMapWidget* MapWidget() const { return map_; }

  private:
    TMapWidget* map_;
    std::vector<std::shared_ptr<TMapShape>> shapes_;
    std::vector<QColor> colors_;
};

}  // namespace mivo
