#include "mivo2010/GeometryViewerFrame.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/Geometry.h"
#include "map/MapPolygon.h"
#include "map/MapShape.h"

namespace mivo {

namespace {

const QColor kGeometryColor(250, 165, 150);

}  // namespace

TGeometryViewerFrame::TGeometryViewerFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("GeometryViewerFrame");
    setMinimumSize(200, 150);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TGeometryViewerFrame::SetGeometries(const Ref<IIntfIndexedCollection>& geometries) {
    shapes_.clear();
    colors_.clear();
    if (geometries) {
        for (int i = geometries->First(); i <= geometries->Last(); ++i) {
            auto geometry = Supports<IGeometry>(geometries->GetItem(i));
            shapes_.push_back(geometry ? geometry->GetShape() : nullptr);
            colors_.push_back(kGeometryColor);
        }
    }
    ZoomToAll();
}

void TGeometryViewerFrame::ZoomToAll() {
    extent_ = TMapRectangle();
    bool first = true;
    for (const auto& shape : shapes_) {
        if (!shape)
            continue;
        if (first)
            extent_ = shape->Extent();
        else
            extent_.Union(shape->Extent());
        first = false;
    }
    update();
}

void TGeometryViewerFrame::ZoomToGeometry(int index, double factor) {
    if (index < 0 || index >= GeometryCount() || !shapes_[index])
        return;
    extent_ = shapes_[index]->Extent();
    extent_.ScaleRectangle(factor);
    update();
}

void TGeometryViewerFrame::SetGeometryColor(int index, const QColor& color) {
    if (index < 0 || index >= GeometryCount())
        return;
    colors_[index] = color;
    update();
}

QColor TGeometryViewerFrame::GeometryColor(int index) const {
    return index >= 0 && index < GeometryCount() ? colors_[index] : QColor();
}

void TGeometryViewerFrame::FlashGeometry(int index) {
    if (index < 0 || index >= GeometryCount())
        return;
    flashing_ = index;
    repaint();
    QThread::msleep(60);
    flashing_ = -1;
    repaint();
}

void TGeometryViewerFrame::PaintShape(QPainter& painter, const TMapShape& shape, const QColor& color) const {
    auto* polygon = dynamic_cast<const TMapPolygon*>(&shape);
    if (!polygon || extent_.IsEmpty() || extent_.Width() <= 0 || extent_.Height() <= 0)
        return;
    const double scale = std::min(width() / extent_.Width(), height() / extent_.Height());
    const double offsetX = (width() - extent_.Width() * scale) / 2.0;
    const double offsetY = (height() - extent_.Height() * scale) / 2.0;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : polygon->Parts()) {
        if (ring.empty())
            continue;
        auto toPixel = [&](const TMapCoord& c) {
            return QPointF(offsetX + (c.X - extent_.Left()) * scale, offsetY + (extent_.Top() - c.Y) * scale);
        };
        path.moveTo(toPixel(ring.front()));
        for (size_t k = 1; k < ring.size(); ++k)
            path.lineTo(toPixel(ring[k]));
        path.closeSubpath();
    }
    painter.setPen(QPen(QColor(96, 96, 96), 0));
    painter.setBrush(color);
    painter.drawPath(path);
}

void TGeometryViewerFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    for (int i = 0; i < GeometryCount(); ++i)
        if (shapes_[i])
            PaintShape(painter, *shapes_[i], i == flashing_ ? QColor(Qt::black) : colors_[i]);
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace mivo
