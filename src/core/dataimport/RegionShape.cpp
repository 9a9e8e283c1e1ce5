/*
 * Measures region outlines in map metres. Each ring is stored with its bounds and a sign, so whole
 * areas come from shoelace sums and areas inside a rectangle come from clipping each ring against
 * the rectangle's four sides in turn. AddRing drops a repeated closing point, skips rings that
 * enclose nothing and fixes the sign so exteriors add and holes subtract. Keep grows the shape's
 * bounds. Band cuts the shape to a horizontal strip once, so later AreaInside calls for boxes of
 * that strip clip fewer vertices.
 */
#include "core/dataimport/RegionShape.h"

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

using TPoint = TRegionShape::TPoint;

// Shoelace formula, positive for counter-clockwise rings with Y pointing up; the modulo closes the
// ring from the last point back to the first. Example: (0,0),(1,0),(1,1),(0,1) gives twice = 2 and
// area 1. An empty vector gives 0.
double SignedArea(const std::vector<TPoint>& points) {
    double twice = 0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % n];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return twice / 2;
}

/// Keeps the part of a ring on one side of an axis-parallel line: `inside` says whether a point is
/// kept, `cross` where an edge meets the line.
template <typename Inside, typename Cross>
std::vector<TPoint> ClipHalf(const std::vector<TPoint>& ring, Inside inside, Cross cross) {
    std::vector<TPoint> out;
    out.reserve(ring.size() + 4);
    // One Sutherland-Hodgman pass: each edge previous→current emits its crossing point when it
    // changes side, then current if it is kept. With n == 0 the loop never runs, so the modulo
    // never divides by zero.
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const TPoint& current = ring[i];
        const TPoint& previous = ring[(i + n - 1) % n];
        const bool in = inside(current), wasIn = inside(previous);
        if (in != wasIn)
            out.push_back(cross(previous, current));
        if (in)
            out.push_back(current);
    }
    return out;
}

// The divisor is never zero here: ClipHalf only asks for a crossing when one end is kept and the
// other is not. Example: a = (0,0), b = (10,20), x = 5 gives (5,10).
TPoint AtX(const TPoint& a, const TPoint& b, double x) {
    return {x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)};
}

TPoint AtY(const TPoint& a, const TPoint& b, double y) {
    return {a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y};
}

// Cuts at minY first, then at maxY; a rectangle is ClipY followed by ClipX.
std::vector<TPoint> ClipY(std::vector<TPoint> ring, double minY, double maxY) {
    ring = ClipHalf(
        ring, [minY](const TPoint& p) { return p.Y >= minY; },
        [minY](const TPoint& a, const TPoint& b) { return AtY(a, b, minY); });
    return ClipHalf(
        ring, [maxY](const TPoint& p) { return p.Y <= maxY; },
        [maxY](const TPoint& a, const TPoint& b) { return AtY(a, b, maxY); });
}

std::vector<TPoint> ClipX(std::vector<TPoint> ring, double minX, double maxX) {
    ring = ClipHalf(
        ring, [minX](const TPoint& p) { return p.X >= minX; },
        [minX](const TPoint& a, const TPoint& b) { return AtX(a, b, minX); });
    return ClipHalf(
        ring, [maxX](const TPoint& p) { return p.X <= maxX; },
        [maxX](const TPoint& a, const TPoint& b) { return AtX(a, b, maxX); });
}

TMapBox BoundsOf(const std::vector<TPoint>& points) {
    // front() needs at least one point; both callers pass three or more.
    TMapBox box{points.front().X, points.front().Y, points.front().X, points.front().Y};
    for (const TPoint& p : points) {
        box.MinX = std::min(box.MinX, p.X);
        box.MinY = std::min(box.MinY, p.Y);
        box.MaxX = std::max(box.MaxX, p.X);
        box.MaxY = std::max(box.MaxY, p.Y);
    }
    return box;
}

bool Within(const TMapBox& inner, const TMapBox& outer) {
    return inner.MinX >= outer.MinX && inner.MaxX <= outer.MaxX && inner.MinY >= outer.MinY &&
           inner.MaxY <= outer.MaxY;
}

}  // namespace

void TRegionShape::AddRing(std::vector<TPoint> points, bool hole) {
    // Drops the repeated closing point so the ring has no zero-length edge, as TRing::Points
    // expects.
    if (points.size() > 1 && points.front().X == points.back().X && points.front().Y == points.back().Y)
        points.pop_back();
    // Fewer than three distinct points enclose no area, so the ring is dropped silently.
    if (points.size() < 3)
        return;
    TRing ring;
    ring.Bounds = BoundsOf(points);
    const double area = SignedArea(points);
    // Makes Sign × SignedArea positive for an exterior and negative for a hole. Example: a
    // clockwise exterior of area −5 gets Sign −1 and adds 5. A clockwise hole of area −2 gets Sign
    // (−1)(−1) = +1 and subtracts 2.
    ring.Sign = (area < 0 ? -1.0 : 1.0) * (hole ? -1.0 : 1.0);
    ring.Points = std::move(points);
    Keep(std::move(ring));
}

void TRegionShape::Keep(TRing ring) {
    // The flag, not the default all-zero box, marks the first ring; otherwise the origin would
    // always fall inside the bounds.
    if (empty_)
        bounds_ = ring.Bounds;
    else
        bounds_ = {std::min(bounds_.MinX, ring.Bounds.MinX), std::min(bounds_.MinY, ring.Bounds.MinY),
                   std::max(bounds_.MaxX, ring.Bounds.MaxX), std::max(bounds_.MaxY, ring.Bounds.MaxY)};
    empty_ = false;
    rings_.push_back(std::move(ring));
}

double TRegionShape::Area_m2() const {
    double area = 0;
    for (const TRing& ring : rings_)
        area += ring.Sign * SignedArea(ring.Points);
    return area;
}

double TRegionShape::AreaInside(const TMapBox& box) const {
    double area = 0;
    for (const TRing& ring : rings_) {
        // Overlaps is strict, so a ring touching the box only along an edge is skipped; it has no
        // area inside anyway.
        if (!ring.Bounds.Overlaps(box))
            continue;
        // A ring wholly inside the box is measured without clipping.
        if (Within(ring.Bounds, box))
            area += ring.Sign * SignedArea(ring.Points);
        else
            area += ring.Sign * SignedArea(ClipX(ClipY(ring.Points, box.MinY, box.MaxY), box.MinX, box.MaxX));
    }
    // A negative sum is reported as 0.
    return std::max(area, 0.0);
}

TRegionShape TRegionShape::Band(double minY, double maxY) const {
    TRegionShape band;
    for (const TRing& ring : rings_) {
        // Skips rings wholly above or below the band, including rings that only touch its edge.
        if (ring.Bounds.MaxY <= minY || ring.Bounds.MinY >= maxY)
            continue;
        // A ring wholly inside the band is copied unclipped.
        std::vector<TPoint> clipped = ring.Bounds.MinY >= minY && ring.Bounds.MaxY <= maxY
                                          ? ring.Points
                                          : ClipY(ring.Points, minY, maxY);
        // Clipping can leave fewer than three points, which would enclose nothing.
        if (clipped.size() < 3)
            continue;
        TRing part;
        part.Bounds = BoundsOf(clipped);
        // Clipping against a half-plane keeps the ring's direction, so the original sign still
        // applies.
        part.Sign = ring.Sign;
        part.Points = std::move(clipped);
        band.Keep(std::move(part));
    }
    return band;
}

}  // namespace mivo
