#pragma once

#include <memory>
#include <string>

#include "map/MapDrawing.h"
#include "map/MapLayerBase.h"

namespace mivo {

/// A picture placed on the map by its world file (for "grid.bmp": "grid.bpw", "grid.bmpw" or
/// "grid.wld" beside it). Valid when the picture can be read and has a north-up world file.
class TImageLayer : public TMapLayerBase {
  public:
    TImageLayer() = default;
    explicit TImageLayer(const std::string& fileName) { Open(fileName); }

    /// Reads the picture and its world file; returns IsValid().
    bool Open(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }
    const std::string& LastError() const { return lastError_; }

    int LayerType() const override { return moImageLayer; }
    bool IsValid() const override { return image_ != nullptr; }
    TMapRectangle Extent() const override { return extent_; }
    /// Size of a pixel in map units (from the world file).
    double PixelWidth() const { return pixelWidth_; }
    double PixelHeight() const { return pixelHeight_; }
    /// The picture's pixels; empty while not valid.
    const std::shared_ptr<const TMapImage>& Image() const { return image_; }

  private:
    std::string fileName_;
    std::string lastError_;
    TMapRectangle extent_;
    double pixelWidth_ = 0.0;
    double pixelHeight_ = 0.0;
    std::shared_ptr<const TMapImage> image_;
};

}  // namespace mivo
