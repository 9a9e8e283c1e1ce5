/*
 * Creates the point lazily, so GetPoint never returns null.
 */
#include "core/mapping/PointGeometry.h"

namespace mivo {

std::shared_ptr<TMapPoint> TPointGeometry::GetPoint() const {
    if (!shape_)
        shape_ = std::make_shared<TMapPoint>();
    return shape_;
}

}  // namespace mivo
