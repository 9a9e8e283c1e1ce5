/*
 * Implements polygon geometry on rings stored without a closing vertex: an even-odd ray test
 * decides containment, the shoelace formula gives ring areas, and Area nests rings to subtract
 * holes.
 */
#include "map/MapPolygon.h"

#include <cmath>

namespace mivo {

namespace {

// Casts a ray to the right of p and flips on each edge it crosses. Only edges with ends on both
// sides of p.Y count, so b.Y never equals a.Y in the division. For the square
// (0,0),(2,0),(2,2),(0,2) and p (1,1), only the edge at x 2 lies right of p: inside.
bool InsideRing(const TMapRing& ring, const TMapCoord& p) {
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TMapCoord& a = ring[i];
        const TMapCoord& b = ring[j];
        if ((a.Y > p.Y) != (b.Y > p.Y)) {
            const double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (p.X < x)
                inside = !inside;
        }
    }
    return inside;
}

// p is on an edge when the cross product is near zero, with a tolerance that grows with the
// squared edge length, and p lies in the edge's bounding box.
bool OnRingBoundary(const TMapRing& ring, const TMapCoord& p) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TMapCoord& a = ring[j];
        const TMapCoord& b = ring[i];
        const double cross = (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
        const double scale = std::abs(b.X - a.X) + std::abs(b.Y - a.Y) + 1.0;
        if (std::abs(cross) > 1e-9 * scale * scale)
            continue;
        if (p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
            p.Y <= std::max(a.Y, b.Y))
            return true;
    }
    return false;
}

// Shoelace formula; the sign follows the ring's direction, so callers take the absolute value.
double RingArea(const TMapRing& ring) {
    double sum = 0.0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        sum += (ring[j].X * ring[i].Y) - (ring[i].X * ring[j].Y);
    return sum / 2.0;
}

}  // namespace

TMapPolygon TMapPolygon::FromRectangle(const TMapRectangle& rect) {
    TMapPolygon polygon;
    if (!rect.IsEmpty())
        polygon.AddPart(rect.Corners());
    return polygon;
}

void TMapPolygon::AddPart(TMapRing ring) {
    if (ring.size() > 1 && ring.front() == ring.back())
        ring.pop_back();
    if (!ring.empty())
        parts_.push_back(std::move(ring));
}

bool TMapPolygon::ContainsPoint(const TMapCoord& point) const {
    bool inside = false;
    for (const auto& ring : parts_) {
        if (ring.size() < 3)
            continue;
        // A point on any ring's boundary, a hole's included, counts as contained.
        if (OnRingBoundary(ring, point))
            return true;
        if (InsideRing(ring, point))
            inside = !inside;
    }
    return inside;
}

double TMapPolygon::Area() const {
    // A ring lying inside an odd number of other rings is a hole.
    double area = 0.0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].empty())
            continue;
        // Depth counts the rings that contain this ring's first vertex. An outer 10 by 10 square
        // (100) with a 2 by 2 ring inside it (depth 1) gives 100 - 4 = 96.
        int depth = 0;
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            if (k != i && parts_[k].size() >= 3 && InsideRing(parts_[k], parts_[i].front()))
                ++depth;
        }
        const double a = std::abs(RingArea(parts_[i]));
        area += (depth % 2 == 0) ? a : -a;
    }
    return area;
}

TMapRectangle TMapPolygon::Extent() const {
    TMapRectangle extent;
    for (const auto& ring : parts_) {
        for (const auto& c : ring)
            extent.Union(TMapRectangle(c.X, c.Y, c.X, c.Y));
    }
    return extent;
}

}  // namespace mivo
