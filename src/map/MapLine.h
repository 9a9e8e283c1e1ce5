/*
 * Declares a line shape whose parts are kept exactly as given; unlike polygon rings, no closing
 * vertex is dropped.
 */
#pragma once

#include <vector>

#include "map/MapShape.h"

namespace mivo {

/// A line shape of one or more open parts.
class TMapLine : public TMapShape {
  public:
    TMapLine() = default;
    explicit TMapLine(std::vector<TMapRing> parts) : parts_(std::move(parts)) {}

    const std::vector<TMapRing>& Parts() const { return parts_; }
    void AddPart(TMapRing part) { parts_.push_back(std::move(part)); }

    int ShapeType() const override { return moShapeTypeLine; }
    TMapRectangle Extent() const override;
    // The clone is a new object holding its own copy of every part.
    std::shared_ptr<TMapShape> CloneShape() const override { return std::make_shared<TMapLine>(*this); }

  private:
    std::vector<TMapRing> parts_;
};

}  // namespace mivo
