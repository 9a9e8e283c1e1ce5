#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QColor>
#include <QWidget>

#include "core/framework/Interface.h"
#include "map/MapRectangle.h"

class QPainter;

namespace mivo {

class IIntfIndexedCollection;
class TMapShape;

/// A small map of area outlines: every polygon of the geometry list drawn in red 250, green 165,
/// blue 150 on white, the view zoomed to all of them. Single geometries can be recoloured,
/// flashed and zoomed to (the calculation screen follows its regions with it).
class TGeometryViewerFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TGeometryViewerFrame(QWidget* parent = nullptr);

    /// Shows these geometries (IGeometry items); none clears the map.
    void SetGeometries(const Ref<IIntfIndexedCollection>& geometries);
    int GeometryCount() const { return static_cast<int>(shapes_.size()); }
    /// Zooms to the extent of geometry `index` (0-based) scaled by `factor`.
    void ZoomToGeometry(int index, double factor);
    void ZoomToAll();
    void SetGeometryColor(int index, const QColor& color);
    QColor GeometryColor(int index) const;
    /// Draws the geometry once in a signal colour, then as before.
    void FlashGeometry(int index);
    const TMapRectangle& Extent() const { return extent_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintShape(QPainter& painter, const TMapShape& shape, const QColor& color) const;

    std::vector<std::shared_ptr<TMapShape>> shapes_;
    std::vector<QColor> colors_;
    TMapRectangle extent_;
    int flashing_ = -1;
};

}  // namespace mivo
