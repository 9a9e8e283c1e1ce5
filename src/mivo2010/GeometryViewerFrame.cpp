/*
 * Draws a geometry list over a map widget's layers, each polygon in its own colour, and zooms the
 * view to fit them. SetGeometries fills two parallel vectors, shapes_ and colors_, whose index i
 * is the i-th item of the collection. The after-layer-draw callback reads those vectors on every
 * repaint, so a colour change or a new list only needs a Refresh to show. Index-taking methods
 * ignore out-of-range indexes and empty slots.
 */
#include "mivo2010/GeometryViewerFrame.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/Geometry.h"
#include "map/MapColor.h"
#include "map/MapLayer.h"
#include "map/MapPolygon.h"
#include "map/MapShape.h"
#include "map/MapSymbol.h"
#include "map/widget/MapPainter.h"
#include "map/widget/MapWidget.h"

namespace mivo {

namespace {

// The colour every geometry gets from SetGeometries; a SetGeometryColor recolour lasts only until
// the next SetGeometries.
const QColor kGeometryColor(250, 165, 150);

}  // namespace

TGeometryViewerFrame::TGeometryViewerFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("GeometryViewerFrame");
    setMinimumSize(200, 150);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    map_ = new TMapWidget(this);
    map_->Map().SetBackColor(clWhite);
    layout->addWidget(map_);
    // Runs after the map has drawn its layers, so the geometries always lie on top of the region
    // layer.
    map_->SetAfterLayerDraw([this](QPainter& painter, const TMap& map) {
        for (size_t i = 0; i < shapes_.size(); ++i) {
            // An empty slot stands for an item without IGeometry; it keeps its index but draws
            // nothing.
            if (!shapes_[i])
                continue;
            // A new symbol per shape per paint carries that shape's current colour, converted from
            // its QColor components.
            auto symbol = std::make_shared<TMapSymbol>();
            symbol->SetColor(RGBToColor(colors_[i].red(), colors_[i].green(), colors_[i].blue()));
            TMapPainter::PaintFeature(painter, map, {shapes_[i], symbol});
        }
    });
}

void TGeometryViewerFrame::SetGeometries(const Ref<IIntfIndexedCollection>& geometries) {
    shapes_.clear();
    colors_.clear();
    if (geometries) {
        for (int i = geometries->First(); i <= geometries->Last(); ++i) {
            auto geometry = Supports<IGeometry>(geometries->GetItem(i));
            // A null is pushed rather than skipped so geometry indexes stay aligned with the
            // collection's order.
            shapes_.push_back(geometry ? geometry->GetShape() : nullptr);
            colors_.push_back(kGeometryColor);
        }
    }
    ZoomToAll();
}

void TGeometryViewerFrame::ClearLayers() {
    map_->Map().ClearLayers();
    map_->Refresh();
}

void TGeometryViewerFrame::AddLayer(const std::shared_ptr<TMapLayer>& layer) {
    if (!layer)
        return;
    map_->Map().AddLayer(layer);
    map_->Refresh();
}

int TGeometryViewerFrame::LayerCount() const {
    return map_->Map().LayerCount();
}

TMapRectangle TGeometryViewerFrame::Extent() const {
    return map_->Extent();
}

void TGeometryViewerFrame::ZoomToAll() {
    // Builds the union of the extents of the non-empty shapes, taking the first one's extent as
    // the start. If every slot is empty, the view keeps its extent but is still redrawn.
    TMapRectangle extent;
    bool first = true;
    for (const auto& shape : shapes_) {
        if (!shape)
            continue;
        if (first)
            extent = shape->Extent();
        else
            extent.Union(shape->Extent());
        first = false;
    }
    if (!first)
        map_->SetExtent(extent);
    map_->Refresh();
}

void TGeometryViewerFrame::ZoomToGeometry(int index, double factor) {
    // Empty slots are skipped too, since they have no extent to zoom to.
    if (index < 0 || index >= GeometryCount() || !shapes_[index])
        return;
    auto extent = shapes_[index]->Extent();
    extent.ScaleRectangle(factor);
    map_->SetExtent(extent);
}

void TGeometryViewerFrame::SetGeometryColor(int index, const QColor& color) {
    if (index < 0 || index >= GeometryCount())
        return;
    colors_[index] = color;
    map_->Refresh();
}

QColor TGeometryViewerFrame::GeometryColor(int index) const {
    return index >= 0 && index < GeometryCount() ? colors_[index] : QColor();
}

void TGeometryViewerFrame::FlashGeometry(int index) {
    if (index < 0 || index >= GeometryCount() || !shapes_[index])
        return;
    map_->FlashShape(shapes_[index], clBlack, 1, 60);
}

}  // namespace mivo
