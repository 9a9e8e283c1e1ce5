#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "map/Map.h"
#include "map/MapCoord.h"
#include "map/MapRectangle.h"
#include "map/MapShape.h"
#include "map/MapSymbol.h"

namespace mivo {

/// A window onto a map (TMap of mivo_map): it paints the map's layers, and turns mouse work into
/// map operations according to the current tool: panning by dragging, zooming in or out around a
/// click (or into a dragged rectangle), or tracking a rectangle for the program to use. The map
/// itself decides what is drawn; this widget only paints and converts.
class TMapWidget : public QWidget {
    Q_OBJECT
  public:
    /// What a left mouse drag or click does.
    enum class TTool { None, Pan, ZoomIn, ZoomOut, TrackRectangle };
    /// Called after the layers (and overlays) are painted, with the painter of the window or of the
    /// image being rendered, and the map with the scale of that painting.
    using TAfterLayerDraw = std::function<void(QPainter& painter, const TMap& map)>;

    explicit TMapWidget(QWidget* parent = nullptr);

    TMap& Map() {
        SyncWindowSize();
        return map_;
    }
    const TMap& Map() const {
        SyncWindowSize();
        return map_;
    }

    TTool Tool() const { return tool_; }
    void SetTool(TTool tool);

    /// The extent shown (widened to the window's proportions).
    TMapRectangle Extent() const { return Map().Extent(); }
    void SetExtent(const TMapRectangle& extent);
    /// Shows the full extent of all layers.
    void ZoomToFullExtent();
    /// Scales the extent around its centre: above 1 zooms out, below 1 zooms in.
    void ZoomBy(double factor);
    /// Scales the extent around a window point, which keeps its place on the screen.
    void ZoomAt(const QPointF& pixel, double factor);
    /// How a click of the zoom tools scales the extent (default 0.5 in, 2 out, keeping the clicked
    /// point in place); with `centreOnPoint` the scaled extent is centred on the clicked point.
    void SetClickZoom(double inFactor, double outFactor, bool centreOnPoint);
    /// Moves the extent by a window offset in pixels.
    void PanBy(double dxPixels, double dyPixels);

    /// Window pixel to map units and back (for this window's size).
    TMapCoord ToMapPoint(const QPointF& pixel) const;
    QPointF FromMapPoint(const TMapCoord& point) const;

    /// Shows a shape in a highlight colour a few times (off and on every `intervalMs`).
    void FlashShape(std::shared_ptr<TMapShape> shape, TColor color = clRed, int times = 3,
                    int intervalMs = 150);
    /// Whether a flash is running and the shape is drawn at this moment.
    bool FlashShown() const { return flashOn_; }

    /// The hook draws over the shapes of every layer and under their labels.
    void SetAfterLayerDraw(TAfterLayerDraw hook) { afterLayerDraw_ = std::move(hook); }

    /// The current extent rendered into an image of `size` (background, layers, overlays, the
    /// after-draw hook), independent of the window's own size.
    QImage RenderImage(const QSize& size) const;
    /// The same into a painter, within `target`.
    void Render(QPainter& painter, const QRect& target) const;

    /// Repaints after the program changed layers or renderers.
    void Refresh() { update(); }

  signals:
    /// Mouse pressed on the map (map units) with its button and modifiers.
    void MapMouseDown(double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MapMouseMove(double x, double y);
    /// A rectangle was tracked with TTool::TrackRectangle (map units).
    void RectangleTracked(const mivo::TMapRectangle& rectangle);
    /// The extent changed by zoom or pan.
    void ExtentChanged();
    /// After the layers are painted on the window (the hook of SetAfterLayerDraw runs first).
    void AfterLayersDrawn(QPainter* painter);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void PaintMap(QPainter& painter, const TMap& map) const;
    /// The map converts for the widget's current size, also before the widget is first shown.
    void SyncWindowSize() const;
    void FlashStep();

    mutable TMap map_;
    TTool tool_ = TTool::None;
    TAfterLayerDraw afterLayerDraw_;
    bool dragging_ = false;
    QPointF dragStart_;
    QPointF dragNow_;
    std::shared_ptr<TMapShape> flashShape_;
    std::shared_ptr<TMapSymbol> flashSymbol_;
    QTimer flashTimer_;
    int flashStepsLeft_ = 0;
    bool flashOn_ = false;
    double clickZoomIn_ = 0.5;
    double clickZoomOut_ = 2.0;
    bool clickZoomCentres_ = false;
    void ClickZoom(const QPointF& pixel, double factor);
};

}  // namespace mivo
