/*
 * Loads a georeferenced raster into memory as opaque 0xAARRGGBB pixels and derives the map
 * rectangle it covers from the raster's geotransform. Open first resets the layer's state. It then
 * reads the picture with GDAL into a fresh TMapImage, and stores the image and extent only after
 * every row has been read. Any failure therefore leaves IsValid() false, with the reason in
 * LastError().
 */
#include "map/ImageLayer.h"

#include <array>

#include "common/Format.h"
#include "map/GdalSource.h"

namespace mivo {

bool TImageLayer::Open(const std::string& fileName) {
    EnsureGdalRegistered();
    fileName_ = fileName;
    lastError_.clear();
    // Cleared before reading so that a failed Open leaves the layer invalid rather than still
    // showing the previous picture.
    image_.reset();
    extent_ = TMapRectangle();
    TGdalErrorScope errors;
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(fileName.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset || dataset->GetRasterCount() < 1) {
        const std::string reason = errors.LastError();
        lastError_ = Format("The image %s cannot be read%s",
                            {fileName, reason.empty() ? std::string() : ": " + reason});
        return false;
    }
    std::array<double, 6> transform{};
    if (dataset->GetGeoTransform(transform.data()) != CE_None) {
        lastError_ = Format("The image %s has no world file", {fileName});
        return false;
    }
    // The geotransform maps pixel (col, row) to x = t0 + col·t1 + row·t2 and y = t3 + col·t4 +
    // row·t5. Only zero rotation terms, a positive pixel width and a negative row step (north up)
    // are accepted.
    if (transform[2] != 0.0 || transform[4] != 0.0 || transform[1] <= 0.0 || transform[5] >= 0.0) {
        lastError_ = Format("The world file of %s describes a rotated or flipped picture", {fileName});
        return false;
    }
    const int width = dataset->GetRasterXSize();
    const int height = dataset->GetRasterYSize();
    auto image = std::make_shared<TMapImage>();
    image->Width = width;
    image->Height = height;
    // Every pixel starts as opaque black, so each band can be ORed into its own byte without
    // clearing it first.
    image->Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);

    // Bands by colour interpretation; a single band is grey or goes through its colour table.
    const int bands = dataset->GetRasterCount();
    std::vector<GByte> row(static_cast<std::size_t>(width));
    // Reads one band row by row as bytes into the shared row buffer and ORs each value into the
    // pixel at the given bit shift (16 red, 8 green, 0 blue). It stops at the first failed read.
    auto readBand = [&](int bandIndex, int shift) -> bool {
        GDALRasterBand* band = dataset->GetRasterBand(bandIndex);
        for (int y = 0; y < height; ++y) {
            if (band->RasterIO(GF_Read, 0, y, width, 1, row.data(), width, 1, GDT_Byte, 0, 0) != CE_None)
                return false;
            for (int x = 0; x < width; ++x) {
                auto& pixel = image->Pixels[static_cast<std::size_t>(y) * width + x];
                pixel |= static_cast<std::uint32_t>(row[static_cast<std::size_t>(x)]) << shift;
            }
        }
        return true;
    };
    bool ok = true;
    GDALColorTable* palette = bands == 1 ? dataset->GetRasterBand(1)->GetColorTable() : nullptr;
    if (palette) {
        GDALRasterBand* band = dataset->GetRasterBand(1);
        for (int y = 0; y < height && ok; ++y) {
            ok = band->RasterIO(GF_Read, 0, y, width, 1, row.data(), width, 1, GDT_Byte, 0, 0) == CE_None;
            for (int x = 0; ok && x < width; ++x) {
                const GDALColorEntry* entry = palette->GetColorEntry(row[static_cast<std::size_t>(x)]);
                std::uint32_t argb = 0xFF000000u;
                if (entry)
                    argb |= (static_cast<std::uint32_t>(entry->c1) << 16) | (entry->c2 << 8) | entry->c3;
                image->Pixels[static_cast<std::size_t>(y) * width + x] = argb;
            }
        }
    } else if (bands >= 3) {
        ok = readBand(1, 16) && readBand(2, 8) && readBand(3, 0);
    } else {
        // One or two bands: the first band fills all three channels, which gives grey.
        ok = readBand(1, 16) && readBand(1, 8) && readBand(1, 0);
    }
    if (!ok) {
        lastError_ = Format("The image %s cannot be read: %s", {fileName, errors.LastError()});
        return false;
    }
    pixelWidth_ = transform[1];
    pixelHeight_ = -transform[5];
    const double left = transform[0];
    const double top = transform[3];
    // Example: with t0 = 1000, t1 = 2, t3 = 5000, t5 = -2 and a 100×50 picture, the extent runs
    // from 1000 to 1200 across and from 5000 down to 4900.
    extent_ = TMapRectangle(left, top, left + width * pixelWidth_, top - height * pixelHeight_);
    image_ = std::move(image);
    return true;
}

}  // namespace mivo
