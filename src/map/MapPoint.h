/*
 * Declares a point shape holding one x, y pair, which a default point sets to 0, 0.
 */
#pragma once

#include "map/MapShape.h"

namespace mivo {

/// A point shape.
class TMapPoint : public TMapShape {
  public:
    TMapPoint() = default;
    TMapPoint(double x, double y) : x_(x), y_(y) {}
    explicit TMapPoint(const TMapCoord& c) : x_(c.X), y_(c.Y) {}

    double X() const { return x_; }
    double Y() const { return y_; }
    void SetX(double v) { x_ = v; }
    void SetY(double v) { y_ = v; }
    TMapCoord Coord() const { return {x_, y_}; }

    int ShapeType() const override { return moShapeTypePoint; }
    // A point's extent is a rectangle of zero width and height at the point.
    TMapRectangle Extent() const override { return TMapRectangle(x_, y_, x_, y_); }
    std::shared_ptr<TMapShape> CloneShape() const override { return std::make_shared<TMapPoint>(*this); }

  private:
    double x_ = 0.0;
    double y_ = 0.0;
};

}  // namespace mivo
