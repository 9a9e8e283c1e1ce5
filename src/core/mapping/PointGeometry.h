/*
 * A point geometry whose shape is a map point, created empty on first read. Identity, name and
 * equality come from the aggregated persistent and descriptive bases, so two geometries with equal
 * identities are equal whatever their coordinates.
 */
#pragma once

#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/mapping/Geometry.h"
#include "map/MapPoint.h"

namespace mivo {

/// A point geometry with identity and name.
class TPointGeometry : public TAggregatedPersistent,
                       public TAggregatedDescriptive,
                       public virtual IGeometry,
                       public virtual IPointGeometry {
  public:
    TPointGeometry() = default;
    explicit TPointGeometry(std::shared_ptr<TMapPoint> shape) : shape_(std::move(shape)) {}

    int GetGeometryType() const override { return moShapeTypePoint; }
    std::shared_ptr<TMapShape> GetShape() const override { return GetPoint(); }
    std::shared_ptr<TMapPoint> GetPoint() const;
    // Null is accepted here; the next read then creates a fresh empty point.
    void SetShape(std::shared_ptr<TMapPoint> shape) override { shape_ = std::move(shape); }
    /// Equal identities.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

  private:
    // Mutable so that the const getter can fill it in on first read.
    mutable std::shared_ptr<TMapPoint> shape_;
};

}  // namespace mivo
