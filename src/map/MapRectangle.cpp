/*
 * Geometry on axis-parallel map rectangles whose top is the larger y. Construction puts the edges
 * in order, ScaleRectangle and CenterAt move the edges around the centre, and Union, Intersects
 * and Contains combine or compare rectangles. Union skips an empty rectangle on either side, and
 * an empty rectangle never intersects or contains anything. Default construction gives an empty
 * rectangle, while the four-edge constructor always gives a non-empty one.
 */
#include "map/MapRectangle.h"

#include <algorithm>

namespace mivo {

// Swaps each pair so that left <= right and top >= bottom: (5, 0, 1, 3) gives left 1, top 3, right
// 5 and bottom 0.
TMapRectangle::TMapRectangle(double left, double top, double right, double bottom)
    : left_(std::min(left, right)),
      top_(std::max(top, bottom)),
      right_(std::max(left, right)),
      bottom_(std::min(top, bottom)),
      empty_(false) {}

TMapRectangle TMapRectangle::FromCorners(const TMapCoord& a, const TMapCoord& b) {
    return TMapRectangle(std::min(a.X, b.X), std::max(a.Y, b.Y), std::max(a.X, b.X), std::min(a.Y, b.Y));
}

void TMapRectangle::ScaleRectangle(double factor) {
    const TMapCoord c = Center();
    // A factor of 2 on a 10 by 4 rectangle centred at (0,0) gives x edges -10..10 and y edges
    // -4..4.
    const double halfWidth = Width() * factor / 2.0;
    const double halfHeight = Height() * factor / 2.0;
    left_ = c.X - halfWidth;
    right_ = c.X + halfWidth;
    bottom_ = c.Y - halfHeight;
    top_ = c.Y + halfHeight;
}

void TMapRectangle::CenterAt(const TMapCoord& center) {
    const double halfWidth = Width() / 2.0;
    const double halfHeight = Height() / 2.0;
    left_ = center.X - halfWidth;
    right_ = center.X + halfWidth;
    bottom_ = center.Y - halfHeight;
    top_ = center.Y + halfHeight;
}

void TMapRectangle::Union(const TMapRectangle& other) {
    if (other.empty_)
        return;
    if (empty_) {
        *this = other;
        return;
    }
    left_ = std::min(left_, other.left_);
    right_ = std::max(right_, other.right_);
    bottom_ = std::min(bottom_, other.bottom_);
    top_ = std::max(top_, other.top_);
}

bool TMapRectangle::Intersects(const TMapRectangle& other) const {
    if (empty_ || other.empty_)
        return false;
    return left_ <= other.right_ && other.left_ <= right_ && bottom_ <= other.top_ && other.bottom_ <= top_;
}

bool TMapRectangle::Contains(const TMapCoord& point) const {
    return !empty_ && point.X >= left_ && point.X <= right_ && point.Y >= bottom_ && point.Y <= top_;
}

bool TMapRectangle::Contains(const TMapRectangle& other) const {
    return !empty_ && !other.empty_ && other.left_ >= left_ && other.right_ <= right_ &&
           other.bottom_ >= bottom_ && other.top_ <= top_;
}

TMapRing TMapRectangle::Corners() const {
    return {{left_, bottom_}, {right_, bottom_}, {right_, top_}, {left_, top_}};
}

}  // namespace mivo
