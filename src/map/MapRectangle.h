#pragma once

#include "map/MapCoord.h"

namespace mivo {

/// An axis-parallel rectangle in map units. Top is the larger y (north up), so Height is
/// Top - Bottom. The first two edges are Left and Top.
class TMapRectangle {
  public:
    TMapRectangle() = default;
    TMapRectangle(double left, double top, double right, double bottom);
    /// The rectangle spanned by two corners, in any order.
    static TMapRectangle FromCorners(const TMapCoord& a, const TMapCoord& b);

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Right() const { return right_; }
    double Bottom() const { return bottom_; }
    void SetLeft(double v) { left_ = v; }
    void SetTop(double v) { top_ = v; }
    void SetRight(double v) { right_ = v; }
    void SetBottom(double v) { bottom_ = v; }

    double Width() const { return right_ - left_; }
    double Height() const { return top_ - bottom_; }
    TMapCoord Center() const { return {(left_ + right_) / 2.0, (top_ + bottom_) / 2.0}; }
    /// No area and no position: the rectangle of an empty layer.
    bool IsEmpty() const { return empty_; }

    /// Scales width and height by `factor` around the centre (1.25 zooms out, 0.75 zooms in).
    void ScaleRectangle(double factor);
    /// Moves the rectangle so that its centre is `center`, keeping its size.
    void CenterAt(const TMapCoord& center);
    /// Grows to cover `other` as well; an empty side takes the other's edges.
    void Union(const TMapRectangle& other);
    bool Intersects(const TMapRectangle& other) const;
    /// The point lies inside or on an edge.
    bool Contains(const TMapCoord& point) const;
    bool Contains(const TMapRectangle& other) const;
    /// The four corners, counter-clockwise from the bottom left.
    TMapRing Corners() const;

    friend bool operator==(const TMapRectangle&, const TMapRectangle&) = default;

  private:
    double left_ = 0.0;
    double top_ = 0.0;
    double right_ = 0.0;
    double bottom_ = 0.0;
    bool empty_ = true;
};

}  // namespace mivo
