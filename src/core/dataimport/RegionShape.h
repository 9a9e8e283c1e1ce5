#pragma once

#include <vector>

namespace mivo {

/// An axis-parallel rectangle in map metres.
struct TMapBox {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

    bool Overlaps(const TMapBox& other) const {
        return MinX < other.MaxX && other.MinX < MaxX && MinY < other.MaxY && other.MinY < MaxY;
    }
};

/// The outline of one region as plain rings in map metres, for measuring how much of it lies in a
/// rectangle such as a grid cell. Rings of exteriors add, rings of holes subtract, whatever their
/// drawing direction.
class TRegionShape {
  public:
    struct TPoint {
        double X, Y;
    };

    /// Adds one ring (closed or not); `hole` marks the inner ring of a polygon.
    void AddRing(std::vector<TPoint> points, bool hole);

    const TMapBox& Bounds() const { return bounds_; }
    double Area_m2() const;
    /// The area of the region inside the box. Exact for any polygon: each ring is clipped to the box
    /// (Sutherland-Hodgman) and its signed area taken, so the seams the clipping leaves on the box
    /// edges cancel out.
    double AreaInside(const TMapBox& box) const;
    /// The part of the region inside a horizontal band, as a shape of its own: measuring many boxes
    /// of one band against the band's shape touches only the band's vertices.
    TRegionShape Band(double minY, double maxY) const;

  private:
    struct TRing {
        std::vector<TPoint> Points;  ///< without the repeated first point
        TMapBox Bounds;
        double Sign = 1;  ///< +1 or -1: turns the ring's signed area into its contribution
    };
    void Keep(TRing ring);

    std::vector<TRing> rings_;
    TMapBox bounds_;
    bool empty_ = true;
};

}  // namespace mivo
