/*
 * Keeps the ordered layer list, the requested extent and the window size, and converts between
 * window pixels and map units through the extent as widened to the window's proportions. Extent()
 * derives that widened rectangle on each call, and ToMapPoint, FromMapPoint and Pan all go through
 * it. SetExtent, CenterAt and Pan change only the requested rectangle. DrawList asks each vector
 * layer for its features and labels clipped to the shown extent, takes each image layer's pixels,
 * and appends the overlays last.
 */
#include "map/Map.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "map/ImageLayer.h"
#include "map/MapError.h"
#include "map/MapLayer.h"

namespace mivo {

void TMap::AddLayer(std::shared_ptr<TMapLayerBase> layer) {
    if (!layer)
        return;
    layers_.push_back(std::move(layer));
    // Only a map whose extent is still empty takes the full extent; an extent already set survives
    // later additions.
    if (extent_.IsEmpty())
        extent_ = FullExtent();
}

void TMap::RemoveLayer(int index) {
    (void)Layer(index);
    layers_.erase(layers_.begin() + index);
}

void TMap::ClearLayers() {
    layers_.clear();
}

const std::shared_ptr<TMapLayerBase>& TMap::Layer(int index) const {
    if (index < 0 || index >= LayerCount())
        throw EMapError(Format("Layer index %d out of range (0..%d)", {index, LayerCount() - 1}));
    return layers_[static_cast<std::size_t>(index)];
}

std::shared_ptr<TMapLayerBase> TMap::FindLayer(const std::string& name) const {
    for (const auto& layer : layers_) {
        if (SameText(layer->Name(), name))
            return layer;
    }
    return nullptr;
}

TMapRectangle TMap::Extent() const {
    if (extent_.IsEmpty() || windowWidth_ <= 0 || windowHeight_ <= 0)
        return extent_;
    TMapRectangle shown = extent_;
    const double windowRatio = static_cast<double>(windowWidth_) / windowHeight_;
    const double width = shown.Width();
    const double height = shown.Height();
    if (height <= 0.0 || width <= 0.0)
        return shown;
    const TMapCoord c = shown.Center();
    // Example: an extent 100 wide and 50 high (ratio 2) in a 400×100 window (ratio 4) gives half =
    // 50·4/2 = 100, so the shown width grows to 200 around the same centre. The other branch grows
    // the height instead.
    if (width / height < windowRatio) {
        const double half = height * windowRatio / 2.0;
        shown.SetLeft(c.X - half);
        shown.SetRight(c.X + half);
    } else {
        const double half = width / windowRatio / 2.0;
        shown.SetBottom(c.Y - half);
        shown.SetTop(c.Y + half);
    }
    return shown;
}

TMapRectangle TMap::FullExtent() const {
    TMapRectangle full;
    for (const auto& layer : layers_) {
        if (layer->IsValid())
            full.Union(layer->Extent());
    }
    return full;
}

void TMap::CenterAt(const TMapCoord& point) {
    if (extent_.IsEmpty())
        return;
    extent_.CenterAt(point);
}

void TMap::Pan(double dxPixels, double dyPixels) {
    if (extent_.IsEmpty())
        return;
    // The map distance between pixel (0,0) and pixel (dx,dy) is the drag in map units. The centre
    // moves the opposite way so the content follows the pointer. Window y grows downward, so
    // dragging down raises the centre's Y.
    const TMapCoord from = ToMapPoint(0, 0);
    const TMapCoord to = ToMapPoint(dxPixels, dyPixels);
    const TMapCoord c = extent_.Center();
    extent_.CenterAt({c.X - (to.X - from.X), c.Y - (to.Y - from.Y)});
}

void TMap::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

TMapCoord TMap::ToMapPoint(double x, double y) const {
    const TMapRectangle shown = Extent();
    if (shown.IsEmpty() || windowWidth_ <= 0 || windowHeight_ <= 0)
        return {x, y};
    // Example: a shown width of 200 in a 400-pixel window gives 0.5 map units per pixel, so pixel
    // x = 10 lies 5 units right of Left().
    return {shown.Left() + x * shown.Width() / windowWidth_,
            shown.Top() - y * shown.Height() / windowHeight_};
}

TMapCoord TMap::FromMapPoint(const TMapCoord& point) const {
    const TMapRectangle shown = Extent();
    if (shown.IsEmpty() || windowWidth_ <= 0 || windowHeight_ <= 0 || shown.Width() <= 0 ||
        shown.Height() <= 0)
        return point;
    return {(point.X - shown.Left()) * windowWidth_ / shown.Width(),
            (shown.Top() - point.Y) * windowHeight_ / shown.Height()};
}

void TMap::AddOverlay(std::shared_ptr<TMapShape> shape, std::shared_ptr<const TMapSymbol> symbol) {
    if (shape && symbol)
        overlays_.push_back({std::move(shape), std::move(symbol)});
}

std::vector<TMapDrawLayer> TMap::DrawList() const {
    std::vector<TMapDrawLayer> list;
    const TMapRectangle shown = Extent();
    for (const auto& layer : layers_) {
        if (!layer->Visible() || !layer->IsValid())
            continue;
        TMapDrawLayer item;
        item.Name = layer->Name();
        // Vector layers give features and labels, and image layers give their picture. Any other
        // layer type still gets an entry, holding only its name.
        if (auto* vector = dynamic_cast<const TMapLayer*>(layer.get())) {
            item.Features = vector->DrawFeatures(shown);
            item.Labels = vector->DrawLabels(shown);
        } else if (auto* image = dynamic_cast<const TImageLayer*>(layer.get())) {
            item.Image = image->Image();
            item.ImageExtent = image->Extent();
        }
        list.push_back(std::move(item));
    }
    if (!overlays_.empty()) {
        TMapDrawLayer overlay;
        overlay.Name = "overlay";
        // Overlays are not clipped to the shown extent, unlike layer features.
        overlay.Features = overlays_;
        list.push_back(std::move(overlay));
    }
    return list;
}

}  // namespace mivo
