#pragma once

#include <vector>

#include "map/MapShape.h"

namespace mivo {

/// A polygon shape: one or more rings (outer rings and holes alike); a point is inside when it lies
/// inside an odd number of rings, so holes and multi-part areas need no orientation rules.
class TMapPolygon : public TMapShape {
  public:
    TMapPolygon() = default;
    explicit TMapPolygon(std::vector<TMapRing> parts) : parts_(std::move(parts)) {}
    /// The rectangle as a polygon of one ring.
    static TMapPolygon FromRectangle(const TMapRectangle& rect);

    const std::vector<TMapRing>& Parts() const { return parts_; }
    /// Appends a ring; a closing vertex equal to the first is dropped.
    void AddPart(TMapRing ring);
    bool IsEmpty() const { return parts_.empty(); }

    /// Inside or on the boundary.
    bool ContainsPoint(const TMapCoord& point) const;
    /// Area enclosed (holes subtracted when they lie in an outer ring).
    double Area() const;

    int ShapeType() const override { return moShapeTypePolygon; }
    TMapRectangle Extent() const override;
    std::shared_ptr<TMapShape> CloneShape() const override { return std::make_shared<TMapPolygon>(*this); }

  private:
    std::vector<TMapRing> parts_;
};

}  // namespace mivo
