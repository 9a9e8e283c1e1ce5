#pragma once

#include <memory>

#include "map/MapRectangle.h"

namespace mivo {

/// Shape type codes as the layers report them.
enum TMapShapeType : int {
    moShapeTypeUnknown = 0,
    moShapeTypePoint = 21,
    moShapeTypeLine = 22,
    moShapeTypePolygon = 23,
    moShapeTypeMultipoint = 24,
};

/// A geometry read from a layer or made by the program: point, line or polygon.
class TMapShape {
  public:
    virtual ~TMapShape() = default;
    virtual int ShapeType() const = 0;
    /// The bounding rectangle; empty for a shape without vertices.
    virtual TMapRectangle Extent() const = 0;
    virtual std::shared_ptr<TMapShape> CloneShape() const = 0;
};

}  // namespace mivo
