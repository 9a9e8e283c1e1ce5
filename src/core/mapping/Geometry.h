#pragma once

#include <memory>

#include "core/framework/Interface.h"
#include "map/MapShape.h"

namespace mivo {

class TMapPoint;
class TMapPolygon;

/// A geometry found on a map: identity "dataset#FeatureID", name the feature name.
class IGeometry : public virtual IInterface {
  public:
    /// 23 for a polygon, 21 for a point.
    virtual int GetGeometryType() const = 0;
    /// The shape (created empty on first request when none was given).
    virtual std::shared_ptr<TMapShape> GetShape() const = 0;
};

class IPolygonGeometry : public virtual IInterface {
  public:
    virtual void SetShape(std::shared_ptr<TMapPolygon> shape) = 0;
};

class IPointGeometry : public virtual IInterface {
  public:
    virtual void SetShape(std::shared_ptr<TMapPoint> shape) = 0;
};

}  // namespace mivo
