/*
 * Keeps a TMap whose window size is matched to the widget's size before each conversion or paint,
 * and turns mouse input into extent changes on that map according to the current tool. Zoom and
 * pan paths end in SetExtent or PanBy, which repaint and emit ExtentChanged. A window paint draws
 * the shapes, the after-draw hook, the labels, the AfterLayersDrawn signal, the flashing shape and
 * the drag rectangle, in that order. Render and RenderImage repeat only the map part, on a copy of
 * the map sized to another target.
 */
#include "map/widget/MapWidget.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "map/widget/MapPainter.h"

namespace mivo {

TMapWidget::TMapWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Width and height can still be 0 before layout, so the size is clamped to at least 1 pixel.
    map_.SetWindowSize(std::max(1, width()), std::max(1, height()));
    connect(&flashTimer_, &QTimer::timeout, this, &TMapWidget::FlashStep);
}

// Declared const so const conversions can call it; this works because map_ is mutable. The map is
// only updated when the size really differs.
void TMapWidget::SyncWindowSize() const {
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    if (map_.WindowWidth() != w || map_.WindowHeight() != h)
        map_.SetWindowSize(w, h);
}

void TMapWidget::SetTool(TTool tool) {
    tool_ = tool;
    switch (tool) {
        case TTool::Pan:
            setCursor(Qt::OpenHandCursor);
            break;
        case TTool::ZoomIn:
        case TTool::ZoomOut:
        case TTool::TrackRectangle:
            setCursor(Qt::CrossCursor);
            break;
        default:
            unsetCursor();
            break;
    }
}

void TMapWidget::SetExtent(const TMapRectangle& extent) {
    SyncWindowSize();
    map_.SetExtent(extent);
    update();
    emit ExtentChanged();
}

void TMapWidget::ZoomToFullExtent() {
    SetExtent(map_.FullExtent());
}

// An empty extent or a non-positive factor is ignored. Otherwise the extent is scaled about its
// own centre.
void TMapWidget::ZoomBy(double factor) {
    SyncWindowSize();
    TMapRectangle extent = map_.Extent();
    if (extent.IsEmpty() || factor <= 0)
        return;
    extent.ScaleRectangle(factor);
    SetExtent(extent);
}

void TMapWidget::SetClickZoom(double inFactor, double outFactor, bool centreOnPoint) {
    clickZoomIn_ = inFactor;
    clickZoomOut_ = outFactor;
    clickZoomCentres_ = centreOnPoint;
}

// The clicked point is converted before the extent changes. The extent is scaled about its centre
// and then moved so its centre is that point. With centring off, ZoomAt keeps the point at its
// pixel instead.
void TMapWidget::ClickZoom(const QPointF& pixel, double factor) {
    if (!clickZoomCentres_) {
        ZoomAt(pixel, factor);
        return;
    }
    SyncWindowSize();
    const TMapCoord point = ToMapPoint(pixel);
    TMapRectangle extent = map_.Extent();
    if (extent.IsEmpty() || factor <= 0)
        return;
    extent.ScaleRectangle(factor);
    extent.CenterAt(point);
    SetExtent(extent);
}

void TMapWidget::ZoomAt(const QPointF& pixel, double factor) {
    SyncWindowSize();
    TMapRectangle extent = map_.Extent();
    if (extent.IsEmpty() || factor <= 0)
        return;
    const TMapCoord fixed = ToMapPoint(pixel);
    // Each edge keeps its distance ratio to the fixed point. For example, with left 0, right 100,
    // X 25 and factor 0.5, this gives left 12.5 and right 62.5, so the point stays a quarter of
    // the way across.
    const double left = fixed.X - (fixed.X - extent.Left()) * factor;
    const double right = fixed.X + (extent.Right() - fixed.X) * factor;
    const double top = fixed.Y + (extent.Top() - fixed.Y) * factor;
    const double bottom = fixed.Y - (fixed.Y - extent.Bottom()) * factor;
    SetExtent(TMapRectangle(left, top, right, bottom));
}

void TMapWidget::PanBy(double dxPixels, double dyPixels) {
    SyncWindowSize();
    map_.Pan(dxPixels, dyPixels);
    update();
    emit ExtentChanged();
}

TMapCoord TMapWidget::ToMapPoint(const QPointF& pixel) const {
    SyncWindowSize();
    return map_.ToMapPoint(pixel.x(), pixel.y());
}

QPointF TMapWidget::FromMapPoint(const TMapCoord& point) const {
    SyncWindowSize();
    const TMapCoord p = map_.FromMapPoint(point);
    return {p.X, p.Y};
}

// Polygons get a fill symbol, lines a line symbol and anything else a point symbol. Points are
// sized 10 and the others 3. Each on or off phase is one timer step, which is why there are
// times*2 steps. The interval is clamped to at least 1 ms.
void TMapWidget::FlashShape(std::shared_ptr<TMapShape> shape, TColor color, int times, int intervalMs) {
    if (!shape || times <= 0)
        return;
    flashShape_ = std::move(shape);
    flashSymbol_ =
        std::make_shared<TMapSymbol>(flashShape_->ShapeType() == moShapeTypePolygon ? moFillSymbol
                                     : flashShape_->ShapeType() == moShapeTypeLine  ? moLineSymbol
                                                                                    : moPointSymbol);
    flashSymbol_->SetColor(color);
    flashSymbol_->SetSize(flashSymbol_->SymbolType() == moPointSymbol ? 10 : 3);
    flashStepsLeft_ = times * 2;
    flashOn_ = true;
    flashTimer_.start(std::max(1, intervalMs));
    update();
}

void TMapWidget::FlashStep() {
    --flashStepsLeft_;
    // Trace for times = 3: 6 is on, 5 off, 4 on, 3 off, 2 on, 1 off, and at 0 the timer stops. The
    // shape is shown three times.
    flashOn_ = flashStepsLeft_ > 0 && flashStepsLeft_ % 2 == 0;
    if (flashStepsLeft_ <= 0) {
        flashTimer_.stop();
        flashShape_.reset();
        flashOn_ = false;
    }
    update();
}

void TMapWidget::PaintMap(QPainter& painter, const TMap& map) const {
    // Without a hook, the shapes and labels are painted in a single call.
    if (!afterLayerDraw_) {
        TMapPainter::Paint(painter, map);
        return;
    }
    // What the hook draws (a selection fill) goes over the shapes but under the labels, so the
    // names of picked areas stay readable.
    TMapPainter::PaintShapes(painter, map);
    // Saving and restoring the painter keeps any pen, brush or transform the hook sets from
    // changing how the labels are drawn.
    painter.save();
    afterLayerDraw_(painter, map);
    painter.restore();
    TMapPainter::PaintLabels(painter, map);
}

QImage TMapWidget::RenderImage(const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    // Render paints only the map content, so the image gets the map's back colour first.
    image.fill(ToQColor(map_.BackColor()));
    QPainter painter(&image);
    Render(painter, QRect(QPoint(0, 0), size));
    return image;
}

void TMapWidget::Render(QPainter& painter, const QRect& target) const {
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // A copy of the map with the target's size: the scale follows the picture, not the window.
    TMap map = map_;
    map.SetWindowSize(target.width(), target.height());
    // Translating makes the copy draw from the target's corner, and the clip keeps it inside the
    // target. Save and restore return the caller's painter unchanged.
    painter.save();
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    PaintMap(painter, map);
    painter.restore();
}

void TMapWidget::paintEvent(QPaintEvent*) {
    SyncWindowSize();
    QPainter painter(this);
    PaintMap(painter, map_);
    // Only window paints emit this signal, so anything its slots draw never appears in Render or
    // RenderImage output.
    emit AfterLayersDrawn(&painter);
    if (flashShape_ && flashOn_)
        TMapPainter::PaintFeature(painter, map_, {flashShape_, flashSymbol_});
    // A dashed rubber band is drawn only for TrackRectangle and ZoomIn. Pan and ZoomOut drags show
    // nothing.
    if (dragging_ && (tool_ == TTool::TrackRectangle || tool_ == TTool::ZoomIn)) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(dragStart_, dragNow_).normalized());
    }
}

void TMapWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    map_.SetWindowSize(std::max(1, width()), std::max(1, height()));
}

void TMapWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const TMapCoord at = ToMapPoint(pos);
    // The signal goes out before the tool is read. A slot that switches the tool here makes this
    // same press start a drag with the new tool. Non-left buttons only emit.
    emit MapMouseDown(at.X, at.Y, event->button(), event->modifiers());
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = tool_ != TTool::None;
    dragStart_ = dragNow_ = pos;
    if (tool_ == TTool::Pan)
        setCursor(Qt::ClosedHandCursor);
}

void TMapWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const TMapCoord at = ToMapPoint(pos);
    emit MapMouseMove(at.X, at.Y);
    if (!dragging_)
        return;
    if (tool_ == TTool::Pan) {
        // The delta is measured from the last move, not from the drag start, because each earlier
        // move has already panned.
        const QPointF delta = pos - dragNow_;
        dragNow_ = pos;
        PanBy(delta.x(), delta.y());
        return;
    }
    dragNow_ = pos;
    update();
}

void TMapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    const QPointF pos = event->position();
    const QRectF pixels = QRectF(dragStart_, pos).normalized();
    // A drag under 3 pixels in both directions counts as a click. For example, a 2×2 drag zooms by
    // the click factor.
    const bool clicked = pixels.width() < 3 && pixels.height() < 3;
    switch (tool_) {
        case TTool::Pan:
            setCursor(Qt::OpenHandCursor);
            break;
        case TTool::ZoomIn:
            if (clicked) {
                ClickZoom(pos, clickZoomIn_);
            } else {
                SetExtent(TMapRectangle::FromCorners(ToMapPoint(pixels.topLeft()),
                                                     ToMapPoint(pixels.bottomRight())));
            }
            break;
        case TTool::ZoomOut:
            // Zoom out always uses the click factor, whatever the size of the drag.
            ClickZoom(pos, clickZoomOut_);
            break;
        case TTool::TrackRectangle:
            update();
            emit RectangleTracked(
                TMapRectangle::FromCorners(ToMapPoint(pixels.topLeft()), ToMapPoint(pixels.bottomRight())));
            break;
        default:
            break;
    }
}

void TMapWidget::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units, and deltas below a notch are ignored. Two notches forward give 0.8²
    // = 0.64 (zoom in); one notch back gives 1.25 (zoom out).
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    ZoomAt(event->position(), std::pow(0.8, steps));
}

}  // namespace mivo
