/*
 * Builds a line's extent by merging every vertex of every part into one rectangle.
 */
#include "map/MapLine.h"

namespace mivo {

TMapRectangle TMapLine::Extent() const {
    TMapRectangle extent;
    for (const auto& part : parts_) {
        for (const auto& c : part)
            extent.Union(TMapRectangle(c.X, c.Y, c.X, c.Y));
    }
    return extent;
}

}  // namespace mivo
