#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "map/Map.h"
#include "map/MapDrawing.h"

class QPainter;

namespace mivo {

/// The painting colour of a map colour (system colours resolved).
QColor ToQColor(TColor color);
/// A map picture (0xAARRGGBB pixels, top row first) as a Qt image.
QImage ToQImage(const TMapImage& image);

/// Paints what a map shows, bottom layer first, into a painter: the background, every feature with
/// its symbol, the image layers placed by their world files, labels, then the overlays. The map's
/// window size decides the scale, so callers set it to the size they paint.
class TMapPainter {
  public:
    /// Paints `map` at the painter's origin into a rectangle of the map's window size.
    static void Paint(QPainter& painter, const TMap& map);
    /// Paint in two steps, so that something drawn between them (a selection) lies under the
    /// labels: first the background, images and shapes of every layer, then every layer's labels.
    static void PaintShapes(QPainter& painter, const TMap& map);
    static void PaintLabels(QPainter& painter, const TMap& map);
    /// Paints one feature (used for overlays and flashing) with the map's current scale.
    static void PaintFeature(QPainter& painter, const TMap& map, const TMapDrawFeature& feature);

  private:
    static void PaintLabel(QPainter& painter, const TMap& map, const TMapDrawLabel& label);
    static void PaintImage(QPainter& painter, const TMap& map, const TMapDrawLayer& layer);
};

}  // namespace mivo
