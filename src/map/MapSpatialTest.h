#pragma once

#include "map/MapRectangle.h"
#include "map/MapShape.h"

namespace mivo {

/// How a spatial search compares a feature's shape with the search shape.
enum class TSearchMode {
    ExtentOverlap,  ///< the two bounding rectangles overlap
    Intersects,     ///< the shapes share at least one point (edge touch or area overlap)
    ContainedBy,    ///< the feature lies wholly inside the search shape
    Containing,     ///< the feature wholly contains the search shape (a point: the area under it)
};

/// Whether `feature` satisfies `mode` against `search`.
bool ShapeMatches(const TMapShape& feature, const TMapShape& search, TSearchMode mode);
bool ShapesIntersect(const TMapShape& a, const TMapShape& b);
/// `outer` contains every point of `inner` (boundary included). Only polygons contain anything
/// but themselves; a point contains an equal point.
bool ShapeContains(const TMapShape& outer, const TMapShape& inner);

}  // namespace mivo
