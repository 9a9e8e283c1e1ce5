/*
 * A polygon geometry whose shape is a map polygon, created empty on first read. Identity, name and
 * equality come from the aggregated persistent and descriptive bases, so two geometries with equal
 * identities are equal whatever their outlines.
 */
#pragma once

#include <string>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/mapping/Geometry.h"
#include "map/MapPolygon.h"

namespace mivo {

/// A polygon geometry with identity and name.
class TPolygonGeometry : public TAggregatedPersistent,
                         public TAggregatedDescriptive,
                         public virtual IGeometry,
                         public virtual IPolygonGeometry {
  public:
    TPolygonGeometry() = default;
    explicit TPolygonGeometry(std::shared_ptr<TMapPolygon> shape) : shape_(std::move(shape)) {}

    int GetGeometryType() const override { return moShapeTypePolygon; }
    std::shared_ptr<TMapShape> GetShape() const override { return GetPolygon(); }
    std::shared_ptr<TMapPolygon> GetPolygon() const;
    // Null is accepted here; the next read then creates a fresh empty polygon.
    void SetShape(std::shared_ptr<TMapPolygon> shape) override { shape_ = std::move(shape); }
    /// Equal identities.
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPersistent::Equals(other); }

  private:
    // Mutable so that the const getter can fill it in on first read.
    mutable std::shared_ptr<TMapPolygon> shape_;
};

}  // namespace mivo
