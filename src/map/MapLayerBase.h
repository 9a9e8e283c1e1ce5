#pragma once

#include <string>

#include "map/MapRectangle.h"

namespace mivo {

/// Kinds of layer on a map.
enum TMapLayerType : int { moMapLayer = 0, moImageLayer = 1 };

/// What every layer of a map has: a name, a visibility switch, validity and an extent.
class TMapLayerBase {
  public:
    virtual ~TMapLayerBase() = default;
    virtual int LayerType() const = 0;
    /// The layer's data could be read.
    virtual bool IsValid() const = 0;
    /// Bounding rectangle of the layer's data; empty for an invalid or empty layer.
    virtual TMapRectangle Extent() const = 0;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& v) { name_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

  private:
    std::string name_;
    bool visible_ = true;
};

}  // namespace mivo
