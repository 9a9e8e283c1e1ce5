/*
 * Answers spatial search questions by reducing each point, line or polygon to an outline of
 * vertices and segments. It then combines point-in-polygon tests with exact orientation tests on
 * pairs of segments. Each test first rejects on bounding rectangles before it builds any outline.
 * A shape that is not a point, line or polygon gives an empty outline, so only ExtentOverlap can
 * match it.
 */
#include "map/MapSpatialTest.h"

#include <algorithm>
#include <vector>

#include "map/MapLine.h"
#include "map/MapPoint.h"
#include "map/MapPolygon.h"

namespace mivo {

namespace {

struct Segment {
    TMapCoord A;
    TMapCoord B;
};

// Vertices and segments of a shape; a point is one degenerate segment so that "on a line" and
// "on an edge" fall out of the segment test.
struct Outline {
    std::vector<TMapCoord> Vertices;
    std::vector<Segment> Segments;
    // Set only for polygons, so that points can be tested against the area itself and not just its
    // edges.
    const TMapPolygon* Area = nullptr;
};

Outline OutlineOf(const TMapShape& shape) {
    Outline o;
    if (auto* point = dynamic_cast<const TMapPoint*>(&shape)) {
        o.Vertices.push_back(point->Coord());
        o.Segments.push_back({point->Coord(), point->Coord()});
    } else if (auto* polygon = dynamic_cast<const TMapPolygon*>(&shape)) {
        o.Area = polygon;
        for (const auto& ring : polygon->Parts()) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                o.Vertices.push_back(ring[i]);
                // The modulo closes each ring by joining the last vertex back to the first.
                o.Segments.push_back({ring[i], ring[(i + 1) % ring.size()]});
            }
        }
    } else if (auto* line = dynamic_cast<const TMapLine*>(&shape)) {
        for (const auto& part : line->Parts()) {
            for (std::size_t i = 0; i < part.size(); ++i) {
                o.Vertices.push_back(part[i]);
                if (i + 1 < part.size())
                    o.Segments.push_back({part[i], part[i + 1]});
            }
            // Without this, a one-vertex part would add no segment and could never touch anything.
            if (part.size() == 1)
                o.Segments.push_back({part[0], part[0]});
        }
    }
    return o;
}

// Twice the signed area of triangle abc: positive when c lies left of a->b, negative when it lies
// right, zero when collinear. For example, a(0,0), b(1,0), c(0,1) gives 1.
double Orientation(const TMapCoord& a, const TMapCoord& b, const TMapCoord& c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

int Sign(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool OnSegment(const TMapCoord& a, const TMapCoord& b, const TMapCoord& p) {
    return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
           p.Y <= std::max(a.Y, b.Y);
}

bool SegmentsTouch(const Segment& s, const Segment& t) {
    const int o1 = Sign(Orientation(s.A, s.B, t.A));
    const int o2 = Sign(Orientation(s.A, s.B, t.B));
    const int o3 = Sign(Orientation(t.A, t.B, s.A));
    const int o4 = Sign(Orientation(t.A, t.B, s.B));
    // Strictly opposite signs on both sides mean a crossing inside both segments; any zero falls
    // through to the collinear checks below.
    if (o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0)
        return true;
    // A zero orientation only places the point on the infinite line, so the bounding-box test
    // confirms it lies within the segment. For a degenerate point segment all four orientations
    // are zero.
    if (o1 == 0 && OnSegment(s.A, s.B, t.A))
        return true;
    if (o2 == 0 && OnSegment(s.A, s.B, t.B))
        return true;
    if (o3 == 0 && OnSegment(t.A, t.B, s.A))
        return true;
    if (o4 == 0 && OnSegment(t.A, t.B, s.B))
        return true;
    return false;
}

// Proper crossing: the segments pass through each other at a point inside both.
bool SegmentsCross(const Segment& s, const Segment& t) {
    const int o1 = Sign(Orientation(s.A, s.B, t.A));
    const int o2 = Sign(Orientation(s.A, s.B, t.B));
    const int o3 = Sign(Orientation(t.A, t.B, s.A));
    const int o4 = Sign(Orientation(t.A, t.B, s.B));
    // Unlike SegmentsTouch, a zero product fails here, so shared endpoints and collinear overlaps
    // do not count as a crossing.
    return o1 * o2 < 0 && o3 * o4 < 0;
}

}  // namespace

bool ShapesIntersect(const TMapShape& a, const TMapShape& b) {
    if (!a.Extent().Intersects(b.Extent()))
        return false;
    const Outline oa = OutlineOf(a);
    const Outline ob = OutlineOf(b);
    // A shape lying wholly inside a polygon meets no edge, so vertex containment catches it before
    // the segment loop.
    if (oa.Area) {
        for (const auto& v : ob.Vertices) {
            if (oa.Area->ContainsPoint(v))
                return true;
        }
    }
    if (ob.Area) {
        for (const auto& v : oa.Vertices) {
            if (ob.Area->ContainsPoint(v))
                return true;
        }
    }
    for (const auto& s : oa.Segments) {
        for (const auto& t : ob.Segments) {
            if (SegmentsTouch(s, t))
                return true;
        }
    }
    return false;
}

bool ShapeContains(const TMapShape& outer, const TMapShape& inner) {
    if (!outer.Extent().Contains(inner.Extent()))
        return false;
    const Outline oi = OutlineOf(inner);
    if (oi.Vertices.empty())
        return false;
    // A point as outer shape contains only shapes whose every vertex equals it.
    if (auto* point = dynamic_cast<const TMapPoint*>(&outer)) {
        for (const auto& v : oi.Vertices) {
            if (!(v == point->Coord()))
                return false;
        }
        return true;
    }
    auto* area = dynamic_cast<const TMapPolygon*>(&outer);
    if (!area)
        return false;
    for (const auto& v : oi.Vertices) {
        if (!area->ContainsPoint(v))
            return false;
    }
    const Outline oo = OutlineOf(outer);
    // Touching the outer boundary is allowed; only a proper crossing counts as the segment leaving
    // the area.
    for (const auto& s : oi.Segments) {
        for (const auto& t : oo.Segments) {
            if (SegmentsCross(s, t))
                return false;
        }
        // A segment between two inside vertices may still leave the area through a notch.
        const TMapCoord mid{(s.A.X + s.B.X) / 2.0, (s.A.Y + s.B.Y) / 2.0};
        if (!area->ContainsPoint(mid))
            return false;
    }
    return true;
}

bool ShapeMatches(const TMapShape& feature, const TMapShape& search, TSearchMode mode) {
    switch (mode) {
        case TSearchMode::ExtentOverlap:
            return feature.Extent().Intersects(search.Extent());
        case TSearchMode::Intersects:
            return ShapesIntersect(feature, search);
        case TSearchMode::ContainedBy:
            // The arguments are swapped so that the search shape is the outer one.
            return ShapeContains(search, feature);
        case TSearchMode::Containing:
            return ShapeContains(feature, search);
    }
    return false;
}

}  // namespace mivo
