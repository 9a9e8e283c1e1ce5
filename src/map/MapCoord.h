#pragma once

#include <vector>

namespace mivo {

/// One vertex in map units.
struct TMapCoord {
    double X = 0.0;
    double Y = 0.0;
    friend bool operator==(const TMapCoord&, const TMapCoord&) = default;
};

/// A closed or open sequence of vertices: a polygon ring or a line part.
using TMapRing = std::vector<TMapCoord>;

}  // namespace mivo
