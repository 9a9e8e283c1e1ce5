#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/MapColor.h"
#include "map/MapRectangle.h"
#include "map/MapShape.h"
#include "map/MapSymbol.h"
#include "map/MapTextSymbol.h"

namespace mivo {

/// One shape to paint with its symbol, as a layer decided it.
struct TMapDrawFeature {
    std::shared_ptr<TMapShape> Shape;
    std::shared_ptr<const TMapSymbol> Symbol;
};

/// One label to paint: the text centred on Position (map units) with Symbol.
struct TMapDrawLabel {
    std::string Text;
    TMapCoord Position;
    std::shared_ptr<const TMapTextSymbol> Symbol;
    bool DrawBackground = false;
};

/// Pixels of an image layer, row by row from the top, each 0xAARRGGBB.
struct TMapImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

/// Everything a painter needs for one layer, bottom layer first in TMap::DrawList.
struct TMapDrawLayer {
    std::string Name;
    std::vector<TMapDrawFeature> Features;
    std::vector<TMapDrawLabel> Labels;
    /// Image layers: the picture and the rectangle it covers.
    std::shared_ptr<const TMapImage> Image;
    TMapRectangle ImageExtent;
};

}  // namespace mivo
