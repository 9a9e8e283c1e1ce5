/*
 * Turns a map's draw list into Qt painting. Each layer contributes an optional image, then its
 * features, then its labels, all placed through the map's map-to-pixel conversion. Features are
 * sent by shape type to a polygon, line or marker painter, which turns the symbol's colour, style,
 * size and outline into pen and brush. Paint does both passes for each layer, while PaintShapes
 * and PaintLabels split them and each save and restore the painter.
 */
#include "map/widget/MapPainter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

namespace {

// Goes through map.FromMapPoint, so positions follow the map's current view and window size.
QPointF Pixel(const TMap& map, const TMapCoord& c) {
    const TMapCoord p = map.FromMapPoint(c);
    return {p.X, p.Y};
}

// Codes 2 to 7 map to Qt hatchings; any other code falls back to a dense dot pattern.
Qt::BrushStyle BrushStyleOf(int style) {
    switch (style) {
        case moSolidFill:
            return Qt::SolidPattern;
        case moTransparentFill:
            return Qt::NoBrush;
        case 2:
            return Qt::HorPattern;
        case 3:
            return Qt::VerPattern;
        case 4:
            return Qt::FDiagPattern;
        case 5:
            return Qt::BDiagPattern;
        case 6:
            return Qt::CrossPattern;
        case 7:
            return Qt::DiagCrossPattern;
        default:
            return Qt::Dense4Pattern;
    }
}

void PaintPolygon(QPainter& painter, const TMap& map, const TMapPolygon& polygon, const TMapSymbol& symbol) {
    QPainterPath path;
    // Odd-even filling makes a ring that lies inside another ring a hole.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : polygon.Parts()) {
        if (ring.empty())
            continue;
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(ring.size()));
        for (const auto& c : ring)
            poly << Pixel(map, c);
        path.addPolygon(poly);
        path.closeSubpath();
    }
    painter.setBrush(QBrush(ToQColor(symbol.Color()), BrushStyleOf(symbol.Style())));
    if (symbol.Outline()) {
        // Width 0 is Qt's cosmetic pen, one pixel wide at any transform.
        painter.setPen(QPen(ToQColor(symbol.OutlineColor()), 0));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawPath(path);
}

void PaintLine(QPainter& painter, const TMap& map, const TMapLine& line, const TMapSymbol& symbol) {
    painter.setBrush(Qt::NoBrush);
    // Size is the line width in pixels, at least 1; with no brush the polyline is never filled.
    painter.setPen(QPen(ToQColor(symbol.Color()), std::max(1, symbol.Size())));
    for (const auto& part : line.Parts()) {
        QPolygonF poly;
        for (const auto& c : part)
            poly << Pixel(map, c);
        painter.drawPolyline(poly);
    }
}

void PaintMarker(QPainter& painter, const QPointF& at, const TMapSymbol& symbol) {
    // Markers are at least 2 pixels, with the box centred on the point; for example, size 6 at
    // (10,10) spans 7..13.
    const double size = std::max(2, symbol.Size());
    const QRectF box(at.x() - size / 2, at.y() - size / 2, size, size);
    painter.setBrush(ToQColor(symbol.Color()));
    painter.setPen(symbol.Outline() ? QPen(ToQColor(symbol.OutlineColor()), 0) : QPen(Qt::NoPen));
    switch (symbol.Style()) {
        case moSquareMarker:
            painter.drawRect(box);
            break;
        case moTriangleMarker: {
            QPolygonF tri;
            tri << QPointF(at.x(), box.top()) << box.bottomRight() << box.bottomLeft();
            painter.drawPolygon(tri);
            break;
        }
        case moCrossMarker:
            // A cross has no area, so it is stroked with the fill colour and the outline setting
            // does not apply.
            painter.setPen(QPen(ToQColor(symbol.Color()), 1));
            painter.drawLine(QPointF(box.left(), at.y()), QPointF(box.right(), at.y()));
            painter.drawLine(QPointF(at.x(), box.top()), QPointF(at.x(), box.bottom()));
            break;
        default:
            painter.drawEllipse(box);
            break;
    }
}

}  // namespace

QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QImage ToQImage(const TMapImage& image) {
    // Returns a null image when a side is not positive or there are fewer pixels than width times
    // height.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() < static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        return {};
    QImage result(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y) {
        // Rows are copied one by one through scanLine. The source's 0xAARRGGBB layout matches
        // QRgb, so pixels copy unchanged.
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const std::uint32_t* source = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width;
        std::copy(source, source + image.Width, line);
    }
    return result;
}

void TMapPainter::Paint(QPainter& painter, const TMap& map) {
    painter.save();
    painter.fillRect(QRectF(0, 0, map.WindowWidth(), map.WindowHeight()), ToQColor(map.BackColor()));
    // Within one layer, the image lies under the features and the features lie under the labels.
    // Later layers cover earlier ones, labels included.
    for (const auto& layer : map.DrawList()) {
        if (layer.Image)
            PaintImage(painter, map, layer);
        for (const auto& feature : layer.Features)
            PaintFeature(painter, map, feature);
        for (const auto& label : layer.Labels)
            PaintLabel(painter, map, label);
    }
    painter.restore();
}

void TMapPainter::PaintShapes(QPainter& painter, const TMap& map) {
    painter.save();
    painter.fillRect(QRectF(0, 0, map.WindowWidth(), map.WindowHeight()), ToQColor(map.BackColor()));
    for (const auto& layer : map.DrawList()) {
        if (layer.Image)
            PaintImage(painter, map, layer);
        for (const auto& feature : layer.Features)
            PaintFeature(painter, map, feature);
    }
    painter.restore();
}

void TMapPainter::PaintLabels(QPainter& painter, const TMap& map) {
    painter.save();
    for (const auto& layer : map.DrawList())
        for (const auto& label : layer.Labels)
            PaintLabel(painter, map, label);
    painter.restore();
}

void TMapPainter::PaintFeature(QPainter& painter, const TMap& map, const TMapDrawFeature& feature) {
    // A feature without a shape or a symbol is skipped, and a shape that is not a polygon, line or
    // point draws nothing.
    if (!feature.Shape || !feature.Symbol)
        return;
    const TMapSymbol& symbol = *feature.Symbol;
    if (const auto* polygon = dynamic_cast<const TMapPolygon*>(feature.Shape.get())) {
        PaintPolygon(painter, map, *polygon, symbol);
    } else if (const auto* line = dynamic_cast<const TMapLine*>(feature.Shape.get())) {
        PaintLine(painter, map, *line, symbol);
    } else if (const auto* point = dynamic_cast<const TMapPoint*>(feature.Shape.get())) {
        PaintMarker(painter, Pixel(map, point->Coord()), symbol);
    }
}

void TMapPainter::PaintLabel(QPainter& painter, const TMap& map, const TMapDrawLabel& label) {
    if (!label.Symbol || label.Text.empty())
        return;
    const TMapTextSymbol& symbol = *label.Symbol;
    QFont font(QString::fromStdString(symbol.Font().Name));
    font.setBold(symbol.Font().Bold);
    font.setItalic(symbol.Font().Italic);
    if (symbol.Height() > 0.0) {
        // Heights in map units: the text grows with zoom.
        const double pixels = std::abs(Pixel(map, {0, 0}).y() - Pixel(map, {0, symbol.Height()}).y());
        // Labels under one pixel tall are not drawn at all.
        if (pixels < 1.0)
            return;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    } else {
        font.setPointSize(std::max(1, symbol.Font().Size));
    }
    const QString text = QString::fromStdString(label.Text);
    const QFontMetricsF metrics(font);
    QRectF box = metrics.boundingRect(text);
    const QPointF at = Pixel(map, label.Position);
    double x = at.x() - box.width() / 2;
    if (symbol.HorizontalAlignment() == moAlignLeft)
        x = at.x();
    else if (symbol.HorizontalAlignment() == moAlignRight)
        x = at.x() - box.width();
    // drawText takes a baseline, so the default centres the span from ascent to descent on the
    // anchor. Top moves the baseline down by the ascent, while bottom and baseline put it on the
    // anchor.
    double y = at.y() + (metrics.ascent() - metrics.descent()) / 2;
    if (symbol.VerticalAlignment() == moAlignTop)
        y = at.y() + metrics.ascent();
    else if (symbol.VerticalAlignment() == moAlignBottom || symbol.VerticalAlignment() == moAlignBaseline)
        y = at.y();
    painter.save();
    painter.setFont(font);
    // Rotates about the anchor so the anchor stays fixed. The angle is negated because Qt turns
    // clockwise in its y-down space.
    if (symbol.Rotation() != 0.0) {
        painter.translate(at);
        painter.rotate(-symbol.Rotation());
        painter.translate(-at);
    }
    if (label.DrawBackground) {
        // The white box pads the text by 2 pixels sideways and by 1 pixel above the ascent and
        // below the descent.
        painter.fillRect(QRectF(x - 2, y - metrics.ascent() - 1, box.width() + 4, metrics.height() + 2),
                         Qt::white);
    }
    // The symbol's own colour wins unless it is black; in that case the font colour is used.
    painter.setPen(ToQColor(symbol.Color() != clBlack ? symbol.Color() : symbol.Font().Color));
    painter.drawText(QPointF(x, y), text);
    painter.restore();
}

void TMapPainter::PaintImage(QPainter& painter, const TMap& map, const TMapDrawLayer& layer) {
    const QImage image = ToQImage(*layer.Image);
    if (image.isNull() || layer.ImageExtent.IsEmpty())
        return;
    // The two corners are mapped separately, so the image is stretched to whatever pixel rectangle
    // the extent covers.
    const QPointF topLeft = Pixel(map, {layer.ImageExtent.Left(), layer.ImageExtent.Top()});
    const QPointF bottomRight = Pixel(map, {layer.ImageExtent.Right(), layer.ImageExtent.Bottom()});
    painter.save();
    // Cells stay sharp squares: no smoothing between the picture's pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(topLeft, bottomRight), image);
    painter.restore();
}

}  // namespace mivo
