/*
 * Creates the polygon lazily, so GetPolygon never returns null.
 */
#include "core/mapping/PolygonGeometry.h"

namespace mivo {

std::shared_ptr<TMapPolygon> TPolygonGeometry::GetPolygon() const {
    if (!shape_)
        shape_ = std::make_shared<TMapPolygon>();
    return shape_;
}

}  // namespace mivo
